// The picker's selection against a plain version that computes every value afresh
// and scans for the first highest one, over the symmetry positions.
#include <gtest/gtest.h>

#include "test_support.h"

#include <fstream>
#include <string>
#include <vector>

#include "movegen/gen.h"
#include "search/ordering.h"

namespace {

int64_t ref_value(const Move& m) { return m.score + (is_quiet(m) ? int64_t{history_value(m)} : 0); }

// Gives the listed moves scores and counters with many equal values, so that the
// order of equal values, which the swaps of earlier picks change, is tested too.
void make_ties() {
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++) {
        if (is_quiet(*m)) m->score = (m->to % 4) * 100;
        history[m->piece & 1][cell_to_sq64(m->from)][cell_to_sq64(m->to)] = (m->from % 3) * 100;
    }
}

TEST(SearchReference, PickerSelectsTheFirstHighestValue) {
    init_engine_tables();
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_TRUE(setup_position(line.c_str())) << line;
        gen();
        make_ties();
        std::vector<Move> want(listend[ply - 1], listend[ply]);
        Picker p;
        picker_init(p, 0, 0, true);
        int stage;
        for (size_t v = 0; v < want.size(); v++) {
            // Now and then a quiet move's counter grows between picks, as a cut-off
            // below would make it: the remaining values are stale.
            if (v % 5 == 3 && is_quiet(want.back())) history_credit(want.back(), 10);
            size_t best = v;
            for (size_t i = v + 1; i < want.size(); i++)
                if (ref_value(want[i]) > ref_value(want[best])) best = i;
            std::swap(want[v], want[best]);
            const Move* got = pick_next(p, stage);
            ASSERT_NE(got, nullptr) << line;
            ASSERT_EQ(move_word(*got), move_word(want[v])) << line << " pick " << v;
        }
        EXPECT_EQ(pick_next(p, stage), nullptr) << line;
        EXPECT_EQ(stage, PICK_END);
    }
    history_clear();
}

}  // namespace
