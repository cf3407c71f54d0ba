#include "frontend/analysis.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "position/movetext.h"
#include "search/interrupt.h"
#include "search/search.h"

namespace {

constexpr int ANALYSIS_TIME = 9999999;  // ms: the search ends on input, not on the clock
constexpr int FULL_DEPTH = 63;
constexpr int MS_PER_CENTISECOND = 10;

bool searching;       // an analysis search runs
bool searched;        // the current position was searched since the last line
bool finished;        // and that search ended by itself, not on input
bool fresh = true;    // the next search starts the sums of a new analysis
int analysis_start;   // clock when the analysis of this position began
int analysis_end;     // and when its last search ended
uint64_t node_sum;    // nodes of the finished searches of this position
char kept_line[LINE_BUFFER_SIZE];
bool line_kept;

// Whether a line holds nothing but blanks: the loop would ignore it.
bool blank_line(const char* line) { return line[std::strspn(line, " \t\r\n")] == '\0'; }

// Whether a line is the status request ".".
bool status_line(const char* line) {
    const char* p = line + std::strspn(line, " \t");
    return p[0] == '.' && (p[1] == '\0' || std::strchr(" \t\r\n", p[1]));
}

// The search's look at the input: answers status requests and passes over blank
// lines at once; any other line stops the search and is kept for the loop. At the
// end of input the search stops with nothing kept, so the loop meets the end.
bool analysis_must_stop() {
    while (!line_kept && input_pending()) {
        if (!read_line(kept_line, LINE_BUFFER_SIZE)) return true;
        if (status_line(kept_line))
            print_analysis_status();
        else if (!blank_line(kept_line))
            line_kept = true;
    }
    return line_kept;
}

}  // namespace

bool analysing;

void start_analysis() {
    analysing = true;
    searched = false;
    fresh = true;
    analysis_start = analysis_end = get_ms();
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
    bool (*const previous_hook)() = stop_hook;
    stop_hook = analysis_must_stop;
    searching = true;
    think(ANALYSIS_TIME, 0, FULL_DEPTH);
    searching = false;
    stop_hook = previous_hook;
    // Without a legal move think searches nothing and leaves the counter as it was.
    if (root_move_count > 0) node_sum += static_cast<uint32_t>(nodes);
    // A search stopped in its root filter returns with the flag clear again.
    finished = !stopped && !line_kept;
    analysis_end = get_ms();
}

bool take_kept_line(char* buf) {
    if (!line_kept) return false;
    line_kept = false;
    std::memcpy(buf, kept_line, LINE_BUFFER_SIZE);
    return true;
}

void analysis_line_done(bool status) {
    if (!analysing) return;
    if (status && searched && finished) return;
    searched = false;
    if (!status) fresh = true;
}

void print_analysis_status() {
    // A search that has run to its end has stopped the clock.
    const int now = searching || !finished ? get_ms() : analysis_end;
    const int elapsed = (now - analysis_start) / MS_PER_CENTISECOND;
    const uint64_t sum = node_sum + (searching ? static_cast<uint32_t>(nodes) : 0u);
    const int depth = root_move_count > 0 ? idepth : 0;
    std::printf("stat01: %d %llu %d %d %d", elapsed, static_cast<unsigned long long>(sum), depth,
                root_move_count - root_move_number, root_move_count);
    if (root_move) {
        std::printf(" ");
        print_move_coord(root_move);
    }
    std::printf("\n");
    std::fflush(stdout);
}
