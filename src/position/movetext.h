// Move text: coordinate notation in and out, short algebraic text out.
#pragma once

#include "position/position.h"

constexpr int SHORT_MOVE_SIZE = 12;

extern Move no_move;

Move* parse_move(const char* text);
void print_move_coord(uint32_t move);
void format_move_coord(uint32_t move, char* buf);
void print_move_short(const Move& m);
void format_move_short(const Move& m, char* buf);
