// Setting up a position as a new game.
#include "frontend/setup.h"

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/fen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

// What a new position leaves behind of the old: no table entry, no ordering
// state, and a root list of its own.
static void start_game_record() {
    history_clear();
    pv_clear();
    killers_clear();
    hash_clear();
    ehash_clear();
    undo_top->flags = incheck(stm) ? FLAG_IN_CHECK : 0;
    gen();
}

bool setup_position(const char* text) {
    if (!setup_fen(text)) return false;
    start_game_record();
    return true;
}

void setup_flipped() {
    flip_position();
    start_game_record();
}

void init_tables() {
    init_zobrist();
    init_geometry();
    init_pst();
    history_clear();
}
