// The forms of think's output, and the UCI "info" line of the running search.
#pragma once

#include <cstdint>

// How think reports: xboard's thinking lines, UCI info lines, or nothing at all.
enum ThinkForm : int { THINK_XBOARD, THINK_UCI, THINK_QUIET };

extern int think_form;

// Writes the coordinate text of a move word to standard output after a blank.
void print_info_move(uint32_t move);
// Prints "info" with the iteration's depth, the selective depth, the score (with
// `bound` after it unless empty), time, nodes, speed and table use; no newline.
void print_info(int score, const char* bound, int elapsed_ms);
