// The engine's turn, hint and analysis.
#pragma once

struct TimeBudget {
    int maxtime;
    int reserve;
};

void engine_turn();
// Deducts 100 ms from both clocks and returns the budget for the move after h half-moves.
TimeBudget time_budget(int h);
void hint();
void analyze();
