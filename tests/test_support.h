// Shared set-up for tests that use the engine's procedures directly.
#pragma once

#include <unistd.h>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/setup.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

// Fills the start-up tables once and gives both hash tables a small size.
inline void init_engine_tables() {
    static bool done = false;
    if (done) return;
    done = true;
    init_tables();
    if (!hashtable) hash_resize(4);
    if (!ehash) ehash_resize(1);
}

// Connects standard input to a pipe with nothing in it, so that the search sees
// no waiting input whatever the test runner connected; returns the writing end,
// through which a test can make a line wait. -1 when no pipe could be made.
inline int quiet_standard_input() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    dup2(fds[0], 0);
    return fds[1];
}
