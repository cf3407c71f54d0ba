#include "frontend/analysis.h"

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "position/movetext.h"
#include "search/search.h"

namespace {

constexpr int ANALYSIS_TIME = 9999999;  // ms: the search ends on input, not on the clock
constexpr int FULL_DEPTH = 63;
constexpr int MS_PER_CENTISECOND = 10;

bool searched;        // the current position was searched since the last line
bool finished;        // and that search ended by itself, not on input
bool fresh = true;    // the next search starts the sums of a new analysis
int analysis_start;   // clock when the analysis of this position began
int analysis_end;     // and when its last search ended
uint64_t node_sum;    // nodes of the searches of this position, the last one included

}  // namespace

bool analysing;

void start_analysis() {
    analysing = true;
    searched = false;
    fresh = true;
    analysis_start = get_ms();
    node_sum = 0;
}

void end_analysis() { analysing = false; }

bool analysis_due() { return analysing && !searched; }

void analyse() {
    searched = true;
    if (fresh) {
        fresh = false;
        analysis_start = get_ms();
        node_sum = 0;
    }
    think(ANALYSIS_TIME, 0, FULL_DEPTH);
    // Without a legal move think searches nothing and leaves the counter as it was.
    if (root_move_count > 0) node_sum += static_cast<uint32_t>(nodes);
    finished = !stopped;
    analysis_end = get_ms();
}

void analysis_line_done(bool status) {
    if (!analysing) return;
    // A status line asks nothing new of a search that has run to its end.
    if (status && searched && finished) return;
    searched = false;
    if (!status) fresh = true;
}

void print_analysis_status() {
    // A search that has run to its end has stopped the clock.
    const int now = searched && finished ? analysis_end : get_ms();
    const int elapsed = (now - analysis_start) / MS_PER_CENTISECOND;
    const int depth = root_move_count > 0 ? idepth : 0;
    std::printf("stat01: %d %llu %d %d %d", elapsed, static_cast<unsigned long long>(node_sum), depth,
                root_move_count - root_move_number, root_move_count);
    if (root_move) {
        std::printf(" ");
        print_move_coord(root_move);
    }
    std::printf("\n");
    std::fflush(stdout);
}
