// Repetition and dead-material tests.
#pragma once

#include <cstdint>

int repeated_once();
int repeated_twice();
// How many earlier positions, up to `wanted`, a move not yet made would repeat: the
// position it reaches has this key and half-move clock.
int repetitions_after(uint64_t key, int clock, int wanted);
int insufficient_material();
// The same with one piece of this code (EMPTY for none) taken off the board.
int insufficient_material_without(int code);
