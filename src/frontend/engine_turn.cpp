// Placeholder: until the search lands the engine does not move.
#include "frontend/engine_turn.h"

#include "frontend/loop.h"

void engine_turn() { engine_side = 2; }
TimeBudget time_budget(int) { return {0, 0}; }
void hint() {}
void analyze() { engine_side = 2; }
