// The opening book: positions of obook.txt marked in the transposition table.
#pragma once

void load_book();
// Picks a random book move into best_move; false when there is none.
bool book_choice();
