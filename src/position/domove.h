// Making and unmaking moves on the global position.
#pragma once

#include "position/position.h"

void domove(const Move& m);
void unmove();
