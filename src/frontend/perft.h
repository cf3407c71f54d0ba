// Move-path counts, for checking the generator and make/unmake.
#pragma once

#include <cstdint>

uint64_t perft(int depth);
