// The engine's own pseudo-random numbers: 0 to 32767, and the same sequence from
// the same seed on every platform, whatever the C library's rand() does.
#pragma once

#include <cstdint>

constexpr int RANDOM_MAX = 32767;

// Starts the sequence afresh from `seed`; start-up seeds it once from the calendar time.
void random_seed(uint32_t seed);
// The next number of the sequence, 0 to RANDOM_MAX.
int random_next();
