// Pseudo-legal move generation with ordering scores.
#pragma once

#include "position/position.h"

extern Move* genp;

// Writes one move at p; returns the place of the next.
inline Move* add_move(Move* p, int type, int from, int to, int piece, int score) {
    p->type = static_cast<uint8_t>(type);
    p->from = static_cast<uint8_t>(from);
    p->to = static_cast<uint8_t>(to);
    p->piece = static_cast<uint8_t>(piece);
    p->score = score;
    return p + 1;
}

// Fills the list of the current ply; bit 0 of undo_top->flags must tell whether
// the side to move is in check (castling depends on it).
void gen();
// Appends every pseudo-legal move of the side to move from p on, in piece-list
// order as gen does; returns the end.
Move* gen_all(Move* p);
// In check (bit 0 of undo_top->flags set): appends from p on the legal moves of the
// side to move, in the order gen_all's list takes when each illegal move in it is
// replaced by the list's last one; returns the end. Only the moves that may end the
// check are generated; the others are counted, for their places.
Move* gen_evasions(Move* p);
// Its two halves: the candidates (every king move, the other moves that may end the
// check) from p on, returning their end; then the legal ones among them, in place.
Move* gen_evasion_candidates(Move* p);
Move* keep_legal_evasions(Move* p, const Move* end);
// 1 if the move is among the pseudo-legal moves of the piece on its from cell.
int valid_move(const Move& m);
