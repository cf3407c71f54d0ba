// Square-difference tables and the piece-square table, filled at start-up.
#pragma once

#include <cstdint>

#include "position/position.h"

extern DiffTable<int> distance;
extern DiffTable<int> may_attack;
// tropism_weight of the king distance, for a king and a pawn's stop square.
extern DiffTable<int> king_tropism;
extern int8_t pst[16][192];
// pst by 0..63 square, for the evaluation's walks over bitboards.
extern int8_t pst_sq[16][64];

void init_geometry();
void init_pst();
