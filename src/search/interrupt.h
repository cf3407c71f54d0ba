// The time and input check that stops a running search.
#pragma once

#include <cstdint>

// Nodes between two looks at the clock and the input.
constexpr int CHECK_INTERVAL = 2048;

// When set, asked at every check in place of the look at the input: whether the
// search is to stop. A front end that reads and answers lines during a search
// sets it; without it any waiting input stops the search.
extern bool (*stop_hook)();

// Sets `stopped` when the deadline has passed or input is waiting (or the hook
// says so); called by the search once `nodes` has passed `next_check`.
void check_interrupt();
// Starts the checks of a search begun at clock time `start` with `maxtime`
// milliseconds: the deadline, a clear stop flag, the first look CHECK_INTERVAL
// nodes on from the current count.
void arm_interrupt(int start, int maxtime);
// A clock time plus an offset, as the unsigned deadline; never below 0.
uint64_t clock_plus(int64_t base, int64_t offset);
