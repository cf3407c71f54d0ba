// Placeholder until the evaluation lands.
#include "frontend/fliptest.h"

void flip_test() {}
