// The engine's turn and hint.
#pragma once

struct TimeBudget {
    int maxtime;
    int reserve;
};

// Plays the engine's move, or claims the draw or announces the result that ends the game.
void engine_turn();
// Deducts 100 ms from both clocks and returns the budget for a move with
// `moves_left` moves to go in the control (0: none).
TimeBudget clock_budget(int moves_left);
// The same for the move after h half-moves under the "level" control.
TimeBudget time_budget(int h);
// Whether the engine gives up after a search that returned score.
bool resign_due(int score);
// Pushes score onto the score history; answers whether a draw is to be offered after h half-moves.
bool record_score(int score, int h);
// Searches the current position and prints the move it suggests.
void hint();
