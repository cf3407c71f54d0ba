// Against plain versions, over the symmetry positions: the picker's and the list
// pick's selections against ones that compute every value afresh and scan for the
// first highest, and the bitboard tests of quiet moves against making the move and
// testing the kings.
#include <gtest/gtest.h>

#include "test_support.h"

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"
#include "search/ordering.h"
#include "search/selectivity.h"

namespace {

int64_t ref_value(const Move& m) { return m.score + (is_quiet(m) ? int64_t{history_value(m)} : 0); }

// Gives the listed moves scores and counters with many equal values, so that the
// order of equal values, which the swaps of earlier picks change, is tested too. Quiet
// moves score like killers, or low, or in between, and counters reach the limit, so
// that some quiet moves compete with captures and low ones pass higher ones.
void make_ties() {
    const int quiet_scores[7] = {KILLER2_SCORE, 0, 100, 200, 300, 999000, 2200000};
    const uint32_t counters[3] = {0, 1999000, 3998000};
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++) {
        if (is_quiet(*m)) m->score = quiet_scores[m->to % 7];
        history[m->piece & 1][cell_to_sq64(m->from)][cell_to_sq64(m->to)] = counters[m->from % 3];
    }
}

// The stage a move of this score is taken under when picked at stage s.
int ref_stage(int s, int score) {
    if (s >= PICK_FIRST_QUIET) return s + 1;
    if (s == PICK_GOOD && score < KILLER2_SCORE) s = PICK_GOOD + 1;
    return score >= GOOD_MOVE_SCORE ? s : PICK_FIRST_QUIET;
}

// Picks the whole list of a position and compares every pick with the first highest
// value. With killers, two quiet moves are killers, which take their scores before
// the first pick. Between picks a quiet move's counter grows now and then, as a
// cut-off below would make it, and now and then the side's table is aged: the
// remaining values are stale either way. Now and then a list one ply down, as a child
// node would have, is picked from too, which must leave this ply's picks alone.
void expect_first_highest_picks(const std::string& line, bool killers) {
    ASSERT_TRUE(setup_position(line.c_str())) << line;
    gen();
    make_ties();
    std::vector<Move> want(listend[ply - 1], listend[ply]);
    std::vector<Move*> quiet;
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++)
        if (is_quiet(*m)) quiet.push_back(m);
    if (killers && quiet.size() >= 2) {
        killer1[ply] = move_word(*quiet.back());
        killer2[ply] = move_word(*quiet.front());
        want[quiet.back() - listend[ply - 1]].score = KILLER1_SCORE;
        want[quiet.front() - listend[ply - 1]].score = KILLER2_SCORE;
    }
    Picker p;
    picker_init(p, 0, 0, true);
    int stage, want_stage = PICK_GOOD;
    for (size_t v = 0; v < want.size(); v++) {
        if (v % 5 == 3 && is_quiet(want.back())) history_credit(want.back(), 10);
        if (v % 9 == 7) history_age(2);
        if (v % 4 == 1) {
            ply++;
            gen();
            Picker child;
            picker_init(child, 0, 0, true);
            int child_stage;
            pick_next(child, child_stage);
            ply--;
        }
        size_t best = v;
        for (size_t i = v + 1; i < want.size(); i++)
            if (ref_value(want[i]) > ref_value(want[best])) best = i;
        std::swap(want[v], want[best]);
        want_stage = ref_stage(want_stage, want[v].score);
        const Move* got = pick_next(p, stage);
        ASSERT_NE(got, nullptr) << line;
        ASSERT_EQ(move_word(*got), move_word(want[v])) << line << " pick " << v;
        ASSERT_EQ(got->score, want[v].score) << line << " pick " << v;
        ASSERT_EQ(stage, want_stage) << line << " pick " << v;
    }
    EXPECT_EQ(pick_next(p, stage), nullptr) << line;
    EXPECT_EQ(stage, PICK_END);
    killers_clear();
}

TEST(SearchReference, PickerSelectsTheFirstHighestValue) {
    init_engine_tables();
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    for (int n = 0; std::getline(in, line); n++) expect_first_highest_picks(line, n % 2 == 1);
    // Lists longer than the picks' fixed-length scans: 218 and 94 moves.
    const char* const long_lists[] = {
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
        "k7/8/2Q5/3QQ3/3QQ3/8/8/K4BNR w - - 0 1",
    };
    for (const char* fen : long_lists) {
        expect_first_highest_picks(fen, false);
        expect_first_highest_picks(fen, true);
    }
    history_clear();
}

// The list pick of the quiescence search and the root, over lists with many equal
// scores and the extremes of the score's range.
TEST(SearchReference, ListPickSelectsTheFirstHighestScore) {
    init_engine_tables();
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    const int scores[6] = {INT32_MIN, -1, 0, 7000000, 7000000, INT32_MAX};
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_TRUE(setup_position(line.c_str())) << line;
        gen();
        for (Move* m = listend[ply - 1]; m < listend[ply]; m++) m->score = scores[(m->from + m->to) % 6];
        // The entries just past the list hold the highest score, which no pick may take.
        for (Move* m = listend[ply]; m < listend[ply] + 3; m++) *m = Move{MT_CAPTURE, 0, 0, 0, INT32_MAX};
        std::vector<Move> want(listend[ply - 1], listend[ply]);
        for (size_t v = 0; v < want.size(); v++) {
            size_t best = v;
            for (size_t i = v + 1; i < want.size(); i++)
                if (want[i].score > want[best].score) best = i;
            std::swap(want[v], want[best]);
            Move* q = listend[ply - 1] + v;
            pick_best(q);
            ASSERT_EQ(move_word(*q), move_word(want[v])) << line << " pick " << v;
            ASSERT_EQ(q->score, want[v].score) << line << " pick " << v;
        }
    }
}

// Every quiet move of a piece other than the king, in every symmetry position and
// every legal position one move later where the side to move is not in check.
TEST(SearchReference, QuietMoveChecksAndPinsMatchMakingTheMove) {
    init_engine_tables();
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int tested = 0, checks = 0, exposures = 0;
    auto compare_here = [&](const std::string& where) {
        if (incheck(stm) || incheck(stm ^ 1)) return;
        PinsAndChecks f;
        find_pins_and_checks(f);
        EXPECT_FALSE(f.enemy_attacked);
        gen();
        const std::vector<Move> list(listend[ply - 1], listend[ply]);
        for (const Move& m : list) {
            if ((m.type != MT_QUIET && m.type != MT_DOUBLE_STEP) || (m.piece & 14) == BKING) continue;
            domove(m);
            const bool gives = incheck(stm) != 0, exposes = incheck(stm ^ 1) != 0;
            unmove();
            EXPECT_EQ(quiet_move_checks(f, m), gives) << where << " move " << int{m.from} << "-" << int{m.to};
            EXPECT_EQ(quiet_move_exposes(f, m), exposes) << where << " move " << int{m.from} << "-" << int{m.to};
            tested++;
            checks += gives;
            exposures += exposes;
        }
    };
    while (std::getline(in, line)) {
        ASSERT_TRUE(setup_position(line.c_str())) << line;
        compare_here(line);
        gen();
        const std::vector<Move> root(listend[0], listend[1]);
        for (const Move& m : root) {
            domove(m);
            if (!incheck(stm ^ 1)) compare_here(line + " after " + std::to_string(m.from) + "-" + std::to_string(m.to));
            unmove();
        }
    }
    // The positions hold enough of both kinds for the comparison to mean something.
    EXPECT_GT(checks, 1000);
    EXPECT_GT(exposures, 100);
    EXPECT_GT(tested, 100000);
}

}  // namespace
