// Displays (placeholder until the front end lands).
#include "frontend/display.h"

void show_board() {}
void show_moves() {}
void show_history() {}
void show_pst() {}
