// Piece placement and king safety rules.
#pragma once

#include "eval/pawns.h"

// Applies the knight, bishop, rook and queen rules to every such piece of colour C;
// starts the side's piece accumulators and reads nothing of the pawn cache entry.
template <int C>
void piece_terms(EvalState& st);

// The king rules of colour C: its passive point, shelter and safety, from the pawn cache entry.
template <int C>
void king_terms(EvalState& st);
