// The time and input check that stops a running search.
#pragma once

// Nodes between two looks at the clock and the input.
constexpr int CHECK_INTERVAL = 2048;

// Sets `stopped` when the deadline has passed or input is waiting; called by the
// search once `nodes` has passed `next_check`.
void check_interrupt();
