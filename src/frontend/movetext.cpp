// Move text (placeholder until the front end lands).
#include "frontend/movetext.h"

Move no_move;

Move* parse_move(const char*) { return &no_move; }
void print_move_coord(uint32_t) {}
void format_move_coord(uint32_t, char* buf) { buf[0] = 0; }
void print_move_short(const Move&) {}
void format_move_short(const Move&, char* buf) { buf[0] = 0; }
