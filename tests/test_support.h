// Shared set-up for tests that use the engine's procedures directly.
#pragma once

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

// Fills the start-up tables once and gives both hash tables a small size.
inline void init_engine_tables() {
    static bool done = false;
    if (done) return;
    done = true;
    init_zobrist();
    init_geometry();
    init_pst();
    history_clear();
    if (!hashtable) hash_resize(4);
    if (!ehash) ehash_resize(1);
}
