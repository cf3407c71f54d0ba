// Stopping the search on its deadline and on waiting input.
#include "search/interrupt.h"

#include <cstdint>

#include "platform/platform.h"
#include "search/search.h"

bool (*stop_hook)();

// Stops the search once the deadline has passed or a line waits on the input.
void check_interrupt() {
    next_check = static_cast<int>(static_cast<uint32_t>(nodes) + CHECK_INTERVAL);
    // The clock is widened with its sign, as the deadline was computed from it.
    uint64_t now = static_cast<uint64_t>(static_cast<int64_t>(get_ms()));
    if (now > deadline || (stop_hook ? stop_hook() : input_pending() != 0)) stopped = 1;
}
