// The engine's turn: time budget, resignation and draw-offer rules as functions of
// the loop state, and whole turns through the protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_process.h"
#include "frontend/engine_turn.h"
#include "frontend/loop.h"
#include "search/search.h"

namespace {

struct LoopState {
    int mytime, optime, mps, inc, start_parity, draw_offers;
    int history0;
};

// Sets the loop variables that the budget and the game-end rules read.
void set_state(const LoopState& s) {
    mytime = s.mytime;
    optime = s.optime;
    mps = s.mps;
    inc = s.inc;
    start_parity = s.start_parity;
    draw_offers = s.draw_offers;
    for (int& v : score_history) v = 0;
    score_history[0] = s.history0;
}

// Lines of an engine transcript.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Index of the first line that starts with prefix, or -1.
int find_line(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); i++)
        if (starts_with(lines[i], prefix)) return static_cast<int>(i);
    return -1;
}

// Whether a line is "move " and a move in coordinate notation whose from-rank is
// one of from_ranks.
bool is_move_line(const std::string& l, const char* from_ranks = "12345678") {
    if (!starts_with(l, "move ") || (l.size() != 9 && l.size() != 10)) return false;
    auto in = [](char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; };
    return in(l[5], "abcdefgh") && in(l[6], from_ranks) && in(l[7], "abcdefgh") &&
           in(l[8], "12345678") && (l.size() == 9 || in(l[9], "qrbn"));
}

// Whether a line is a game result with its reason in braces.
bool is_result_line(const std::string& l) {
    return (starts_with(l, "1-0 {") || starts_with(l, "0-1 {") || starts_with(l, "1/2-1/2 {")) &&
           l.back() == '}';
}

// Starts a long search in an open middlegame and waits until it reaches depth 4.
void start_long_search(EngineProcess& e, const std::vector<std::string>& commands) {
    e.send("xboard");
    e.send("setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    for (const std::string& c : commands) e.send(c);
    ASSERT_NE(e.wait_for("move=", 5000), "") << e.transcript();
    ASSERT_NE(e.wait_for(" 4 ", 10000), "") << e.transcript();
}

}  // namespace

TEST(TimeBudget, WorkedRows) {
    struct Row {
        LoopState state;
        int h, maxtime, reserve, mytime_after;
    } rows[] = {
        {{900, 600, 40, 0, 0, 0, 0}, 10, 122, 284, 800},
        {{900, 600, 40, 0, 0, 0, 0}, 78, 800, 0, 800},
        // Black to move at the set-up: the same clock position one half-move earlier.
        {{900, 600, 40, 0, 1, 0, 0}, 77, 800, 0, 800},
        {{900, 400, 0, 0, 0, 0, 0}, 31, 282, 470, 800},
        {{600, 600, 0, 0, 0, 0, 0}, 5, 20, 0, 500},
        {{600, 600, 0, 0, 0, 0, 600}, 5, 100, 0, 500},
        {{600, 600, 0, 0, 0, 0, -600}, 5, 100, 0, 500},
        {{400, 900, 0, 0, 0, 0, 0}, 12, 11, 0, 300},
        {{0, 0, 0, 100, 0, 0, 0}, 3, 0, 0, 0},
        {{50, 50, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        set_state(r.state);
        TimeBudget b = time_budget(r.h);
        SCOPED_TRACE("mytime " + std::to_string(r.state.mytime) + " h " + std::to_string(r.h));
        EXPECT_EQ(b.maxtime, r.maxtime);
        EXPECT_EQ(b.reserve, r.reserve);
        EXPECT_EQ(mytime, r.mytime_after);
        EXPECT_EQ(optime, r.state.optime > 100 ? r.state.optime - 100 : 0);
    }
}

TEST(TimeBudget, HugeClocksStayWithinTheClock) {
    const int huge = 2147483647;
    const LoopState states[] = {{huge, 0, 40, 0, 0, 0, 0}, {huge, 0, 0, huge, 0, 0, 0}, {huge, huge, 7, 0, 1, 0, 0}};
    for (const LoopState& st : states) {
        set_state(st);
        TimeBudget b = time_budget(20);
        EXPECT_GE(b.maxtime, 0);
        EXPECT_LE(b.maxtime, mytime);
        EXPECT_GE(b.reserve, 0);
        EXPECT_LE(static_cast<long long>(b.maxtime) + b.reserve, mytime);
    }
}

TEST(TimeBudget, ClocksShrinkEveryTurnWithoutTimeCommands) {
    set_state({1000, 1000, 0, 0, 0, 0, 0});
    time_budget(0);
    time_budget(2);
    EXPECT_EQ(mytime, 800);
    EXPECT_EQ(optime, 800);
}

TEST(GameEnd, Resignation) {
    struct Row {
        int score, h0, h1, mytime, optime;
        bool resign;
    } rows[] = {
        {-700, -700, -700, 5000, 5000, true},
        {-600, -700, -700, 5000, 5000, false},  // the score must be below -600
        {-700, -700, -600, 5000, 5000, false},  // so must both earlier scores
        {-700, -600, -700, 5000, 5000, false},
        {-700, -700, -700, 5000, 1000, false},  // the opponent's clock must exceed 1000 ms
        {-700, -700, -700, 8000, 2000, false},  // and a quarter of the engine's
        {-700, -700, -700, 8000, 2001, true},
    };
    for (const Row& r : rows) {
        set_state({r.mytime, r.optime, 0, 0, 0, 0, r.h0});
        score_history[1] = r.h1;
        EXPECT_EQ(resign_due(r.score), r.resign) << r.score << " " << r.h0 << " " << r.h1;
    }
}

TEST(GameEnd, ScoreHistoryShiftsAndDropsTheOldest) {
    set_state({5000, 5000, 0, 0, 0, 0, 0});
    for (int i = 0; i < 16; i++) score_history[i] = i + 1;
    record_score(-5, 10);
    EXPECT_EQ(score_history[0], -5);
    for (int i = 1; i < 16; i++) EXPECT_EQ(score_history[i], i);
}

TEST(GameEnd, DrawOffer) {
    struct Row {
        int h, offers, mytime, optime, oldest, score;
        bool offer;
    } rows[] = {
        {41, 0, 5000, 5000, 0, 9, true},
        {41, 0, 5000, 5000, 0, -9, true},
        {41, 0, 5000, 5000, 0, 10, false},     // the scores moved too much
        {41, 0, 5000, 5000, 5, 5, false},      // the oldest score counts too: 5 + 5
        {41, 0, 5000, 5000, 4, 0, true},
        {40, 0, 5000, 5000, 0, 0, false},      // not before 41 half-moves
        {41, 3, 5000, 5000, 0, 0, true},
        {41, 4, 5000, 5000, 0, 0, false},      // at most four offers a game
        {41, 0, 5000, 1000, 0, 0, false},      // the opponent needs more than 1000 ms
        {41, 0, 8000, 2000, 0, 0, false},      // and more than a quarter of the engine's time
    };
    for (const Row& r : rows) {
        set_state({r.mytime, r.optime, 0, 0, 0, r.offers, 0});
        score_history[15] = r.oldest;
        EXPECT_EQ(record_score(r.score, r.h), r.offer)
            << "h " << r.h << " offers " << r.offers << " oldest " << r.oldest << " score " << r.score;
    }
}

// A book move is played without a search: no "move=" line of think comes first.
TEST(EngineTurn, NewGoPlaysABookMove) {
    std::vector<std::string> lines = lines_of(run_engine("xboard\nnew\ngo\nquit\n"));
    int book = find_line(lines, "( ");
    int move = find_line(lines, "move ");
    ASSERT_GE(book, 0);
    ASSERT_GT(move, book);
    EXPECT_TRUE(is_move_line(lines[move])) << lines[move];
    EXPECT_EQ(lines[book].find("( )"), std::string::npos);
    EXPECT_EQ(find_line(lines, "move="), -1);
}

TEST(EngineTurn, RepliesAtOnceAsBlack) {
    EngineProcess e;
    e.send("xboard");
    e.send("new");
    e.send("e2e4");
    long long start = EngineProcess::now_ms();
    std::string reply = e.wait_for("move ", 5000);
    EXPECT_TRUE(is_move_line(reply)) << e.transcript();
    EXPECT_LT(EngineProcess::now_ms() - start, 3000);
}

TEST(EngineTurn, ResultsWithoutAMove) {
    struct Row {
        const char* fen;
        const char* result;
        const char* moves;
    } rows[] = {
        // Checkmated as White, and as Black.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "0-1 {Black mates}", ""},
        {"rnbqkbnr/ppppp2p/5p2/6pQ/4P3/3P4/PPP2PPP/RNB1KBNR b KQkq - 1 3", "1-0 {White mates}", ""},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "1/2-1/2 {stalemate}", ""},
        {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", "1/2-1/2 {Draw by Lack of Force}", ""},
        {"8/8/4k3/8/8/3BK3/8/8 b - - 0 1", "1/2-1/2 {Draw by Lack of Force}", ""},
        // Bishops on squares of one colour.
        {"8/8/3k4/4b3/8/2B1K3/8/8 w - - 0 1", "1/2-1/2 {Draw by Lack of Force}", ""},
        {"8/8/4k3/8/8/4K3/8/4R3 w - - 100 80", "1/2-1/2 {Draw by Fifty Move Rule}", ""},
        {"8/8/4k3/8/8/4K3/8/4R3 b - - 101 80", "1/2-1/2 {Draw by Fifty Move Rule}", ""},
        // Lack of force comes before the fifty-move claim.
        {"8/8/4k3/8/8/4K3/8/4N3 w - - 100 80", "1/2-1/2 {Draw by Lack of Force}", ""},
        // The position after the rook moves stands on the board for the third time.
        {"r3k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", "1/2-1/2 {Draw by Repetition}",
         "force\na1b1\na8b8\nb1a1\nb8a8\na1b1\na8b8\nb1a1\nb8a8\n"},
    };
    for (const Row& r : rows) {
        std::string out = run_engine(std::string("xboard\nsetboard ") + r.fen + "\n" +
                                     r.moves + "go\nquit\n");
        std::vector<std::string> lines = lines_of(out);
        int result = find_line(lines, r.result);
        EXPECT_GE(result, 0) << r.fen << "\n" << out;
        EXPECT_EQ(find_line(lines, "move "), -1) << r.fen << "\n" << out;
    }
}

// Mate is still possible with the other side's help: the engine plays on.
TEST(EngineTurn, NoMaterialClaimWhileMateCanHappen) {
    const char* fens[] = {
        "8/8/4k3/8/8/3NK3/3N4/8 b - - 0 1",
        "8/8/3k4/3n4/8/2N1K3/8/8 w - - 0 1",
        "8/8/3k4/3n4/8/2B1K3/8/8 w - - 0 1",
        "8/8/3k4/3b4/8/2B1K3/8/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        std::string out = run_engine(std::string("xboard\nsetboard ") + fen + "\nsd 2\ngo\nquit\n");
        std::vector<std::string> lines = lines_of(out);
        EXPECT_EQ(find_line(lines, "1/2-1/2"), -1) << fen << "\n" << out;
        EXPECT_GE(find_line(lines, "move "), 0) << fen << "\n" << out;
    }
}

// "undo" takes the engine's move back and gives it the same lost position again.
TEST(EngineTurn, ResignsOnTheThirdLostTurnAndStillMoves) {
    std::string out = run_engine(
        "xboard\nsetboard 4k3/8/8/8/8/8/8/QR2K3 b - - 0 1\nsd 2\ntime 500\notim 500\ngo\n"
        "undo\nundo\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    int resign = find_line(lines, "resign");
    ASSERT_GE(resign, 0) << out;
    int moves_before = 0;
    for (int i = 0; i < resign; i++)
        if (is_move_line(lines[i])) moves_before++;
    EXPECT_EQ(moves_before, 2) << out;
    ASSERT_LT(resign + 1, static_cast<int>(lines.size()));
    EXPECT_TRUE(is_move_line(lines[resign + 1], "8")) << out;
}

// After a result the engine is in force mode: a further move gets no reply.
TEST(EngineTurn, GameOverLeavesForceMode) {
    std::string out = run_engine(
        "xboard\nsetboard 8/8/4k3/8/8/4K3/8/4R3 w - - 100 80\ngo\nresult 1/2-1/2 {Draw}\n"
        "e1e2\nping 4\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    EXPECT_GE(find_line(lines, "pong 4"), 0) << out;
    EXPECT_EQ(find_line(lines, "move "), -1) << out;
}

TEST(EngineTurn, HintPrintsAMoveAndLeavesThePosition) {
    std::string out = run_engine("xboard\nnew\nsd 3\nhint\ngo\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    int hint = find_line(lines, "Hint: ");
    ASSERT_GE(hint, 0) << out;
    EXPECT_GT(lines[hint].size(), 6u);
    EXPECT_EQ(lines[hint].find(' ', 6), std::string::npos) << lines[hint];
    // The position is unchanged: White is still to move.
    int move = find_line(lines, "move ");
    ASSERT_GT(move, hint) << out;
    EXPECT_TRUE(is_move_line(lines[move], "12")) << lines[move];
}

// "?" during the engine's search makes it move at once, and it plays on for its side;
// between searches "?" does nothing.
TEST(EngineTurn, MoveNowKeepsTheEngineSide) {
    EngineProcess e;
    // Whatever White plays, h7h6 stays legal.
    for (const char* line : {"xboard", "setboard 4k2r/3p3p/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "sd 40", "go"})
        e.send(line);
    for (const char* reply : {"h7h6", ""}) {
        ASSERT_NE(e.wait_for("move=", 10000), "") << e.transcript();
        ASSERT_NE(e.wait_for(" 4 ", 10000), "") << e.transcript();
        const long long start = EngineProcess::now_ms();
        e.send("?");
        EXPECT_TRUE(is_move_line(e.wait_for("move ", 3000))) << e.transcript();
        EXPECT_LT(EngineProcess::now_ms() - start, 2000);
        if (*reply) e.send(reply);
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);

    std::string out = run_engine("xboard\nnew\n?\ne2e4\nping 1\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    const int move = find_line(lines, "move ");
    EXPECT_GE(move, 0) << out;
    EXPECT_GT(find_line(lines, "pong 1"), move) << out;
}

// The fields of a "stat01:" line.
struct Status {
    long long time = -1, nodes = -1;
    int depth = -1, left = -1, total = -1;
    std::string move;
};

static Status parse_status(const std::string& line) {
    Status s;
    char move[16] = "";
    std::sscanf(line.c_str(), "stat01: %lld %lld %d %d %d %15s", &s.time, &s.nodes, &s.depth, &s.left, &s.total,
                move);
    s.move = move;
    return s;
}

// Analyze mode as interfaces use it: "." is answered with the status of the running
// search, which goes on; any other line stops the search, the loop handles it, and
// the analysis starts again on the position then on the board. "exit" ends it in
// force mode.
TEST(Analysis, GoesOnAfterEveryLineUntilExit) {
    EngineProcess e;
    start_long_search(e, {"analyze"});
    if (HasFatalFailure()) return;
    // Status lines do not stop the search: their sums grow, and no search starts anew.
    const size_t before_status = e.transcript().size();
    e.send(".");
    const Status first = parse_status(e.wait_for("stat01: ", 10000));
    usleep(300000);
    e.send(".");
    const Status second = parse_status(e.wait_for("stat01: ", 10000));
    EXPECT_GT(second.nodes, first.nodes);
    EXPECT_GE(second.time, first.time + 20);
    EXPECT_GE(second.depth, first.depth);
    EXPECT_EQ(e.transcript().find("move=", before_status), std::string::npos) << e.transcript();

    struct Row {
        std::string line, answer;
        int root_moves;  // of the position analysed after the line
    };
    const Row rows[] = {
        {"e1g1", "", 29},
        {"undo", "", 33},
        {"new", "", 20},
        {"setboard 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", "", 3},
        {"hint", "Hint: ", 3},
        {"bk", "Error (unknown command): bk", 3},
        {"ping 3", "pong 3", 3},
        {"remove", "", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // "." follows at once: it also cuts a hint's search short.
        e.send(r.line);
        e.send(".");
        if (!r.answer.empty()) {
            EXPECT_NE(e.wait_for(r.answer, 10000), "") << e.transcript();
        }
        EXPECT_NE(e.wait_for("move=", 10000), "") << e.transcript();  // the analysis starts again
        const Status s = parse_status(e.wait_for("stat01: ", 10000));
        EXPECT_EQ(s.total, r.root_moves) << e.transcript();
        EXPECT_GE(s.depth, 2);
        EXPECT_GT(s.nodes, 0);
        EXPECT_GE(s.time, 0);
        EXPECT_GE(s.left, 0);
        EXPECT_LT(s.left, s.total);
        EXPECT_TRUE(s.move.size() == 4 || s.move.size() == 5) << s.move;
    }

    const size_t before_exit = e.transcript().size();
    e.send("exit");
    e.send(".");  // outside analysis: nothing
    e.send("a1b1");  // force mode: no reply
    e.send("ping 4");
    EXPECT_EQ(e.wait_for("pong 4", 10000), "pong 4");
    const std::string after = e.transcript().substr(before_exit);
    EXPECT_EQ(after.find("move="), std::string::npos) << after;
    EXPECT_EQ(after.find("stat01"), std::string::npos) << after;
    EXPECT_EQ(after.find("move "), std::string::npos) << after;
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// An analysis that has run to its end (a mate found, no legal move) waits: a status
// line reports it without starting it again; any other line starts it again.
TEST(Analysis, FinishedAnalysisWaitsForTheNextPosition) {
    EngineProcess e;
    for (const char* line : {"xboard", "setboard 7k/8/6K1/8/8/8/8/6Q1 w - -", "analyze"}) e.send(line);
    ASSERT_NE(e.wait_for(" 3  9997 ", 10000), "") << e.transcript();
    usleep(100000);
    e.send(".");
    const std::string first = e.wait_for("stat01: ", 10000);
    e.send(".");
    EXPECT_EQ(e.wait_for("stat01: ", 10000), first);
    const Status s = parse_status(first);
    EXPECT_EQ(s.total, 24);
    EXPECT_GT(s.nodes, 0);
    e.send("setboard 7k/6Q1/6K1/8/8/8/8/8 b - -");  // mated: nothing to search
    e.send(".");
    const Status mated = parse_status(e.wait_for("stat01: ", 10000));
    EXPECT_EQ(mated.nodes, 0);
    EXPECT_EQ(mated.depth, 0);
    EXPECT_EQ(mated.total, 0);
    EXPECT_EQ(mated.move, "");
    e.send("ping 1");
    e.wait_for("pong 1");
    size_t restarts = 0;
    for (size_t p = 0; (p = e.transcript().find("move=", p)) != std::string::npos; p++) restarts++;
    EXPECT_EQ(restarts, 1u) << e.transcript();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// The lines "done balance total" of a depth-1 suite run (quiescence search only).
static std::vector<std::string> quiescence_suite_sums(EngineProcess& e) {
    const size_t start = e.transcript().size();
    e.send("runsuite bk 1000 1");
    EXPECT_NE(e.wait_for("Weakness: ", 60000), "");
    std::vector<std::string> sums;
    for (const std::string& l : lines_of(e.transcript().substr(start))) {
        int done, balance, used = 0;
        long total;
        if (std::sscanf(l.c_str(), "%d %d %ld%n", &done, &balance, &total, &used) == 3 &&
            used == static_cast<int>(l.size()))
            sums.push_back(l);
    }
    return sums;
}

// A search cut short leaves the stop flag set; the suite's quiescence searches,
// which do not go through think, must not take it for their own.
TEST(Analysis, QuiescenceSuiteAfterAnInterruptedSearch) {
    EngineProcess fresh;
    fresh.send("xboard");
    const std::vector<std::string> expected = quiescence_suite_sums(fresh);
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_NE(expected.back().substr(expected.back().rfind(' ')), " 0");

    EngineProcess e;
    start_long_search(e, {"analyze"});
    if (HasFatalFailure()) return;
    e.send("exit");
    EXPECT_EQ(quiescence_suite_sums(e), expected);
}

TEST(EngineTurn, AnalysisStopsOnTheNextLine) {
    EngineProcess e;
    start_long_search(e, {"analyze"});
    if (HasFatalFailure()) return;
    long long start = EngineProcess::now_ms();
    e.send("ping 11");
    EXPECT_EQ(e.wait_for("pong", 3000), "pong 11") << e.transcript();
    EXPECT_LT(EngineProcess::now_ms() - start, 2000);
    e.send("exit");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.transcript().find("move "), std::string::npos);
}

TEST(EngineTurn, SelfPlayRunsToTheEnd) {
    std::string out = run_engine("xboard\nsetboard 8/8/8/4k3/8/8/3QK3/8 w - - 0 1\nself\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    int moves = 0;
    for (const std::string& l : lines)
        if (starts_with(l, "move ")) moves++;
    EXPECT_GT(moves, 0);
    ASSERT_FALSE(lines.empty());
    int end = -1;
    for (size_t i = 0; i < lines.size(); i++)
        if (is_result_line(lines[i])) end = static_cast<int>(i);
    EXPECT_GE(end, 0) << out;
}

// With "hard" a search on the opponent's time follows the move and gives way to
// the opponent's reply; with "easy", or after a book move, nothing follows the move.
TEST(EngineTurn, PonderingFollowsTheMoveAndStopsOnTheReply) {
    // Whatever White plays, h7h6 stays legal.
    const std::string setboard = "setboard 4k2r/3p3p/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";
    struct Row {
        std::string setup, mode;
        bool ponders;
    } rows[] = {
        {setboard, "hard", true},
        {setboard, "easy", false},
        {"new", "hard", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.setup + " " + r.mode);
        EngineProcess e;
        for (const std::string& c : {std::string("xboard"), r.setup, r.mode, std::string("st 1"),
                                     std::string("go")})
            e.send(c);
        ASSERT_NE(e.wait_for("move ", 10000), "") << e.transcript();
        std::string line;
        if (r.ponders) {
            ASSERT_TRUE(e.read_line(line, 5000)) << e.transcript();
            EXPECT_TRUE(starts_with(line, "move=") && line.find("maxtime=999999 ") != std::string::npos)
                << line;
            e.send("h7h6");
            long long start = EngineProcess::now_ms();
            EXPECT_NE(e.wait_for("move ", 5000), "") << e.transcript();
            EXPECT_LT(EngineProcess::now_ms() - start, 4000);
        } else {
            e.send("ping 2");
            ASSERT_TRUE(e.read_line(line, 5000));
            EXPECT_EQ(line, "pong 2");
        }
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

// Lines that real interfaces send get a command's answer, are ignored, or get the
// unknown-command line; none crashes or stalls the engine.
TEST(Protocol, InterfaceLines) {
    std::string out = run_engine(
        "xboard\nprotover 2\naccepted setboard\naccepted ping\nrejected usermove\n"
        "new\nrandom\nlevel 40 2:30 0\nlevel 0 0:10 0.5\npost\nhard\neasy\ncomputer\n"
        "name fairymax\nnps 1000\ndraw\nping 1\n"
        "time 1000\notim 1000\ne2e4\nping 2\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    int pong1 = find_line(lines, "pong 1");
    ASSERT_GE(pong1, 0) << out;
    std::vector<std::string> errors;
    for (int i = 0; i < pong1; i++)
        if (starts_with(lines[i], "Error")) errors.push_back(lines[i]);
    std::vector<std::string> expected = {"Error (unknown command): rejected",
                                         "Error (unknown command): nps",
                                         "Error (unknown command): draw"};
    EXPECT_EQ(errors, expected) << out;
    int reply = find_line(lines, "move ");
    EXPECT_GT(reply, pong1) << out;
    EXPECT_GE(find_line(lines, "pong 2"), reply) << out;
}

TEST(Protocol, ColourCommandsAroundGo) {
    // "black" then "go": the engine plays Black's side of the position.
    std::string out = run_engine("xboard\nnew\nforce\ne2e4\nwhite\nblack\nsd 2\ngo\nping 1\nquit\n");
    std::vector<std::string> lines = lines_of(out);
    int move = find_line(lines, "move ");
    ASSERT_GE(move, 0) << out;
    EXPECT_TRUE(is_move_line(lines[move], "5678")) << lines[move];
    // "white" then "go" after 1.e4: White moves again.
    out = run_engine("xboard\nnew\nforce\ne2e4\nwhite\nsd 2\ngo\nping 1\nquit\n");
    lines = lines_of(out);
    move = find_line(lines, "move ");
    ASSERT_GE(move, 0) << out;
    EXPECT_TRUE(is_move_line(lines[move], "1234")) << lines[move];
}

TEST(Protocol, PingWhileThinkingAnswersAfterTheMove) {
    EngineProcess e;
    start_long_search(e, {"sd 40", "go"});
    if (HasFatalFailure()) return;
    e.send("ping 8");
    std::string move = e.wait_for("move ", 3000);
    EXPECT_TRUE(is_move_line(move)) << e.transcript();
    std::string line;
    ASSERT_TRUE(e.read_line(line, 3000));
    EXPECT_EQ(line, "pong 8");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}
