// Setting up a position as a new game: the position itself, then the tables and
// the root list that depend on it.
#pragma once

// Sets up the position a FEN text describes and starts a new game: empties the
// transposition table, the evaluation hash, the history, the killers and the
// principal variation, records the check bit and generates the root list. On a bad
// text it prints an error line, keeps everything as it was and returns false.
bool setup_position(const char* text);
// Fills the precomputed tables in start-up order (position keys, geometry, the
// piece-square table) and clears the history: what everything else relies on.
void init_tables();
// Sets up the colour mirror of the current position in the same way.
void setup_flipped();
