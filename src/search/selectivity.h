// Null move, futility pruning, history reduction: which moves the search looks at
// less deeply, or not at all.
#pragma once

#include "position/position.h"

// 1 if that colour has a pawn on its seventh rank.
int pawn_on_seventh(int colour);
// Futility applies at the last three plies.
constexpr int FUTILITY_MAX_DEPTH = 3;
// Futility margin of depths 2 and 3 for the side to move, from what both sides hold.
int futility_margin();
// The optimistic score of a quiet move at the last three plies; -MATE when the rule
// does not apply to the node.
int futility_value(int depth, int nodetype, int beta, bool in_check);
// Rank 7 or rank 2: a pawn that reaches it is one step from promoting.
inline bool on_seventh_rank(int cell) { return rank_of(cell) == 7 || rank_of(cell) == 2; }
// Whether a pawn moves onto its seventh rank (such moves are never cut short).
inline bool pawn_to_seventh(const Move& m) { return (m.piece & 14) == BPAWN && on_seventh_rank(m.to); }

// Whether the node may try a null move.
bool null_move_allowed(int depth, int beta, bool allowed, bool in_check);
// Searches the null move: true with the node's result in `result` when the node ends
// (a cut-off, or the search was stopped); adds the node flags it learns.
bool null_move_cuts(int depth, int beta, int& nodeflags, int& result);

// Whether a late quiet move is searched one ply less.
bool history_reduces(const Move& m, int depth, int stage, int ext, int alpha, int beta, bool in_check);
// Whether a quiet move of colour `mover` at the last three plies is skipped with the
// futility value; made or not yet made, as the mover tells.
bool futility_prunes(const Move& m, int depth, int stage, int ext, int alpha, int beta, int nodetype,
                     bool in_check, int futility, int mover);
