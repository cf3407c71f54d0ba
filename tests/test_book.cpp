// The opening book: the shipped book loads cleanly, and small books in a folder of
// their own show how lines are read, marked and chosen from.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine_process.h"

namespace {

// A working folder with small tables and the given book; removed at the end.
class BookFolder {
public:
    explicit BookFolder(const std::string& book) {
        char name[] = "/tmp/corvane-book-XXXXXX";
        dir_ = mkdtemp(name);
        std::ofstream(dir_ + "/settings.ini") << "hashsize=1\nehashsize=1\n";
        std::ofstream(dir_ + "/obook.txt") << book;
    }
    ~BookFolder() {
        unlink((dir_ + "/settings.ini").c_str());
        unlink((dir_ + "/obook.txt").c_str());
        rmdir(dir_.c_str());
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// The engine's output for the given input, run in the folder.
std::string run_in(const BookFolder& folder, const std::string& input) {
    return run_engine(input, nullptr, folder.dir());
}

// The book candidate line ("( ... )") of the output, or "" when there is none.
std::string candidates(const std::string& out) {
    size_t at = out.find("\n( ");
    if (at == std::string::npos) return "";
    size_t end = out.find('\n', at + 1);
    return out.substr(at + 1, end - at - 1);
}

bool has_line(const std::string& out, const std::string& line) {
    return ("\n" + out + "\n").find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(Book, ShippedBookLoadsWithoutBadMoves) {
    int status = -1;
    std::string out = run_engine("quit\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find("Bad move in book"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(out.find("Cannot open book.txt"), std::string::npos);
}

TEST(Book, OneLineBookGivesItsMoves) {
    BookFolder folder("e2e4 e7e5 g1f3\n");
    struct Row {
        const char* moves;
        const char* list;
        const char* reply;
    } rows[] = {
        {"go\n", "( e4=0 )", "move e2e4"},
        {"e2e4\n", "( e5=0 )", "move e7e5"},
        {"force\ne2e4\ne7e5\ngo\n", "( Nf3=0 )", "move g1f3"},
    };
    for (const Row& r : rows) {
        std::string out = run_in(folder, std::string("xboard\nnew\n") + r.moves + "quit\n");
        EXPECT_EQ(candidates(out), r.list) << out;
        EXPECT_TRUE(has_line(out, r.reply)) << out;
        EXPECT_EQ(out.find("move="), std::string::npos) << out;
    }
}

TEST(Book, OutOfBookTheEngineSearches) {
    BookFolder folder("e2e4 e7e5 g1f3\n");
    std::string out = run_in(folder, "xboard\nnew\nsd 2\nd2d4\nquit\n");
    EXPECT_EQ(candidates(out), "( )") << out;
    EXPECT_NE(out.find("move="), std::string::npos) << out;
    EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
}

TEST(Book, SetboardDropsTheBookUntilNew) {
    BookFolder folder("e2e4 e7e5 g1f3\n");
    std::string out = run_in(
        folder, "xboard\nsetboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nsd 2\ngo\n"
                "new\ngo\nquit\n");
    size_t second = out.find("( e4=0 )");
    EXPECT_NE(out.find("( )"), std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(out.find("( )"), second);
}

TEST(Book, LinesThatDoNotStartWithAMoveAreSkipped) {
    BookFolder folder("# e2e4\n e2e4\n1. e2e4\nE2E4\n\nd2d4 d7d5\n");
    std::string out = run_in(folder, "xboard\nnew\ngo\nquit\n");
    EXPECT_EQ(candidates(out), "( d4=0 )") << out;
}

// A bad move ends its line, the positions before it stay marked, and the report
// does not wait for a key when the input is a pipe.
TEST(Book, BadMoveKeepsTheEarlierPositions) {
    BookFolder folder("e2e4 e2e5 g1f3\nd2d4 d7d5\n");
    std::string out = run_in(folder, "xboard\nnew\ngo\nping 3\nquit\n");
    EXPECT_NE(out.find("Bad move in book: e2e5\n"), std::string::npos) << out;
    std::string list = candidates(out);
    EXPECT_NE(list.find("e4=0"), std::string::npos) << out;
    EXPECT_NE(list.find("d4=0"), std::string::npos) << out;
    EXPECT_EQ(out.find("Nf3"), std::string::npos) << out;
    EXPECT_TRUE(has_line(out, "pong 3")) << out;
}

// A line plays at most 63 moves; a longer one is cut there, not read past the lists.
TEST(Book, OverlongLineStopsAtTheLastPly) {
    std::string shuffle;
    for (int i = 0; i < 20; i++) shuffle += "g1f3 g8f6 f3g1 f6g8 ";
    BookFolder folder(shuffle + "\n");
    std::string out = run_in(folder, "xboard\nnew\ngo\nquit\n");
    EXPECT_EQ(out.find("Bad move in book"), std::string::npos) << out;
    EXPECT_EQ(candidates(out), "( Nf3=0 )") << out;
}

TEST(Book, MissingBookIsReportedAndPlayGoesOn) {
    BookFolder folder("");
    unlink((folder.dir() + "/obook.txt").c_str());
    std::string out = run_in(folder, "xboard\nnew\nsd 2\ngo\nquit\n");
    EXPECT_NE(out.find("Cannot open book.txt \n"), std::string::npos) << out;
    EXPECT_EQ(candidates(out), "( )") << out;
    EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
}

#include "frontend/book.h"
#include "frontend/setup.h"
#include "platform/random.h"
#include "position/domove.h"
#include "position/fen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

// Sets up the engine's tables in this process and a position with far more than
// 64 root moves; the root list is sorted as the book choice sorts it.
void setup_crowded_position() {
    init_engine_tables();
    ASSERT_TRUE(setup_position("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -"));
    ASSERT_GT(listend[1] - listend[0], 100);
    sort_moves();
}

// Marks the positions after the root moves from index first on.
void mark_moves_from(int first) {
    for (Move* m = listend[0] + first; m < listend[1]; m++) {
        domove(*m);
        hash_mark();
        unmove();
    }
}

// The index of a move word in the root list, or -1.
int root_index(uint32_t move) {
    for (Move* m = listend[0]; m < listend[1]; m++)
        if (move_word(*m) == move) return static_cast<int>(m - listend[0]);
    return -1;
}

}  // namespace

TEST(BookChoice, MovesBeyondTheCandidateTableAreNoCandidates) {
    setup_crowded_position();
    mark_moves_from(64);
    testing::internal::CaptureStdout();
    bool picked = book_choice();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(picked);
    EXPECT_EQ(best_move, 0u);
    EXPECT_EQ(out.compare(0, 2, "( "), 0) << out;

    mark_moves_from(0);
    for (int i = 0; i < 50; i++) {
        testing::internal::CaptureStdout();
        picked = book_choice();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(picked);
        int index = root_index(best_move);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 64);
    }
}

TEST(BookChoice, EarlierCandidatesArePickedMoreOften) {
    init_engine_tables();
    ASSERT_TRUE(setup_position(initial_fen));
    sort_moves();
    uint32_t marked[4];
    for (int k = 0; k < 4; k++) {
        Move& m = listend[0][5 * k];
        marked[k] = move_word(m);
        domove(m);
        hash_mark();
        unmove();
    }
    // Every pass gives each candidate a chance of 3276 in 32768, so candidate k of
    // four is picked with probability q^k p / (1 - q^4), q = 1 - p.
    const double expected[4] = {0.2908, 0.2617, 0.2355, 0.2120};
    const int draws = 20000;
    int picks[4] = {0, 0, 0, 0};
    random_seed(20240611);
    for (int i = 0; i < draws; i++) {
        testing::internal::CaptureStdout();
        const bool picked = book_choice();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(picked);
        int k = 0;
        while (k < 4 && marked[k] != best_move) k++;
        ASSERT_LT(k, 4);
        picks[k]++;
    }
    for (int k = 0; k < 4; k++) EXPECT_NEAR(static_cast<double>(picks[k]) / draws, expected[k], 0.012) << k;
}

// The generator's sequence is its own: the same numbers from the same seed on
// every platform, all within 0..32767.
TEST(Random, FixedSequenceInFifteenBits) {
    random_seed(1);
    const int first[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int v : first) EXPECT_EQ(random_next(), v);
    random_seed(7);
    int low = RANDOM_MAX, high = 0;
    for (int i = 0; i < 100000; i++) {
        const int v = random_next();
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, RANDOM_MAX);
}
