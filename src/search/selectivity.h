// Null move, futility pruning, history reduction: which moves the search looks at
// less deeply, or not at all.
#pragma once

#include <cstdint>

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
// Whether the futility rule skips moves of colour `mover` at this node, for a move so
// far in the list and not extended: the part of the rule that does not ask which move.
bool futility_applies(int depth, int stage, int ext, int alpha, int beta, int nodetype, bool in_check,
                      int futility, int mover);
// Whether a move of colour `mover` is spared by the futility rule wherever it applies:
// a king move, a pawn reaching its seventh rank, a queen move close to the enemy king.
bool futility_spares(const Move& m, int mover);
// Whether a quiet move of colour `mover` at the last three plies is skipped with the
// futility value; made or not yet made, as the mover tells.
inline bool futility_prunes(const Move& m, int depth, int stage, int ext, int alpha, int beta, int nodetype,
                            bool in_check, int futility, int mover) {
    return futility_applies(depth, stage, ext, alpha, beta, nodetype, in_check, futility, mover) &&
           !futility_spares(m, mover);
}

// For the side to move, in a position where it is not in check: the pieces that stand
// alone between the own king and an enemy slider on its line (pinned), those that
// stand alone between the enemy king and an own slider on its line (a move off that
// line uncovers a check), and by kind ((code & 14) / 2) the empty cells from which a
// piece of that kind checks the enemy king. Found once per node from the bitboards.
struct PinsAndChecks {
    uint64_t pinned;
    uint64_t discoverers;
    uint64_t checks[8];
    bool enemy_attacked;  // the enemy king is attacked already: an illegal set-up
};
void find_pins_and_checks(PinsAndChecks& f);
// For a quiet move of the side to move, not a king move, not yet made: whether it
// leaves its king attacked, and whether it would give check. Only a pinned piece can
// expose its king; it does when it leaves the line, and since no quiet move can pass
// the pinner, staying on the king's ray through the from cell means staying between.
// The same holds for a piece that uncovers a check. The enemy king must not be
// attacked yet: then a slider's direct check on the current board is exact even when
// the slider moves away along the king's line (its from cell blocks, as something else
// did before).
inline bool quiet_move_exposes(const PinsAndChecks& f, const Move& m) {
    const int k = kingsq[stm];
    return (f.pinned & cell_bit(m.from)) && ray_step[k - m.to] != ray_step[k - m.from];
}
inline bool quiet_move_checks(const PinsAndChecks& f, const Move& m) {
    if (f.checks[(m.piece & 14) >> 1] & cell_bit(m.to)) return true;
    const int k = kingsq[stm ^ 1];
    return (f.discoverers & cell_bit(m.from)) && ray_step[k - m.to] != ray_step[k - m.from];
}
