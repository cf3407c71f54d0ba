// Static exchange evaluation of a capture.
#pragma once

#include <cstdint>

// Material balance for the side to move of the capture from `from` to `to`.
int see(int to, int from);
// The same, given the bits of every piece, for a caller that has them at hand.
int see(int to, int from, uint64_t occupied);
