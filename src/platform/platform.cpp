// The Linux platform layer: monotonic clock, buffered reader on file descriptor 0,
// non-blocking input test, message lines.
#include "platform/platform.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int INPUT_CHUNK = 4096;  // bytes asked of read(2) at a time

char input_bytes[INPUT_CHUNK];
int input_pos;       // next unread byte of input_bytes
int input_len;       // bytes held in input_bytes
bool input_ended;    // read(2) reported end of input or an error

long long clock_origin = -1;

const char* message_prefix = "";

long long monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Refills the byte buffer when it is empty; false once input has ended.
bool fill_input() {
    if (input_pos < input_len) return true;
    if (input_ended) return false;
    for (;;) {
        ssize_t n = read(0, input_bytes, sizeof input_bytes);
        if (n > 0) {
            input_pos = 0;
            input_len = static_cast<int>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        input_ended = true;
        return false;
    }
}

}  // namespace

// Fixes the moment that get_ms counts from.
void start_clock() { clock_origin = monotonic_ms(); }

// Milliseconds of wall-clock time since start_clock (or since the first call).
int get_ms() {
    if (clock_origin < 0) start_clock();
    return static_cast<int>(monotonic_ms() - clock_origin);
}

// Copies one line, or its first size - 1 characters, into buf.
bool read_line(char* buf, int size) {
    int n = 0;
    while (n < size - 1 && fill_input()) {
        char c = input_bytes[input_pos++];
        buf[n++] = c;
        if (c == '\n') break;
    }
    if (size > 0) buf[n] = 0;
    return n > 0;
}

// Takes one byte of input.
int read_char() {
    if (!fill_input()) return -1;
    return static_cast<unsigned char>(input_bytes[input_pos++]);
}

// Looks at standard input without consuming anything. End of input and errors
// count as waiting input so that a search stops and the loop meets them.
unsigned input_pending() {
    if (input_pos < input_len || input_ended) return 1;
    pollfd p{0, POLLIN, 0};
    int r = poll(&p, 1, 0);
    if (r < 0) return 1;
    return r > 0 ? 1 : 0;
}

// Whether a person types at a terminal rather than an interface writing to a pipe.
bool input_is_terminal() { return isatty(0) != 0; }

void reset_input() {
    input_pos = input_len = 0;
    input_ended = false;
}

// Chooses what goes before every message line from now on.
void set_message_prefix(const char* prefix) { message_prefix = prefix; }

// Prints the prefix and the formatted text.
void message(const char* format, ...) {
    std::fputs(message_prefix, stdout);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}
