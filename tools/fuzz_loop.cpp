// libFuzzer target: each input is a stream of command lines that the command loop
// reads from a pipe as its standard input, in this process. Build and run:
//   CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
//     -DCORVANE_SANITIZE=ON -DCORVANE_CHECK=ON -DCORVANE_LIBFUZZER=ON
//   cmake --build build-fuzz -j2 --target fuzz_loop
//   cd engine && ../build-fuzz/fuzz_loop -max_len=2048 -timeout=20 -max_total_time=600 CORPUS
// Lines of the developer commands that run for minutes by design or size the
// tables (perft, the suites, self-play, table sizes) are dropped from the input.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/loop.h"
#include "frontend/setup.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

namespace {

// A pipe holds this much without a reader; the input is written whole before the loop runs.
constexpr size_t PIPE_CAPACITY = 60000;

const char* const dropped_words[] = {"perft", "runsuite", "stress", "test", "self", "hashsize", "ehashsize"};

// Whether the line's first word is one of the dropped commands.
bool dropped(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    size_t end = line.find_first_of(std::string(" \t\r\0", 4), start);
    const std::string word = line.substr(start, end == std::string::npos ? end : end - start);
    for (const char* w : dropped_words)
        if (word == w) return true;
    return false;
}

// The loop's settings as start-up leaves them, so that every run starts alike.
void reset_loop_state() {
    mytime = optime = movetime = 10000;
    maxdepth = MAX_PLY - 1;
    mps = inc = ponder = selfplay = draw_offers = start_parity = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_clock();
    random_seed(1);
    init_tables();
    hash_resize(1);
    ehash_resize(1);
    undo_top = undo_stack;
    listend[0] = movelist;
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input, line;
    for (size_t i = 0; i < size && input.size() < PIPE_CAPACITY; i++) {
        line += static_cast<char>(data[i]);
        if (data[i] == '\n' || i + 1 == size) {
            if (!dropped(line)) input += line;
            line.clear();
        }
    }
    int fds[2];
    if (pipe(fds) != 0) return 0;
    size_t done = 0;
    while (done < input.size()) {
        ssize_t n = write(fds[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    reset_input();
    reset_loop_state();
    command_loop();
    return 0;
}
