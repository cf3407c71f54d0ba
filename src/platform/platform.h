// The Linux platform layer: a monotonic clock, a line reader on standard input
// and a non-blocking test for waiting input.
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
