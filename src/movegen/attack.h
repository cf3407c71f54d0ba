// Whether a square is attacked by one colour; whether a king is in check.
#pragma once

#include "position/position.h"

// By 64-square index, the squares a knight jumps to, those a king steps to, those along
// each direction of king_offsets up to the edge (and their number), and the four
// diagonal and the four straight rays together.
struct AttackMasks {
    uint64_t knight[64];
    uint64_t king[64];
    uint64_t ray[8][64];
    uint64_t diagonal_lines[64];
    uint64_t straight_lines[64];
    uint8_t ray_length[8][64];
};
extern const AttackMasks attack_masks;

// Whether a piece from `pieces` stands on the line from cell sq along direction i;
// only then can a walk that way find one.
inline bool ray_holds(int i, int sq, uint64_t pieces) {
    return (attack_masks.ray[i][cell_to_sq64(sq)] & pieces) != 0;
}
inline uint64_t diagonal_movers(int colour) { return piece_bb[BBISHOP + colour] | piece_bb[BQUEEN + colour]; }
inline uint64_t straight_movers(int colour) { return piece_bb[BROOK + colour] | piece_bb[BQUEEN + colour]; }
// The 64-square bits of every piece of one colour.
inline uint64_t colour_pieces(int colour) {
    return piece_bb[BPAWN + colour] | piece_bb[BKNIGHT + colour] | piece_bb[BKING + colour] |
           diagonal_movers(colour) | piece_bb[BROOK + colour];
}

// The number of bits set, by adding neighbouring counts (the build does not assume a
// population-count instruction).
inline int count_bits(uint64_t b) {
    b -= (b >> 1) & 0x5555555555555555ull;
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((b * 0x0101010101010101ull) >> 56);
}

// Whether direction i of king_offsets runs towards higher 64-square numbers (+15, +17,
// +1, +16), so that the nearest piece along it is the lowest bit.
constexpr bool ray_ascends(int i) { return ((0x6C >> i) & 1) != 0; }

// The 64-square number of the piece of `occupied` nearest to sq64 along direction i;
// the ray must hold one.
inline int nearest_on_ray(int i, int sq64, uint64_t occupied) {
    const uint64_t b = attack_masks.ray[i][sq64] & occupied;
    return ray_ascends(i) ? __builtin_ctzll(b) : 63 - __builtin_clzll(b);
}

int attacked_by_white(int sq);
int attacked_by_black(int sq);
// 1 if a piece of the colour opposite to k attacks sq.
int attacked(int k, int sq);
int incheck(int k);
// The 64-square bits where a move of a piece other than the king (en passant aside)
// can end a check on the king of colour k: the checker's cell and, for a slider, the
// cells between. 0 in double check, where only the king can move.
uint64_t evasion_targets(int k);

// Whether a board value (0 to 15) is a piece of the colour opposite to `us`, by one bit
// of a mask of codes instead of the two tests that mispredict on the cells moves reach.
inline bool is_enemy(int code, int us) {
    constexpr unsigned black_codes = 1u << BPAWN | 1u << BKNIGHT | 1u << BKING | 1u << BBISHOP | 1u << BROOK |
                                     1u << BQUEEN;  // a white code is one above each
    return ((black_codes << (us ^ 1)) >> code) & 1;
}

// Whether code is a piece of that colour that moves along the line of step.
inline bool slides_along(int code, int colour, int step) {
    if ((code & 1) != colour) return false;
    const int kind = code & 14;
    const bool diagonal = step == 15 || step == -15 || step == 17 || step == -17;
    return kind == BQUEEN || (kind == BBISHOP && diagonal) || (kind == BROOK && !diagonal);
}

// For a move of a piece other than the king, not en passant, not yet made, from a
// position not in check: whether it would leave the mover's king attacked, by leaving
// the line between the king and an enemy slider.
inline bool would_expose_king(const Move& m) {
    const int k = kingsq[stm];
    const int step = ray_step[k - m.from];
    if (step == 0) return false;
    int c = k + step;
    for (;; c += step) {
        if (c == m.to) return false;
        if (c != m.from && board[c] != EMPTY) break;
    }
    return slides_along(board[c], stm ^ 1, step);
}

// For a move that may end the check on the side to move's king (a king move, a move onto
// evasion_targets, en passant), not yet made: whether it would leave that king attacked.
// Only en passant is made and unmade to tell.
bool evasion_exposes_king(const Move& m);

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
    return slides_along(board[c], me ^ 1, step);
}
