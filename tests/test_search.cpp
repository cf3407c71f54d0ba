// The search: think's results, draws, the hash rules, the picker's order, the
// quiescence search and the capture generator, interruption and suites.
#include <gtest/gtest.h>

#include "test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine_process.h"
#include "eval/eval.h"
#include "frontend/loop.h"
#include "frontend/runsuite.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "movegen/genc.h"
#include "position/domove.h"
#include "position/fen.h"
#include "search/draw.h"
#include "search/interrupt.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/selectivity.h"
#include "search/stats.h"
#include "search/tt.h"

namespace {

constexpr int NO_LINE = -99999;  // no thinking line was printed
constexpr int LONG_TIME = 1000000;

int square_cell(const char* sq) { return 16 * ('8' - sq[1] + 4) + (sq[0] - 'a'); }

// The move of the current ply's list with these coordinates ("e2e4").
Move list_move(const char* uci) {
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++)
        if (m->from == square_cell(uci) && m->to == square_cell(uci + 2)) return *m;
    ADD_FAILURE() << "no move " << uci;
    return Move{};
}

uint32_t word_of(const char* uci) { return move_word(list_move(uci)); }

std::string coords(uint32_t move) {
    if (!move) return "none";
    Move m = word_to_move(move);
    char s[5] = {char('a' + (m.from & 7)), char('0' + rank_of(m.from)), char('a' + (m.to & 7)),
                 char('0' + rank_of(m.to)), 0};
    return s;
}

// Plays a game move at the root as the command loop does.
void play(const char* uci) {
    domove(list_move(uci));
    ply = 1;
    undo_top->flags = incheck(stm) ? FLAG_IN_CHECK : 0;
    gen();
}

// The score of the last thinking line in the output, or NO_LINE.
int last_line_score(const std::string& out) {
    int score = NO_LINE;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(pos, end - pos);
        int d, s, t, n;
        if (std::sscanf(line.c_str(), "%d %d %d %d", &d, &s, &t, &n) == 4 &&
            line.find("---") == std::string::npos && line.find("+++") == std::string::npos)
            score = s;
        pos = end + 1;
    }
    return score;
}

class SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!hashtable) hash_resize(16);
        if (!ehash) ehash_resize(4);
        init_engine_tables();
        quiet_input_writer = quiet_standard_input();
        ASSERT_GE(quiet_input_writer, 0);
    }
    void SetUp() override {
        console_mode = 0;
        for (int& s : score_history) s = 0;
    }
    static void setup(const char* fen) { ASSERT_TRUE(setup_position(fen)); }
    // think with its output captured.
    static int think_quietly(int maxtime, int depth, std::string* out = nullptr) {
        return think_quietly(maxtime, 0, depth, out);
    }
    static int think_quietly(int maxtime, int reserve, int depth, std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        int v = think(maxtime, reserve, depth);
        std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return v;
    }
    // Searches the current position as a node at `at_ply` below the root.
    static int search_at(int at_ply, int depth, int alpha, int beta, int options = OPT_NULL) {
        ply = at_ply;
        listend[at_ply - 1] = listend[0];
        undo_top->flags = incheck(stm) ? FLAG_IN_CHECK : 0;
        stats_reset();
        stopped = 0;
        next_check = CHECK_INTERVAL;
        deadline = UINT64_MAX;
        return search(depth, alpha, beta, 0, options);
    }
    void TearDown() override { ply = 1; }
    static int quiet_input_writer;
};
int SearchTest::quiet_input_writer = -1;

TEST_F(SearchTest, ThinkCases) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        const char* best;  // "none" when there is no legal move
        int shown;         // score of the last thinking line
        int returned;
    } cases[] = {
        // A mate found ends the search; think returns the score before it (here 37).
        {"mate in 1", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 8, "h5f7", 9999, 37},
        {"mate in 2", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 8, "d5f6", 9997, 37},
        {"mate in 3", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - -", 9, "d6d1", 9995, 9995},
        {"one legal move", "7k/8/8/8/8/8/6q1/7K w - -", 8, "h1g2", 0, 37},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - -", 8, "none", NO_LINE, 0},
        {"checkmated", "7k/6Q1/6K1/8/8/8/8/8 b - -", 8, "none", NO_LINE, -MATE},
        // Taking the last pawn leaves a knight that cannot mate.
        {"insufficient material", "8/8/8/3p4/3K4/8/8/5n1k w - -", 6, "d4d5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        score_history[0] = 37;
        std::string out;
        int v = think_quietly(LONG_TIME, c.depth, &out);
        EXPECT_EQ(coords(best_move), c.best);
        EXPECT_EQ(last_line_score(out), c.shown);
        EXPECT_EQ(v, c.returned);
        EXPECT_EQ(ply, 1);
        EXPECT_TRUE(position_ok());
    }
    // One legal move: a single iteration at the first depth.
    setup("7k/8/8/8/8/8/6q1/7K w - -");
    think_quietly(LONG_TIME, 8);
    EXPECT_EQ(idepth, 3);
}

TEST_F(SearchTest, ThinkingOutputFormats) {
    setup("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
    std::string out;
    think_quietly(150, 8, &out);
    // Short time starts at depth 2; the first line tells the budget.
    EXPECT_EQ(out.rfind("move=1 maxtime=150 reserve=0 idepth=3\n", 0), 0u) << out;
    EXPECT_NE(out.find("\n 2  9999 "), std::string::npos) << out;
    EXPECT_NE(out.find("     \n"), std::string::npos);
    EXPECT_EQ(out.find("Search stats"), std::string::npos);  // statistics only at a console
    console_mode = 1;
    think_quietly(LONG_TIME, 4, &out);
    console_mode = 0;
    EXPECT_NE(out.find("\r"), std::string::npos);  // the running line per root move
    for (const char* part : {"Search stats\n------------\n", "moves: ", "EBF ", "extension: ", "1rep ",
                             "reduction: ", "nmp ", "hash: ", "material: W 34 8 B 34 8\n"})
        EXPECT_NE(out.find(part), std::string::npos) << part;
}

TEST_F(SearchTest, WindowFailsAfterAWrongExactRootEntry) {
    // An exact root entry seeds the first window around its score; a wrong one fails
    // low (or high), is printed with the seeded score, and the depth is repeated.
    for (int seeded : {1500, -500}) {  // the rook up is worth about 600
        setup("4k3/8/8/8/8/8/8/R3K3 w - -");
        const Move m = list_move("a1a7");
        hash_store(seeded, 0, BOUND_EXACT, 4, move_word(m));
        std::string out;
        think_quietly(LONG_TIME, 4, &out);
        const std::string failed = seeded > 0 ? " ---" : " +++";
        EXPECT_EQ(out.rfind("move=1 maxtime=1000000 reserve=0 idepth=4\n", 0), 0u) << out;
        char head[32];
        std::snprintf(head, sizeof head, " 4 %5d ", seeded);
        EXPECT_NE(out.find(head), std::string::npos) << out;
        EXPECT_NE(out.find(failed), std::string::npos) << out;
        EXPECT_GT(last_line_score(out), 500);  // the rook up, found after the widening
    }
}

TEST_F(SearchTest, TheReserveIsSpentOnceWhenTheScoreIsUnsettled) {
    // White is a bishop down: far from the last scores (all 0), so not stable.
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -";
    setup(fen);
    int start = get_ms();
    think_quietly(0, 63);
    const int without = get_ms() - start;
    setup(fen);
    start = get_ms();
    think_quietly(0, 300, 63);
    const int with = get_ms() - start;
    EXPECT_LT(without, 250);
    EXPECT_GE(with, 290);
    EXPECT_LT(with, 3000);
}

TEST_F(SearchTest, ThreefoldRepetitionAtTheRootIsADraw) {
    // Black is a queen down; going back to g8 repeats a position for the third time.
    setup("4k1n1/p6p/8/8/8/8/P6P/3QK3 b - -");
    for (const char* m : {"g8f6", "d1d2", "f6g8", "d2d1", "g8f6", "d1d2", "f6g8", "d2d1", "g8f6", "d1d2"})
        play(m);
    int v = think_quietly(LONG_TIME, 4);
    EXPECT_EQ(coords(best_move), "f6g8");
    EXPECT_EQ(v, 0);
    EXPECT_EQ(game_plies(), 10);
}

TEST_F(SearchTest, FiftyMoveRuleDrawsALostPosition) {
    setup("4k1n1/8/8/8/8/8/8/3QK3 b - -");
    int lost = think_quietly(LONG_TIME, 5);
    EXPECT_LT(lost, -500);
    setup("4k1n1/8/8/8/8/8/8/3QK3 b - -");
    fifty = 99;
    EXPECT_EQ(think_quietly(LONG_TIME, 5), 0);
}

TEST_F(SearchTest, DrawTests) {
    setup(initial_fen);
    for (const char* m : {"g1f3", "g8f6", "f3g1"}) play(m);
    EXPECT_EQ(repeated_once(), 0);
    play("f6g8");
    EXPECT_EQ(repeated_once(), 1);
    EXPECT_EQ(repeated_twice(), 0);
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(m);
    EXPECT_EQ(repeated_twice(), 1);
    // A clock read from the text brings no history with it.
    setup("4k3/8/8/8/8/8/8/4K2R w - - 60 80");
    fifty = 60;
    for (const char* m : {"h1h2", "e8d8", "h2h1"}) play(m);
    EXPECT_EQ(repeated_once(), 0);
    play("d8e8");
    EXPECT_EQ(repeated_once(), 1);

    struct Case {
        const char* fen;
        int expected;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", 1},      {"4k3/8/8/8/8/8/8/2NNK3 w - -", 1},
        {"4k3/8/8/8/8/8/8/2NBK3 w - -", 0},    {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - -", 1},   {"4k1b1/8/8/8/8/8/8/2B1K3 w - -", 1},
        {"4kn2/8/8/8/8/8/8/2NNK3 w - -", 1},   {"4k3/8/8/8/8/8/8/2BBK3 w - -", 0},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", 0},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(insufficient_material(), c.expected) << c.fen;
    }
}

TEST_F(SearchTest, HashTableEdgeCases) {
    setup("4k3/8/8/8/8/8/8/R3K3 w - -");
    const uint32_t m = word_of("a1a7"), other = word_of("a1a2");
    // A mate in one found at ply 5 is stored relative to the position.
    ply = 5;
    hash_store(MATE - 1 - 5, 0, BOUND_EXACT, 3, m);
    HashEntry* h = hash_probe();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->score, 10000);
    EXPECT_EQ(entry_depth(h), 57);
    EXPECT_EQ(score_from_tt(h->score, 5), 9995);
    EXPECT_EQ(score_from_tt(h->score, 3), 9997);
    // A deeper entry refuses a shallower store; a store without a move keeps the move.
    hash_store(100, 0, BOUND_LOWER, 56, other);
    EXPECT_EQ(h->score, 10000);
    hash_store(-20, 0, BOUND_UPPER, 57, 0);
    EXPECT_EQ(h->score, -20);
    EXPECT_EQ(h->move, m);
    EXPECT_EQ(entry_bound(h), BOUND_UPPER);
    ply = 1;

    // Replacement by worth, between two other positions of the same bucket.
    hash_clear();
    const uint64_t base = hashkey;
    auto key = [&](uint32_t high) { return (base & 0xFFFFFFFFull) | (uint64_t{high} << 32); };
    hashkey = key(1);
    hash_store(1, 0, BOUND_EXACT, 5, 0);
    hashkey = key(2);
    hash_store(2, 0, BOUND_EXACT, 5, 0);
    hashkey = key(3);
    hash_store(3, 0, BOUND_EXACT, 4, 0);  // worth 12 < 15: refused
    EXPECT_EQ(hash_probe(), nullptr);
    hash_store(3, 0, BOUND_EXACT, 5, 0);  // equal worth: the first entry goes
    EXPECT_NE(hash_probe(), nullptr);
    hashkey = key(1);
    EXPECT_EQ(hash_probe(), nullptr);
    hashkey = key(2);
    EXPECT_NE(hash_probe(), nullptr);
    EXPECT_EQ(hash_used, 2);

    // A position's entry in the second slot is updated in place, not stored again; a
    // later search's result replaces a deeper older entry by age.
    hash_clear();
    const uint32_t third = word_of("e1e2");
    hashkey = key(1);
    hash_store(1, 0, BOUND_EXACT, 5, 0);
    hashkey = key(2);
    hash_store(2, 0, BOUND_LOWER, 3, third);  // worth 9 < 15: into the second slot
    hash_store(4, 0, BOUND_UPPER, 4, 0);
    h = hash_probe();
    ASSERT_EQ(h, hash_bucket(hashkey) + 1);
    EXPECT_EQ(h->score, 4);
    EXPECT_EQ(entry_depth(h), 4);
    EXPECT_EQ(h->move, third);
    EXPECT_EQ(hash_used, 2);
    hash_age = 7;
    hashkey = key(3);
    hash_store(5, 0, BOUND_EXACT, 2, 0);  // worth 6 + 7 >= 12
    EXPECT_EQ(hash_probe(), hash_bucket(hashkey) + 1);
    hashkey = key(2);
    EXPECT_EQ(hash_probe(), nullptr);
    hashkey = key(1);
    EXPECT_NE(hash_probe(), nullptr);
    EXPECT_EQ(hash_used, 2);
    hash_age = 0;
    hashkey = base;
}

TEST_F(SearchTest, MatedNodeStoresAnExactMate) {
    setup("7k/6Q1/6K1/8/8/8/8/8 b - -");
    EXPECT_EQ(search_at(5, 3, -MATE, MATE), 5 - MATE);
    HashEntry* h = hash_probe();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->score, -MATE);
    EXPECT_EQ(entry_depth(h), 58);
    EXPECT_EQ(entry_bound(h), BOUND_EXACT);
    // Mate-distance pruning: nothing here can beat a mate already found nearer the root.
    setup(initial_fen);
    const int before = hash_tally();
    EXPECT_EQ(search_at(5, 3, MATE - 1 - 5, MATE), MATE - 1 - 5);
    EXPECT_EQ(hash_tally(), before);
}

TEST_F(SearchTest, SingleReplyIsSearchedAgainDeeper) {
    // Black must answer the rook's check with Kh7.
    setup("R6k/6p1/8/8/8/8/8/K7 b - -");
    search_at(2, 2, -MATE, MATE);
    EXPECT_GE(stats.one_rep, 1);
    EXPECT_GE(stats.res, 1);
    HashEntry* h = hash_probe();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(entry_nodeflags(h) & NF_SINGLE_REPLY);
}

TEST_F(SearchTest, EnPassantThatOpensADiagonalIsIllegal) {
    // exd6 would uncover the bishop's line to g2; without it White is stalemated.
    setup("bk3r1r/8/4p3/3pP3/8/8/4n1K1/8 w - d6");
    ASSERT_EQ(ep, square_cell("d6"));
    EXPECT_EQ(search_at(2, 1, -MATE, MATE), 0);
}

TEST_F(SearchTest, PickerOrder) {
    setup(initial_fen);
    const uint32_t hash_move = word_of("g1f3"), k1 = word_of("b1c3"), k2 = word_of("e2e4");
    killer1[1] = k1;
    killer2[1] = k2;
    for (Move* m = listend[0]; m < listend[1]; m++) m->score = 0;
    history[WHITE][cell_to_sq64(square_cell("h2"))][cell_to_sq64(square_cell("h3"))] = 5;

    Picker p;
    picker_init(p, 0, hash_move, true);
    std::vector<uint32_t> order;
    std::vector<int> stages;
    int stage;
    while (Move* m = pick_next(p, stage)) {
        order.push_back(move_word(*m));
        stages.push_back(stage);
    }
    ASSERT_EQ(order.size(), 20u);
    EXPECT_EQ(order[0], hash_move);
    EXPECT_EQ(order[1], k1);
    EXPECT_EQ(order[2], k2);
    EXPECT_EQ(order[3], word_of("h2h3"));  // history breaks the tie of equal scores
    EXPECT_EQ(stages[0], PICK_HASH);
    EXPECT_EQ(stages[1], PICK_GOOD);
    EXPECT_EQ(stages[3], PICK_FIRST_QUIET);
    EXPECT_EQ(stages[5], PICK_FIRST_QUIET + 2);
    // Equal values go in list order: the picks so far took the first four slots.
    EXPECT_EQ(order[4], word_of("c2c4"));
    EXPECT_EQ(order[5], word_of("c2c3"));
    killers_clear();
    history_clear();

    // Before generation the hash move is checked against the board; after it, the
    // move already searched is not handed out again, and an unplayable one never.
    for (uint32_t e : {hash_move, word_of("e2e4") + 0x10000u}) {  // e2-f4 is no move
        setup(initial_fen);
        listend[1] = listend[0] + 5;
        picker_init(p, 0, e, false);
        order.clear();
        for (;;) {
            Move* m = pick_next(p, stage);
            if (!m && stage == PICK_END) break;
            if (m) order.push_back(move_word(*m));
        }
        EXPECT_EQ(order.size(), 20u);
        EXPECT_EQ(order[0] == e, e == hash_move);
        EXPECT_EQ(std::count(order.begin(), order.end(), hash_move), 1);
    }
}

TEST_F(SearchTest, PickAheadIsTheNextPick) {
    // The plain order, then the same list picked with a look ahead before each pick:
    // every move found ahead is the one handed out next, and the order is unchanged.
    auto picks = [](bool ahead) {
        setup(initial_fen);
        for (Move* m = listend[0]; m < listend[1]; m++) m->score = 0;
        history[WHITE][cell_to_sq64(square_cell("h2"))][cell_to_sq64(square_cell("h3"))] = 5;
        Picker p;
        picker_init(p, 0, 0, true);
        std::vector<uint32_t> order;
        int stage;
        for (;;) {
            const Move* next = ahead ? pick_ahead(p) : nullptr;
            const uint32_t expected = next ? move_word(*next) : 0;
            Move* m = pick_next(p, stage);
            if (!m) break;
            if (next) {
                EXPECT_EQ(move_word(*m), expected);
            }
            order.push_back(move_word(*m));
        }
        EXPECT_EQ(pick_ahead(p), nullptr);  // nothing left
        history_clear();
        return order;
    };
    const std::vector<uint32_t> plain = picks(false);
    ASSERT_EQ(plain.size(), 20u);
    EXPECT_EQ(picks(true), plain);

    // A history change between the look ahead and the pick: the pick follows the new
    // counters, not the move found ahead.
    setup(initial_fen);
    for (Move* m = listend[0]; m < listend[1]; m++) m->score = 0;
    Picker p;
    picker_init(p, 0, 0, true);
    int stage;
    EXPECT_EQ(pick_ahead(p), nullptr);  // keys are computed at the first pick
    const uint32_t first = move_word(*pick_next(p, stage));
    const Move* next = pick_ahead(p);
    ASSERT_NE(next, nullptr);
    const Move later = list_move("h2h4");
    ASSERT_NE(move_word(*next), move_word(later));
    ASSERT_NE(first, move_word(later));
    history_credit(later, 10);
    EXPECT_EQ(move_word(*pick_next(p, stage)), move_word(later));
    history_clear();
}

TEST_F(SearchTest, HashMoveCutOffSkipsGeneration) {
    setup("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    const uint32_t capture = word_of("d2d5");
    ply = 2;
    hash_store(0, 0, BOUND_UPPER, 1, capture);  // too shallow to cut, but a move to try
    EXPECT_GE(search_at(2, 2, -50, 50), 50);
    EXPECT_EQ(listend[2], listend[1] + 5);
    EXPECT_EQ(hash_probe()->move, capture);
}

TEST_F(SearchTest, HistoryCreditAndAge) {
    setup(initial_fen);
    const Move m = list_move("g1f3"), other = list_move("b1c3");
    history_clear();
    history[WHITE][cell_to_sq64(m.from)][cell_to_sq64(m.to)] = 3999990;
    history[WHITE][cell_to_sq64(other.from)][cell_to_sq64(other.to)] = 101;
    history_credit(m, 10);
    EXPECT_EQ(history_value(m), 2000045u);
    EXPECT_EQ(history_value(other), 50u);
    EXPECT_EQ(history_age(1), -1);
    EXPECT_EQ(history_value(other), 50u);
    EXPECT_EQ(history_age(8), 0);
    EXPECT_EQ(history_value(other), 6u);
    history_clear();
}

TEST_F(SearchTest, QuiescenceEdgeCases) {
    // A quiet position gives its evaluation; standing pat above beta gives it too.
    setup("4k3/8/8/8/8/8/8/3RK3 w - -");
    ply = 2;
    listend[1] = listend[0];
    stopped = 0;
    const int e = evaluate();
    EXPECT_EQ(qsearch(-MATE, MATE), e);
    EXPECT_EQ(qsearch(-MATE, e - 100), e);
    // Beyond the last ply it returns beta at once.
    ply = LAST_SEARCH_PLY + 1;
    listend[ply - 1] = listend[0];
    EXPECT_EQ(qsearch(-7, 13), 13);
    // The king can be taken: the previous move was illegal.
    setup("4k3/8/8/8/8/8/8/4RK2 w - -");
    ply = 3;
    listend[2] = listend[0];
    EXPECT_EQ(qsearch(-MATE, MATE), MATE + 1 - 3);
    // A pawn capture that cannot reach alpha is skipped by the delta rule.
    setup("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    ply = 2;
    listend[1] = listend[0];
    stats_reset();
    int alpha = evaluate() + 305;  // 100 for the pawn and 204 margin fall short
    EXPECT_EQ(qsearch(alpha, alpha + 1), evaluate());
    EXPECT_EQ(stats.delta_prunes, 1);
    EXPECT_EQ(stats.qnodes, 1);  // (counters start at 1)
    // ...but a queen capture next to the enemy king is searched.
    setup("4k3/3p4/8/8/8/8/8/3QK3 w - -");
    ply = 2;
    listend[1] = listend[0];
    stats_reset();
    alpha = evaluate() + 300;
    qsearch(alpha, alpha + 1);
    EXPECT_EQ(stats.delta_prunes, 0);
    EXPECT_EQ(stats.qnodes, 2);
}

TEST_F(SearchTest, DeltaRuleExceptions) {
    // With alpha far above the stand-pat score, the one capture is skipped unless an
    // exception holds; each exception beside a position where it does not.
    struct Case {
        const char* fen;
        int above;  // alpha - evaluation
        int skipped;
    } cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/n3K3 w - -", 1500, 0},  // a queen is taken
        {"4k3/8/8/3r4/4P3/8/8/n3K3 w - -", 1500, 1},
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - -", 600, 0},  // the pieces are gone, pawns remain
        {"4k3/8/8/3n4/4P3/8/8/n3K3 w - -", 600, 1},
        {"4k3/8/8/8/2N5/8/1p6/4K3 w - -", 600, 0},  // a pawn about to promote is taken
        {"4k3/8/1p6/8/2N5/8/8/4K3 w - -", 600, 1},
        {"4k3/1P6/8/2n5/8/8/8/4K3 b - -", 600, 0},  // the same for Black
        {"4k3/8/1P6/8/2n5/8/8/4K3 b - -", 600, 1},
        {"n2k4/5n2/4P3/8/8/8/8/4K3 w - -", 600, 0},  // a pawn reaches the seventh rank
        {"n2k4/8/5n2/4P3/8/8/8/4K3 w - -", 600, 1},
        {"4k3/8/8/8/8/8/3n4/4K3 w - -", 600, 0},  // the king captures
        {"4k3/8/8/8/8/2n5/8/2R1K3 w - -", 600, 1},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        ply = 2;
        listend[1] = listend[0];
        stats_reset();
        const int alpha = evaluate() + c.above;
        qsearch(alpha, alpha + 1);
        EXPECT_EQ(stats.delta_prunes, c.skipped) << c.fen;
        // Near a mate score nothing is skipped.
        stats_reset();
        qsearch(MATE_THRESHOLD, MATE_THRESHOLD + 1);
        EXPECT_EQ(stats.delta_prunes, 0) << c.fen;
    }
}

TEST_F(SearchTest, CaptureGenerator) {
    auto generate = [](const char* fen) {
        EXPECT_TRUE(setup_position(fen));
        genc();
        return std::vector<Move>(listend[0], listend[1]);
    };
    EXPECT_TRUE(generate(initial_fen).empty());
    // Pawn on b7: the capture-promotion of a8 and the push, both to a queen only.
    std::vector<Move> moves = generate("r3k3/1P6/8/8/8/8/8/4K3 w - -");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].to, A8);
    EXPECT_EQ(moves[0].score, 6900000 + 500);
    EXPECT_EQ(moves[1].to, B8);
    EXPECT_EQ(moves[1].score, 6900000);
    EXPECT_EQ(moves[0].piece, WQUEEN);
    EXPECT_EQ(moves[1].piece, WQUEEN);
    // Castling after the king's captures, before the other pieces' moves.
    moves = generate("4k3/8/8/p7/8/8/8/R3K2R w KQ -");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].score, 5100000);
    EXPECT_EQ(moves[1].score, 5099999);
    EXPECT_EQ(moves[2].to, square_cell("a5"));
    moves = generate("4k3/8/8/8/8/8/3r4/4K2R w K -");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].type, MT_KING_CAPTURE);
    EXPECT_EQ(moves[1].type, MT_CASTLE_KING);
    // A queen taking a defended knight is weighed by exchange.
    moves = generate("4k3/8/2p5/3n4/8/8/8/3QK3 w - -");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].score, 5100000 + 325 - 975 + pst[WQUEEN][square_cell("d5")] - pst[WQUEEN][D1]);
    // The enemy king can be taken: generation stops with the flag set.
    generate("4k3/8/8/8/8/8/8/R3KR2 w - -");
    EXPECT_EQ(king_capture, 0);
    moves = generate("4k3/8/8/7p/8/8/8/1N2RK1R w - -");
    EXPECT_EQ(king_capture, 1);
    ASSERT_EQ(moves.size(), 1u);  // the h1 rook's capture is never generated
    EXPECT_EQ(moves[0].to, E8);
}

TEST_F(SearchTest, SelectivityRules) {
    struct Case {
        const char* fen;
        bool null_move;
    } cases[] = {
        {"4k3/8/8/8/8/8/P7/R3K3 w - -", true},   // rook: material 5
        {"4k3/8/8/8/8/8/P7/1N2K3 w - -", false}, // a lone knight does not pass
        {"4k3/8/8/8/8/8/P7/2B1K3 w - -", true},  // a bishop does
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(null_move_allowed(4, 0, true, false), c.null_move) << c.fen;
    }
    setup("4k3/8/8/8/8/8/P7/R3K3 w - -");
    fifty = 99;
    EXPECT_FALSE(null_move_allowed(4, 0, true, false));
    EXPECT_TRUE(null_move_allowed(4, 1, true, false));
    EXPECT_FALSE(null_move_allowed(3, 1, true, false));
    // The opponent has only pawns, one on its seventh rank; then also the side to move.
    setup("4k3/8/8/8/8/8/p7/4K3 w - -");
    EXPECT_EQ(futility_margin(), 300);
    setup("4k3/1P6/8/8/8/8/p7/4K3 w - -");
    EXPECT_EQ(futility_margin(), 550);
}

TEST_F(SearchTest, ThinkIsDeterministic) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -";
    int score[2], count[2];
    uint32_t move[2];
    for (int run = 0; run < 2; run++) {
        setup(fen);
        score[run] = think_quietly(LONG_TIME, 7);
        count[run] = nodes;
        move[run] = best_move;
        setup(initial_fen);
    }
    EXPECT_EQ(score[0], score[1]);
    EXPECT_EQ(count[0], count[1]);
    EXPECT_EQ(move[0], move[1]);
    EXPECT_NE(move[0], 0u);
}

TEST_F(SearchTest, ZeroTimeStopsAtTheFirstCheck) {
    setup("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -");
    const int start = get_ms();
    think_quietly(0, 63);
    EXPECT_LT(get_ms() - start, 1000);
    EXPECT_LT(idepth, 20);
    bool legal = false;
    for (Move* m = listend[0]; m < listend[1]; m++) legal |= move_word(*m) == best_move;
    EXPECT_TRUE(legal);
    EXPECT_TRUE(position_ok());
    EXPECT_EQ(game_plies(), 0);
}

TEST_F(SearchTest, NodeCounterWrapsAndStillChecksOnTime) {
    setup("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -");
    domove(*listend[0]);  // a real parent node, so that the search starts at ply 2
    listend[1] = listend[0];
    undo_top->flags = 0;
    stopped = 0;
    deadline = 0;  // long past once the clock has moved on: the first check stops the search
    get_ms();
    usleep(3000);
    const int start = INT32_MAX - 1000;
    nodes = start;
    next_check = static_cast<int>(static_cast<uint32_t>(start) + CHECK_INTERVAL);
    search(8, -MATE, MATE, 0, OPT_NULL);
    EXPECT_EQ(stopped, 1);
    // The first node past the interval checks, whether of the main or the quiescence search.
    EXPECT_GT(counted_since(start, nodes), CHECK_INTERVAL);
    EXPECT_LT(counted_since(start, nodes), CHECK_INTERVAL + 100);
    unmove();
    EXPECT_TRUE(position_ok());
}

// Runs a suite from the engine's working folder and returns its output.
std::string run_suite(const char* name, int maxtime, int depth) {
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(chdir(ENGINE_DIR), 0);
    testing::internal::CaptureStdout();
    runsuite(name, maxtime, depth);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(cwd), 0);
    return out;
}

TEST_F(SearchTest, RunsuiteOutput) {
    std::string out = run_suite("bk", 1000, 3);
    EXPECT_EQ(out.rfind("0 0 0\n1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - bm Qd1+; id \"BK.01\";\n\n", 0),
              0u)
        << out.substr(0, 200);
    int right = 0, wrong = 0;
    for (size_t p = 0; (p = out.find("RIGHT!!!\n", p)) != std::string::npos; p++) right++;
    for (size_t p = 0; (p = out.find("WRONG???\n", p)) != std::string::npos; p++) wrong++;
    EXPECT_EQ(right + wrong, 24);
    EXPECT_GE(right, 1);
    EXPECT_NE(out.find("\n1 -1 "), std::string::npos);  // one done, Black to move
    EXPECT_NE(out.find("Material: 0\nActivity: 0\nPieceSquare: 0\nMenace: 0\nSafety: 0\n"
                       "Shield: 0\nOffense: 0\nPassers: 0\nWeakness: 0\n"),
              std::string::npos);
    // Depth 1 runs the quiescence search: no verdicts.
    out = run_suite("bk", 1000, 1);
    EXPECT_EQ(out.find("RIGHT"), std::string::npos);
    EXPECT_EQ(out.find("WRONG"), std::string::npos);
    EXPECT_NE(out.find("Weakness: 0\n"), std::string::npos);

    EXPECT_EQ(run_suite("no_such_suite", 1000, 3),
              "Read error occurred: could not open ../tests/no_such_suite.epd\n");
    const std::string long_name(51, 'x');
    for (std::string bad : {std::string("../engine/settings"), std::string("a/b"), long_name})
        EXPECT_EQ(run_suite(bad.c_str(), 1000, 3), "Bad suite name: " + bad + "\n");
}

// The thinking lines of a transcript without their time column: what a search
// found and how many nodes it took.
std::vector<std::string> search_signature(const std::string& out) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(pos, end - pos);
        int d, s, t, n, used = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %n", &d, &s, &t, &n, &used) == 4 && used > 0)
            lines.push_back(std::to_string(d) + " " + std::to_string(s) + " " + std::to_string(n) + " " +
                            line.substr(static_cast<size_t>(used)));
        pos = end + 1;
    }
    return lines;
}

// Runs "runsuite bk 1000 4" in a running engine and returns what it printed. The
// next command is sent only after the summary: waiting input ends a suite early.
std::string suite_through_pipe(EngineProcess& e) {
    const size_t start = e.transcript().size();
    e.send("runsuite bk 1000 4");
    EXPECT_NE(e.wait_for("Weakness: ", 120000), "");
    return e.transcript().substr(start);
}

// "stress" runs the shipped stress suite; a line waiting after its first position
// ends the suite there, with the summary.
TEST(SearchProtocol, StressStopsWhenInputWaits) {
    EngineProcess e;
    e.send("xboard");
    e.send("stress");
    e.send("ping 7");
    ASSERT_NE(e.wait_for("pong 7", 60000), "");
    const std::string out = e.transcript();
    EXPECT_NE(out.find("0 0 0\n1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1R1K w - - bm Nf6+;"),
              std::string::npos);
    int verdicts = 0;
    for (const char* v : {"RIGHT!!!\n", "WRONG???\n"})
        for (size_t p = 0; (p = out.find(v, p)) != std::string::npos; p++) verdicts++;
    EXPECT_EQ(verdicts, 1);
    EXPECT_LT(out.find("Weakness: 0\n"), out.find("pong 7"));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(SearchProtocol, RunsuiteThroughTheBinaryIsReproducible) {
    EngineProcess e;
    e.send("xboard");
    const std::string first = suite_through_pipe(e);
    EXPECT_NE(first.find("0 0 0\n1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - bm Qd1+; id \"BK.01\";\n\n"),
              std::string::npos);
    EXPECT_NE(first.find("\n23 5 "), std::string::npos);  // 14 White and 9 Black positions done
    int verdicts = 0;
    for (const char* v : {"RIGHT!!!\n", "WRONG???\n"})
        for (size_t p = 0; (p = first.find(v, p)) != std::string::npos; p++) verdicts++;
    EXPECT_EQ(verdicts, 24);
    EXPECT_NE(first.find("RIGHT!!!\n"), std::string::npos);  // BK.01's mate at least
    EXPECT_EQ(first.find("Search stats"), std::string::npos);  // xboard mode
    // The same searches again, in this process and in another, to the node.
    const std::vector<std::string> signature = search_signature(first);
    EXPECT_GT(signature.size(), 48u);
    EXPECT_EQ(search_signature(suite_through_pipe(e)), signature);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    EngineProcess other;
    other.send("xboard");
    EXPECT_EQ(search_signature(suite_through_pipe(other)), signature);
}

// An engine in xboard mode thinking on a middlegame position with a long budget;
// returns once the first thinking line is out.
void start_long_think(EngineProcess& e) {
    for (const char* line : {"xboard", "new", "force",
                             "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -",
                             "st 30", "go"})
        e.send(line);
    ASSERT_NE(e.wait_for("move=", 10000), "");
    std::string line;
    ASSERT_TRUE(e.read_line(line, 10000));  // a thinking line: the search is running
}

TEST(SearchProtocol, AWaitingLineStopsTheSearch) {
    EngineProcess e;
    start_long_think(e);
    const long long sent = EngineProcess::now_ms();
    e.send("ping 7");
    const std::string move = e.wait_for("move ", 10000);
    EXPECT_NE(move, "");
    EXPECT_LT(EngineProcess::now_ms() - sent, 1000);
    EXPECT_NE(e.wait_for("pong 7", 2000), "");  // the line is read once the move is out
}

TEST(SearchProtocol, EndOfInputDuringASearchEndsTheProgram) {
    EngineProcess e;
    start_long_think(e);
    e.close_input();
    EXPECT_EQ(e.wait_exit(5000), 0);
    EXPECT_NE(e.transcript().find("\nmove "), std::string::npos);
}

}  // namespace
