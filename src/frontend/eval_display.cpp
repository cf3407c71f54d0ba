// Placeholder until the evaluation lands.
#include "frontend/display.h"

void show_eval() {}
