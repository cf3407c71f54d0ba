// Stopping the search on its deadline and on waiting input.
#include "search/interrupt.h"

#include "platform/platform.h"
#include "search/search.h"

// The count at which the next look is due.
static int next_look() { return static_cast<int>(static_cast<uint32_t>(nodes) + CHECK_INTERVAL); }

bool (*stop_hook)();

// Stops the search once the deadline has passed or a line waits on the input.
void check_interrupt() {
    next_check = next_look();
    // The clock is widened with its sign, as the deadline was computed from it.
    uint64_t now = static_cast<uint64_t>(static_cast<int64_t>(get_ms()));
    if (now > deadline || (stop_hook ? stop_hook() : input_pending() != 0)) stopped = 1;
}

void arm_interrupt(int start, int maxtime) {
    deadline = clock_plus(start, maxtime);
    next_check = next_look();
    stopped = 0;
}

uint64_t clock_plus(int64_t base, int64_t offset) {
    const int64_t d = base + offset;
    return d < 0 ? 0 : static_cast<uint64_t>(d);
}
