// The Linux platform layer: a monotonic clock, a line reader on standard input,
// a non-blocking test for waiting input and the message lines on standard output.
#pragma once

constexpr int LINE_BUFFER_SIZE = 256;

// Fixes the moment get_ms counts from; start-up calls it first.
void start_clock();
// Milliseconds of wall-clock time since the program started.
int get_ms();
// Reads one line (at most size - 1 characters including its newline) into buf,
// NUL-terminated. Returns false at end of input.
bool read_line(char* buf, int size);
// Reads one character; -1 at end of input.
int read_char();
// Nonzero when input is waiting: bytes held by the line reader, bytes in the
// pipe or file, a typed line on a terminal, or end of input / an error.
unsigned input_pending();
// True when standard input is a terminal.
bool input_is_terminal();
// Drops buffered input and a seen end of input, for a new standard input (the
// in-process fuzz target gives every run its own).
void reset_input();

// Message lines are text for the person or the interface that answers no protocol
// command (set-up errors, the book's remarks). They print as they stand, or after
// the prefix that the protocol in use puts before such text.
void set_message_prefix(const char* prefix);
// Prints one message line: the prefix, then the printf-style text with its newline.
void message(const char* format, ...) __attribute__((format(printf, 1, 2)));
