// The opening book: positions of obook.txt marked in the transposition table.
#pragma once

// The book is consulted before this many half-moves of a game.
constexpr int BOOK_PLIES = 24;

// Plays every line of obook.txt from the initial position and marks each position
// reached; the position is the initial one again afterwards.
void load_book();
// Picks a random book move into best_move; false when there is none.
bool book_choice();
