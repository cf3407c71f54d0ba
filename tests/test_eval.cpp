// The evaluation: worked term values, material and pawn endings, colour symmetry, table ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "eval/ehash.h"
#include "eval/eval.h"
#include "eval/geometry.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "frontend/setup.h"
#include "position/fen.h"
#include "position/position.h"

namespace {

class EvalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_tables();
        if (ehash == nullptr) ehash_resize(1);
    }

    // Sets up a position; the set-up empties the evaluation cache.
    static void set(const std::string& fen) { ASSERT_TRUE(setup_position(fen.c_str())) << fen; }
};

// A full evaluation with the terms zeroed first, as the "eval" display does.
int full_eval() {
    std::memset(eval_terms, 0, sizeof eval_terms);
    ehash_clear();
    return evaluate();
}

const int W = WHITE;
const int B = BLACK;

struct TermValue {
    int colour;
    int term;
    int value;
};

struct EvalCase {
    const char* what;
    const char* fen;
    std::vector<TermValue> terms;
    std::optional<int> total;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::vector<TermValue> both(int term, int value) { return {{W, term, value}, {B, term, value}}; }

std::vector<TermValue> start_terms() {
    std::vector<TermValue> v;
    const int values[TERM_COUNT] = {3921, -120, -30, 0, 45, 72, 0, 0, 0};
    for (int t = 0; t < TERM_COUNT; t++)
        for (const TermValue& tv : both(t, values[t])) v.push_back(tv);
    return v;
}

const std::vector<EvalCase>& eval_cases() {
    static const std::vector<EvalCase> cases = {
        {"start, white to move", START, start_terms(), 0},
        {"start, black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", start_terms(), 0},
        {"after 1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
         {{W, T_ACTIVITY, -123}, {B, T_ACTIVITY, -120}, {W, T_PIECESQUARE, -12},
          {B, T_PIECESQUARE, -30}, {W, T_SAFETY, 45}, {B, T_SAFETY, 42}, {W, T_SHIELD, 72},
          {B, T_SHIELD, 72}},
         -18},
        // King and pawn against king: the Material entries are not written.
        {"KP v K, a6 pawn runs", "8/8/P7/8/8/8/8/4K2k w - -",
         {{W, T_PASSERS, 150}, {W, T_WEAKNESS, 20}, {W, T_MATERIAL, 0}}, 635},
        {"KP v K, e4 no win, white to move", "8/8/8/4k3/4P3/4K3/8/8 w - -",
         {{W, T_PASSERS, 14}, {W, T_WEAKNESS, 20}, {W, T_PIECESQUARE, 18}, {W, T_OFFENSE, 5},
          {B, T_OFFENSE, 10}},
         7},
        {"KP v K, e4 no win, black to move", "8/8/8/4k3/4P3/4K3/8/8 b - -", {}, -7},
        {"KP v K, e2 damped, white to move", "8/8/8/8/8/4k3/4P3/4K3 w - -",
         {{W, T_ACTIVITY, -20}, {B, T_ACTIVITY, 0}, {W, T_OFFENSE, -15}, {B, T_OFFENSE, 15},
          {W, T_PASSERS, 8}, {W, T_WEAKNESS, 20}},
         0},
        {"KP v K, e2 damped, black to move", "8/8/8/8/8/4k3/4P3/4K3 b - -", {}, 0},
        {"passer d5, king outside the square", "4k3/8/8/3P4/8/8/8/4K3 w - -",
         {{W, T_PASSERS, 76}, {W, T_MENACE, 5}, {W, T_OFFENSE, -22}}, std::nullopt},
        {"passer d5, king on d4", "4k3/8/8/3P4/3K4/8/8/8 w - -", {{W, T_OFFENSE, 10}}, std::nullopt},
        // Only an own rook behind the passer on its file adds to the bonus.
        {"passer d5, rook behind it", "4k3/8/8/3P4/8/8/8/3RK3 w - -", {{W, T_PASSERS, 108}},
         std::nullopt},
        {"passer d5, rook in front", "4k3/3R4/8/3P4/8/8/8/4K3 w - -", {{W, T_PASSERS, 76}},
         std::nullopt},
        {"passer d5, rook on the next file", "4k3/8/8/3P4/8/8/8/2R1K3 w - -", {{W, T_PASSERS, 76}},
         std::nullopt},
        {"d5 against d7, both isolated", "4k3/3p4/8/3P4/8/8/8/4K3 w - -",
         {{W, T_PASSERS, 0}, {B, T_PASSERS, 0}, {W, T_WEAKNESS, 20}, {B, T_WEAKNESS, 20}},
         std::nullopt},
        {"doubled c-pawns", "4k3/8/8/8/2P5/2P5/8/4K3 w - -",
         {{W, T_WEAKNESS, 56}, {W, T_PASSERS, 64}}, std::nullopt},
        {"black passer blocked by the king", "7k/8/8/8/8/4p3/4K3/8 w - -", {{B, T_PASSERS, 16}},
         std::nullopt},
        {"black passer, king beside the stop square", "7k/8/8/8/8/4p3/8/4K3 w - -",
         {{B, T_PASSERS, 58}}, std::nullopt},
        {"knight outpost defended", "4k3/8/8/3N4/4P3/8/8/4K3 w - -", {{W, T_MENACE, 25}},
         std::nullopt},
        {"rook trapped by king e1", "4k3/8/8/8/8/8/7P/4K2R w - -", {{W, T_ACTIVITY, -60}},
         std::nullopt},
        {"rook trapped by king f1", "4k3/8/8/8/8/8/7P/5K1R w - -", {{W, T_ACTIVITY, -60}},
         std::nullopt},
        {"rook on the open seventh", "4k3/R7/8/8/8/8/8/4K3 w - -",
         {{W, T_MENACE, 40}, {W, T_ACTIVITY, 5}}, std::nullopt},
        // The pawns ahead of a piece on its own file and the files beside it decide its share.
        {"knight with a pawn beside it on the next file", "4k3/8/8/2pN4/4P3/8/8/4K3 w - -",
         {{W, T_MENACE, 25}}, std::nullopt},
        {"knight chased by a pawn on the next file", "4k3/8/2p5/3N4/4P3/8/8/4K3 w - -",
         {{W, T_MENACE, 10}}, std::nullopt},
        {"rook on an open file near the king", "4k3/8/8/8/8/8/8/3RK3 w - -",
         {{W, T_MENACE, 15}, {W, T_ACTIVITY, 5}}, std::nullopt},
        {"rook on a half-open file near the king", "4k3/3p4/8/8/8/8/8/3RK3 w - -",
         {{W, T_MENACE, 5}, {W, T_ACTIVITY, -10}}, std::nullopt},
        {"rook behind its own pawn on the sixth", "4k3/8/P7/8/8/8/8/R3K3 w - -",
         {{W, T_MENACE, 0}, {W, T_ACTIVITY, -20}}, std::nullopt},
        {"queen below its own pawn", "4k3/8/8/8/8/8/3P4/3QK3 w - -",
         {{W, T_MENACE, 0}, {W, T_ACTIVITY, -20}}, std::nullopt},
        {"queen above its own pawn, blocking it", "4k3/8/8/8/8/3Q4/3P4/4K3 w - -",
         {{W, T_MENACE, 5}, {W, T_ACTIVITY, -20}}, std::nullopt},
        {"queen next to the king", "4k3/3Qp3/8/8/8/8/8/4K3 w - -",
         {{W, T_MENACE, 45}, {B, T_SHIELD, 32}, {B, T_SAFETY, -2}}, std::nullopt},
        // Rules read from sets of squares: these pin the board's edges and square colours.
        {"knight on the rim near the enemy king", "6k1/8/8/7N/8/8/P7/4K3 w - -",
         {{W, T_MENACE, 20}}, std::nullopt},
        {"two light bishops, one light and two dark centre pawns", "4k3/8/8/8/4PP2/2PB4/8/4KB2 w - -",
         {{W, T_ACTIVITY, -36}}, std::nullopt},
        {"an a-pawn does not stop an h-pawn on a lower rank", "4k3/8/p7/8/7P/8/8/4K3 w - -",
         {{W, T_PASSERS, 44}, {B, T_PASSERS, 24}}, std::nullopt},
        {"a- and h-pawns, both isolated", "4k3/8/8/8/8/8/P6P/4K3 w - -",
         {{W, T_WEAKNESS, 40}, {W, T_PASSERS, 88}}, std::nullopt},
        {"storm on the g- and h-files", "q5k1/8/8/8/6p1/7p/5PPP/6K1 w - -",
         {{W, T_SHIELD, 72}, {W, T_SAFETY, 8}}, std::nullopt},
        {"full shelter capped", "4k3/8/8/8/8/8/5PPP/6K1 w - -", {{W, T_SHIELD, 72}}, std::nullopt},
        {"shelter without the g-pawn", "4k3/8/8/8/8/8/5P1P/6K1 w - -", {{W, T_SHIELD, 64}},
         std::nullopt},
        {"KR v KB material", "4k3/8/8/2b5/8/8/8/R3K3 w - -",
         {{W, T_MATERIAL, 560}, {B, T_MATERIAL, 325}}, std::nullopt},
        // Fourteen queens push Menace past 63 and White's units past 127; seven rooks shut
        // in by their pawns and king push the passive count past 31.
        {"menace and material past the tables", "2QQkQQ1/2QQQQQ1/2QQQQQ1/8/8/8/p7/4K3 b - -",
         {{W, T_MENACE, 410}, {B, T_MATERIAL, 79}, {B, T_PASSERS, 96}, {B, T_SAFETY, -58},
          {B, T_OFFENSE, 0}, {B, T_WEAKNESS, 20}},
         std::nullopt},
        {"passive count past the table", "4k3/8/8/8/8/8/PPPP1PPP/RRRRKRRR w - -",
         {{W, T_ACTIVITY, -310}}, std::nullopt},
    };
    return cases;
}

// Each case holds as given and, with the colours swapped, for the other side.
TEST_F(EvalTest, WorkedValues) {
    for (const EvalCase& c : eval_cases()) {
        for (int flipped = 0; flipped <= 1; flipped++) {
            SCOPED_TRACE(std::string(c.what) + (flipped ? ", colours swapped" : ""));
            set(c.fen);
            if (flipped) setup_flipped();
            int score = full_eval();
            for (const TermValue& tv : c.terms) {
                int colour = flipped ? 1 - tv.colour : tv.colour;
                EXPECT_EQ(eval_terms[colour][tv.term], tv.value)
                    << (colour == W ? "WHITE " : "BLACK ") << eval_term_names[tv.term];
            }
            if (c.total) {
                EXPECT_EQ(score, *c.total);
            }
        }
    }
}

struct MaterialCase {
    const char* what;
    const char* fen;
    int score;
    int cannot_win;
};

TEST_F(EvalTest, MaterialBalance) {
    const MaterialCase cases[] = {
        {"start", START, 0, 0},
        {"KB v KN", "4k3/8/8/3n4/8/8/8/2B1K3 w - -", 0, 3},
        {"KNN v K", "4k3/8/8/8/8/8/8/1N2KN2 w - -", 0, 3},
        {"KR v KB", "4k3/8/8/2b5/8/8/8/R3K3 w - -", 58, 0},
        {"KP v K, pawn runs", "8/8/P7/8/8/8/8/4K2k w - -", 498, BLACK_CANNOT_WIN},
        {"KP v K, no win", "8/8/8/4k3/4P3/4K3/8/8 w - -", 0, BLACK_CANNOT_WIN},
        {"black pawn d3, own king in front", "7K/8/8/8/8/3p4/3k4/8 w - -", -497, WHITE_CANNOT_WIN},
        {"black pawn d3, own king behind", "7K/8/8/8/3k4/3p4/8/8 w - -", -498, WHITE_CANNOT_WIN},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.fen);
        int cannot_win = BLACK_CANNOT_WIN;
        EXPECT_EQ(material_balance(cannot_win), c.score);
        EXPECT_EQ(cannot_win, c.cannot_win);
    }
}

TEST_F(EvalTest, DeadDrawLeavesCacheAndCountersAlone) {
    set("4k3/8/8/3n4/8/8/8/2B1K3 w - -");
    eval_terms[W][T_MATERIAL] = 12345;
    uint32_t count = eval_count;
    EvalHashEntry before = ehash[static_cast<uint32_t>(hashkey) & (ehash_entries - 1)];
    EXPECT_EQ(evaluate(), 0);
    EvalHashEntry after = ehash[static_cast<uint32_t>(hashkey) & (ehash_entries - 1)];
    EXPECT_EQ(eval_count, count);
    EXPECT_EQ(eval_terms[W][T_MATERIAL], 12345);
    EXPECT_EQ(after.check, before.check);
    EXPECT_EQ(after.score, before.score);
}

TEST_F(EvalTest, CacheHitReturnsStoredScoreOnly) {
    set("4k3/3Qp3/8/8/8/8/8/4K3 w - -");
    int first = full_eval();
    uint32_t count = eval_count;
    std::memset(eval_terms, 0, sizeof eval_terms);
    EXPECT_EQ(evaluate(), first);
    EXPECT_EQ(eval_count, count);
    EXPECT_EQ(eval_terms[W][T_MENACE], 0);
    // The stored score is what comes back, whatever it is.
    ehash[static_cast<uint32_t>(hashkey) & (ehash_entries - 1)].score = 4242;
    EXPECT_EQ(evaluate(), 4242);
}

// Positions of the shared test file, four FEN fields each.
std::vector<std::string> test_positions() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/positions.epd");
    std::vector<std::string> fens;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') fens.push_back(line);
    return fens;
}

// Every term of a full evaluation, in the order of eval_terms, then the score.
std::vector<int> full_terms() {
    int score = full_eval();
    std::vector<int> v(&eval_terms[0][0], &eval_terms[0][0] + 2 * TERM_COUNT);
    v.push_back(score);
    return v;
}

TEST_F(EvalTest, CachedPawnStructureGivesTheTermsOfAFreshOne) {
    for (const std::string& fen : test_positions()) {
        SCOPED_TRACE(fen);
        set(fen);
        pawn_entry_forget();
        std::vector<int> fresh = full_terms();
        EXPECT_EQ(full_terms(), fresh);
    }
}

// Passed pawns of colour c counted by scanning the board square by square.
int passed_pawns(int c) {
    int count = 0;
    for (int x = FIRST_SQUARE; x < SQUARE_END; x = next_square(x)) {
        if (board[x] != (BPAWN | c)) continue;
        int r = c == WHITE ? rank_of(x) : 9 - rank_of(x);
        bool passed = true;
        for (int y = FIRST_SQUARE; y < SQUARE_END; y = next_square(y)) {
            int df = file_of(y) - file_of(x);
            if (df < -1 || df > 1 || (board[y] & 14) != BPAWN) continue;
            // Enemy pawns ahead on three files stop it; an own pawn ahead makes it the rear one.
            bool stops = board[y] != (BPAWN | c) || df == 0;
            int ry = c == WHITE ? rank_of(y) : 9 - rank_of(y);
            if (stops && ry > r) passed = false;
        }
        count += passed;
    }
    return count;
}

// The side with two passers against pawns only gets a bonus that depends on list order.
bool order_dependent_passers() {
    for (int c = 0; c < 2; c++)
        if (material[1 - c] == 0 && passed_pawns(c) >= 2) return true;
    return false;
}

// The same FEN with the other side to move and no en-passant square.
std::string other_side_to_move(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, rights;
    in >> placement >> side >> rights;
    return placement + (side == "w" ? " b " : " w ") + rights + " -";
}

// Only king and pawn against king depends on the side to move, and is damped.
bool lone_pawn_ending() {
    return material[0] + material[1] == 0 && piececount[WPAWN] + piececount[BPAWN] == 1;
}

// Positions beyond the shared file whose mirror images are worth checking too.
const char* const EXTRA_MIRROR_FENS[] = {
    "2QQkQQ1/2QQQQQ1/2QQQQQ1/8/8/8/p7/4K3 b - -",   // tables clamped for White
    "4kn2/8/8/8/8/8/PPPP1PPP/RRRRKRRR w - -",       // passive count clamped
    "8/8/8/8/8/4k3/4P3/4K3 b - -",                  // damped pawn ending
    "8/8/P7/8/8/8/8/4K2k w - -",
};

TEST_F(EvalTest, ColourMirrorGivesTheSameScore) {
    int skipped = 0;
    std::vector<std::string> fens = test_positions();
    ASSERT_EQ(fens.size(), 300u);
    fens.insert(fens.end(), std::begin(EXTRA_MIRROR_FENS), std::end(EXTRA_MIRROR_FENS));
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        set(fen);
        if (order_dependent_passers()) {
            skipped++;
            continue;
        }
        int a = full_eval();
        setup_flipped();
        int b = full_eval();
        EXPECT_EQ(a, b);
    }
    std::printf("colour mirror: %d order-dependent passer positions skipped\n", skipped);
}

TEST_F(EvalTest, SideToMoveOnlyNegatesTheScore) {
    for (const std::string& fen : test_positions()) {
        SCOPED_TRACE(fen);
        set(fen);
        if (lone_pawn_ending()) continue;
        int a = full_eval();
        set(other_side_to_move(fen));
        EXPECT_EQ(full_eval(), -a);
    }
}

// The lines the "eval" display prints for these terms and this score.
std::string display_lines(int score) {
    std::string out;
    char line[128];
    for (int t = 0; t < TERM_COUNT; t++) {
        std::snprintf(line, sizeof line, "WHITE %s: %d\tBLACK %s: %d\n", eval_term_names[t],
                      eval_terms[W][t], eval_term_names[t], eval_terms[B][t]);
        out += line;
    }
    std::snprintf(line, sizeof line, "TOTAL(stm):\t%d\n", score);
    return out + line;
}

TEST_F(EvalTest, EvalCommandPrintsTheTerms) {
    // "setboard" refuses the worked position with White to move (Black stands in
    // check), so the command is shown it with Black to move.
    const char* fens[] = {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
                          "4k3/3Qp3/8/8/8/8/8/4K3 b - -"};
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        set(fen);
        std::string expected = display_lines(full_eval());
        std::string out = run_engine(std::string("setboard ") + fen + "\neval\nquit\n");
        size_t at = out.find("WHITE Material:");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at, expected.size()), expected);
    }
}

// The shipped symmetry file runs clean and leaves its last position flipped on the board.
TEST_F(EvalTest, FlipTestCommandFindsNoMismatch) {
    std::ifstream shipped(std::string(ENGINE_DIR) + "/tests/flip.epd");
    std::string line, last;
    while (std::getline(shipped, line))
        if (!line.empty()) last = line;
    ASSERT_FALSE(last.empty());
    set(last);
    setup_flipped();
    // The flip test evaluated this position last, so the display finds it in the cache.
    int score = full_eval();
    std::memset(eval_terms, 0, sizeof eval_terms);
    std::string expected = display_lines(score);

    std::string out = run_engine("test\neval\nquit\n");
    EXPECT_EQ(out.find('\a'), std::string::npos) << out;
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    size_t at = out.find("WHITE Material:");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at, expected.size()), expected);
}

TEST_F(EvalTest, FlipTestCommandWithoutItsFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_flipXXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    std::string dir = buf.data();
    std::ifstream settings(std::string(ENGINE_DIR) + "/settings.ini");
    std::ofstream(dir + "/settings.ini") << settings.rdbuf();
    std::string out = run_engine("test\nquit\n", nullptr, dir);
    EXPECT_NE(out.find("Read error occurred: could not open ./tests/flip.epd\n"), std::string::npos)
        << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
