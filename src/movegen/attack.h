// Whether a square is attacked by one colour; whether a king is in check.
#pragma once

#include "position/position.h"

int attacked_by_white(int sq);
int attacked_by_black(int sq);
// 1 if a piece of the colour opposite to k attacks sq.
int attacked(int k, int sq);
int incheck(int k);

// Whether the move just made leaves the mover's king attacked, for a node not in
// check: a king move onto an attacked cell, or a piece leaving the line between its
// king and an enemy slider.
inline bool leaves_king_attacked(const Move& m) {
    const int me = stm ^ 1;
    // En passant empties a second cell, which may open a line as well.
    if ((m.piece & 14) == BKING || m.type == MT_EN_PASSANT) return incheck(me);
    const int k = kingsq[me];
    const int step = ray_step[k - m.from];
    if (step == 0) return false;
    int c = k + step;
    while (board[c] == EMPTY) c += step;
    const int code = board[c];
    if ((code & 7) == 0 || (code & 1) == me) return false;
    const int kind = code & 14;
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    return kind == BQUEEN || (kind == BBISHOP && diagonal) || (kind == BROOK && !diagonal);
}
