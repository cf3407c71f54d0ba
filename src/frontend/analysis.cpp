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
    node_sum += static_cast<uint32_t>(nodes);
    finished = !stopped;
}

void analysis_line_done(bool status) {
    if (!analysing) return;
    // A status line asks nothing new of a search that has run to its end.
    if (status && searched && finished) return;
    searched = false;
    if (!status) fresh = true;
}

void print_analysis_status() {
    const int elapsed = (get_ms() - analysis_start) / MS_PER_CENTISECOND;
    std::printf("stat01: %d %llu %d %d %d", elapsed, static_cast<unsigned long long>(node_sum), idepth,
                root_move_count - root_move_number, root_move_count);
    if (root_move) {
        std::printf(" ");
        print_move_coord(root_move);
    }
    std::printf("\n");
    std::fflush(stdout);
}
