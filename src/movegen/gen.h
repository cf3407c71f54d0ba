// Pseudo-legal move generation with ordering scores.
#pragma once

#include <cstddef>
#include <cstring>

#include "position/position.h"

extern Move* genp;

// Writes one move at p as a single 8-byte store, the move word in the low half and the
// score in the high half; returns the place of the next. The picker reads whole entries
// right after generation, and a read spanning several smaller stores waits for them all.
static_assert(sizeof(Move) == 8 && offsetof(Move, score) == 4, "a list entry is the move word and the score");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low half of a word comes first in memory");
inline uint64_t move_entry(int type, int from, int to, int piece, int score) {
    const uint32_t word = static_cast<uint32_t>(type) | static_cast<uint32_t>(from) << 8 |
                          static_cast<uint32_t>(to) << 16 | static_cast<uint32_t>(piece) << 24;
    return uint64_t{word} | uint64_t{static_cast<uint32_t>(score)} << 32;
}
inline Move* put_entry(Move* p, uint64_t entry) {
    std::memcpy(p, &entry, sizeof entry);
    return p + 1;
}
inline Move* add_move(Move* p, int type, int from, int to, int piece, int score) {
    return put_entry(p, move_entry(type, from, to, piece, score));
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
