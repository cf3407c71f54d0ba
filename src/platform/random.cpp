#include "platform/random.h"

// A linear congruential generator on 32 bits; its high bits are the better ones,
// so the number is taken from bits 16 to 30.
constexpr uint32_t RANDOM_MULTIPLIER = 1103515245u;
constexpr uint32_t RANDOM_INCREMENT = 12345u;
constexpr int RANDOM_SHIFT = 16;

static uint32_t random_state = 1;

// Starts the sequence afresh from seed.
void random_seed(uint32_t seed) { random_state = seed; }

// Steps the generator and returns 15 bits of its state.
int random_next() {
    random_state = random_state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return static_cast<int>((random_state >> RANDOM_SHIFT) & RANDOM_MAX);
}
