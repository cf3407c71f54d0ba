// Staying responsive on positions whose capture trees explode: every search path
// looks at the clock and the input, and a stopped search still names a legal move.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine_process.h"
#include "frontend/runsuite.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "platform/platform.h"
#include "position/domove.h"
#include "position/movetext.h"
#include "search/interrupt.h"
#include "search/search.h"
#include "test_support.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int SLACK_MS = 3000;
#else
constexpr int SLACK_MS = 1000;
#endif

// Composed positions the set-up accepts: ten and fifteen queens a side.
const char* const queen_positions[] = {
    "1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1",
    "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1",
};

// The legal moves of a position in coordinate and in short text.
struct LegalMoves {
    std::set<std::string> coord, short_text;
};

LegalMoves legal_moves(const char* fen) {
    init_engine_tables();
    EXPECT_TRUE(setup_position(fen));
    LegalMoves legal;
    for (Move* m = listend[0]; m < listend[1]; m++) {
        char coord[8], text[SHORT_MOVE_SIZE];
        format_move_coord(move_word(*m), coord);
        format_move_short(*m, text);
        const int mover = stm;
        domove(*m);
        const bool ok = !incheck(mover);
        unmove();
        if (ok) {
            legal.coord.insert(coord);
            legal.short_text.insert(text);
        }
    }
    return legal;
}

// A command sequence; whether the ping follows it at once (the input stops the
// search) or only after the answer (the clock must); the line that carries the
// move; the budget of a search that has to end by itself; a line that the search
// still running at the ping must show; the command that ends the mode.
struct Row {
    const char* name;
    std::vector<std::string> commands;
    bool ping_at_once;
    const char* answer;  // "move " or "Hint: ", nullptr for none
    int budget_ms;
    const char* running;
    const char* closing;
};

const Row rows[] = {
    {"sd1_go", {"sd 1", "go"}, true, "move ", 0, nullptr, nullptr},
    {"st1_go", {"st 1", "go"}, false, "move ", 1000, nullptr, nullptr},
    {"hint", {"hint"}, true, "Hint: ", 0, nullptr, nullptr},
    {"st1_hint", {"st 1", "hint"}, false, "Hint: ", 1000, nullptr, nullptr},
    {"analyze", {"analyze"}, true, nullptr, 0, "move=", "exit"},
    // The move, then a search on the opponent's time that the ping must stop.
    {"ponder", {"hard", "st 1", "go"}, false, "move ", 1000, "maxtime=999999 ", nullptr},
};

class Responsive : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Responsive, PongWithinASecondOfTheBudgetAndALegalMove) {
    const char* fen = queen_positions[std::get<0>(GetParam())];
    const Row& r = rows[std::get<1>(GetParam())];
    const LegalMoves legal = legal_moves(fen);
    EngineProcess e;
    e.send("xboard");
    e.send(std::string("setboard ") + fen);
    e.send("ping 1");
    ASSERT_NE(e.wait_for("pong 1"), "") << e.transcript();
    long long sent = EngineProcess::now_ms();
    for (const std::string& c : r.commands) e.send(c);
    if (r.ping_at_once) e.send("ping 2");
    std::string answer;
    if (r.answer) {
        answer = e.wait_for(r.answer, r.budget_ms + SLACK_MS);
        ASSERT_NE(answer, "") << e.transcript();
        EXPECT_LT(EngineProcess::now_ms() - sent, r.budget_ms + SLACK_MS);
        answer = answer.substr(std::string(r.answer).size());
        const auto& texts = std::string(r.answer) == "move " ? legal.coord : legal.short_text;
        EXPECT_EQ(texts.count(answer), 1u) << answer;
    }
    if (!r.ping_at_once) {
        sent = EngineProcess::now_ms();
        e.send("ping 2");
    }
    const size_t before_pong = e.transcript().size();
    ASSERT_NE(e.wait_for("pong 2", SLACK_MS), "") << e.transcript();
    EXPECT_LT(EngineProcess::now_ms() - sent, SLACK_MS);
    if (r.running) {
        EXPECT_NE(e.transcript().find(r.running, before_pong), std::string::npos) << e.transcript();
    }
    if (r.closing) e.send(r.closing);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Queens, Responsive,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, 6)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "fifteen_" : "ten_") +
                                    rows[std::get<1>(info.param)].name;
                         });

// The engine's procedures directly, with a pipe for standard input whose writing
// end the tests hold.
class StoppedFilter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_engine_tables();
        input_writer = quiet_standard_input();
        ASSERT_GE(input_writer, 0);
    }
    void SetUp() override {
        console_mode = 0;
        for (int& s : score_history) s = 0;
    }
    void TearDown() override { ply = 1; }
    static int input_writer;
};
int StoppedFilter::input_writer = -1;

// Stopped by the clock or by a waiting line while the root moves are still being
// scored, think still tests every move for legality and plays the first of the
// ordering; the position is left as it was.
TEST_F(StoppedFilter, PlaysTheFirstLegalMoveOfTheOrdering) {
    for (const char* fen : queen_positions) {
        for (bool by_input : {false, true}) {
            SCOPED_TRACE(std::string(fen) + (by_input ? " input" : " clock"));
            const size_t legal = legal_moves(fen).coord.size();
            if (by_input) {
                ASSERT_EQ(write(input_writer, "ping\n", 5), 5);
            }
            const int start = get_ms();
            testing::internal::CaptureStdout();
            think(by_input ? 1000000 : 0, 0, 63);
            testing::internal::GetCapturedStdout();
            EXPECT_LT(get_ms() - start, SLACK_MS);
            EXPECT_EQ(static_cast<size_t>(listend[1] - listend[0]), legal);
            EXPECT_NE(best_move, 0u);
            EXPECT_EQ(best_move, move_word(*listend[0]));
            EXPECT_TRUE(position_ok());
            EXPECT_EQ(game_plies(), 0);
            if (by_input) {
                char line[5];
                ASSERT_EQ(read(0, line, 5), 5);
            }
        }
    }
}

// A front end's stop test that limits the nodes sees the filter count from 1: the
// count an earlier search left behind does not stop the next one before its first
// iteration. The filter of this position looks at the clock once or twice.
TEST_F(StoppedFilter, ANodeLimitCountsNoEarlierSearch) {
    ASSERT_TRUE(setup_position("r2qnrnk/p2b2b1/1p1p2pp/2pPpp2/1PP1P3/PRNBB3/3QNPPP/5RK1 w - -"));
    stop_hook = [] { return static_cast<uint32_t>(nodes) >= 100000u; };
    nodes = 1 << 30;
    std::string out;
    testing::internal::CaptureStdout();
    think(1000000, 0, 3);
    out = testing::internal::GetCapturedStdout();
    stop_hook = nullptr;
    EXPECT_NE(out.find("\n 3 "), std::string::npos) << out;  // a thinking line of the last iteration
}

// The test command's depth 1 runs the quiescence search alone, within the suite's
// time per position.
TEST_F(StoppedFilter, QuiescenceSuiteKeepsItsTime) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("corvane_suite_" + std::to_string(getpid()));
    fs::create_directories(root / "engine");
    fs::create_directories(root / "tests");
    {
        std::ofstream suite(root / "tests" / "queens.epd");
        for (const char* fen : queen_positions) suite << fen << " bm Qxa7;\n";
    }
    const fs::path cwd = fs::current_path();
    fs::current_path(root / "engine");
    constexpr int per_position = 200;
    const int start = get_ms();
    testing::internal::CaptureStdout();
    runsuite("queens", per_position, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const int used = get_ms() - start;
    fs::current_path(cwd);
    fs::remove_all(root);
    EXPECT_EQ(stopped, 1);  // the clock ended the last one
    EXPECT_LT(used, 2 * per_position + SLACK_MS);
    EXPECT_NE(out.find("\n1 1 "), std::string::npos) << out;  // the first done, the second begun
    EXPECT_NE(out.find("Weakness: 0\n"), std::string::npos);
}

}  // namespace
