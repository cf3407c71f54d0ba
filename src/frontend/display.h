// Console displays of the developer commands.
#pragma once

void show_board();
void show_moves();
void show_history();
void show_pst();
void show_eval();
