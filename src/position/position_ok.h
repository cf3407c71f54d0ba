// The invariant checker of the whole position state, and the asserts built on it.
#pragma once

#include "position/position.h"

// The first invariant of the position state and game record that does not hold,
// as a short text, or nullptr when all hold.
const char* position_fault();
// Prints the fault and the place that asked, then aborts; nothing when the state is
// whole. At the root of the game, between commands, ply is 1 as well.
void assert_position(const char* file, int line, bool at_root);

// Debug builds, and builds configured with CORVANE_CHECK, check the state after every
// set-up and every command; CORVANE_CHECK adds a check after every move made or taken
// back, which slows the search many times over.
#if !defined(NDEBUG) || defined(CORVANE_CHECK)
#define ASSERT_POSITION() assert_position(__FILE__, __LINE__, true)
#else
#define ASSERT_POSITION() ((void)0)
#endif
#ifdef CORVANE_CHECK
#define ASSERT_POSITION_MOVE() assert_position(__FILE__, __LINE__, false)
#else
#define ASSERT_POSITION_MOVE() ((void)0)
#endif
