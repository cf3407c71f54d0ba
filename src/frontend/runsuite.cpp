// Placeholder until the search lands.
#include "frontend/runsuite.h"

void runsuite(const char*, int, int) {}
