// Capture generator of the quiescence search: captures, queen promotions,
// en passant and castling, with the ordering scores of the full generator.
#include "movegen/genc.h"

#include <cstdio>
#include <initializer_list>

#include "eval/geometry.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "movegen/see.h"
#include "position/position.h"

// Base of a capture that wins or keeps material.
constexpr int CAPTURE_BASE = 7000000;
// Base of a capture that loses material by static exchange.
constexpr int LOSING_CAPTURE_BASE = 5100000;
// En passant ranks just above the best capture of a pawn by a pawn.
constexpr int EN_PASSANT_SCORE = 7000100;
constexpr int PROMOTION_SCORE = 6900000;
constexpr int CASTLE_KING_SIDE_SCORE = 5100000;
constexpr int CASTLE_QUEEN_SIDE_SCORE = 5099999;

// What a capture loses against a pawn capture of the same victim, by the mover's code:
// the least valuable attacker goes first.
constexpr int attacker_deduction[16] = {
    0, 0,       // empty
    0, 0,       // pawn
    25, 25,     // knight
    125, 125,   // king
    0, 0,       // off board
    50, 50,     // bishop
    75, 75,     // rook
    100, 100};  // queen

int king_capture;

// A capture that would take the king shows that the side not to move is in check.
static inline void note_victim(int victim) {
    if ((victim & 14) == BKING) king_capture = 1;
}

// Appends the capture of `to` by `piece` of colour C on `from` (not a king, not a
// promotion); `occupied` holds every piece.
template <int C>
static inline Move* append_capture(Move* p, int from, int to, int piece, uint64_t occupied) {
    const int victim = board[to];
    const int gain = pst[piece][to] - pst[piece][from];
    int score;
    if (piece_value[victim] < piece_value[piece]) {
        const int s = see(to, from, occupied);
        score = (s >= 0 ? CAPTURE_BASE : LOSING_CAPTURE_BASE) + s + gain;
    } else {
        score = CAPTURE_BASE - attacker_deduction[piece] + capture_value[victim] + gain;
    }
    note_victim(victim);
    return add_move(p, MT_CAPTURE, from, to, piece, score);
}

// A pawn's captures (queen promotion on the last rank), en passant and push to queen.
template <int C>
static inline Move* pawn_captures(Move* p, int f) {
    constexpr int pawn = BPAWN + C, queen = BQUEEN + C;
    constexpr int forward = C == WHITE ? -16 : 16;
    constexpr int first_side = C == WHITE ? -15 : 15, second_side = C == WHITE ? -17 : 17;
    const bool promotes = C == WHITE ? f < 88 : f > 159;  // on the seventh rank of its side
    for (int side : {first_side, second_side}) {
        const int t = f + side;
        const int victim = board[t];
        if (!is_enemy(victim, C)) continue;
        note_victim(victim);
        if (promotes)
            p = add_move(p, MT_PROMOTION, f, t, queen, PROMOTION_SCORE + capture_value[victim]);
        else
            p = add_move(p, MT_CAPTURE, f, t, pawn,
                         CAPTURE_BASE + capture_value[victim] + pst[pawn][t] - pst[pawn][f]);
    }
    if (ep && (ep == f + first_side || ep == f + second_side))
        p = add_move(p, MT_EN_PASSANT, f, ep, pawn, EN_PASSANT_SCORE + pst[pawn][ep] - pst[pawn][f]);
    if (promotes && board[f + forward] == EMPTY)
        p = add_move(p, MT_PROMOTION, f, f + forward, queen, PROMOTION_SCORE);
    return p;
}

// The pawns of colour C that have something to do here: a capture (or a capture to
// queen), a push to queen, or, when there is an en-passant square, any pawn.
template <int C>
static inline uint64_t busy_pawns(uint64_t enemies) {
    constexpr uint64_t file_a = 0x0101010101010101ull, file_h = file_a << 7;
    const uint64_t pawns = piece_bb[BPAWN + C];
    if (ep) return pawns;
    // Bit 0 is a8: a white pawn takes towards a lower number, 9 to the left and 7 to
    // the right, a black one towards a higher number.
    const uint64_t takers = C == WHITE ? ((enemies & ~file_h) << 9) | ((enemies & ~file_a) << 7)
                                       : ((enemies & ~file_a) >> 9) | ((enemies & ~file_h) >> 7);
    constexpr uint64_t seventh = C == WHITE ? 0xFFull << 8 : 0xFFull << 48;
    return pawns & (takers | seventh);
}

// A knight's captures; the jump mask tells at once when it has none.
template <int C>
static inline Move* knight_captures(Move* p, int f, uint64_t enemies, uint64_t occupied) {
    if (!(attack_masks.knight[cell_to_sq64(f)] & enemies)) return p;
    for (int o : knight_offsets)
        if (is_enemy(board[f + o], C)) p = append_capture<C>(p, f, f + o, BKNIGHT + C, occupied);
    return p;
}

// Captures of a slider along the directions first..last of king_offsets: the nearest
// piece on each ray that holds an enemy, when that piece is one.
template <int C>
static inline Move* slider_captures(Move* p, int f, int piece, int first, int last, uint64_t enemies,
                                    uint64_t occupied) {
    const int sq = cell_to_sq64(f);
    // Unrolled, so that each direction's scan uses its own bit search.
#pragma GCC unroll 8
    for (int d = first; d < last; d++) {
        // The nearest piece, or for an empty ray a square off it (the corner where the
        // scan stops), found without a branch on whether the ray holds one.
        const uint64_t ray = attack_masks.ray[d][sq];
        const uint64_t on_ray = ray & occupied;
        const int n = ray_ascends(d) ? __builtin_ctzll(on_ray | uint64_t{1} << 63) : 63 - __builtin_clzll(on_ray | 1);
        if ((ray & enemies) >> n & 1) p = append_capture<C>(p, f, sq64_to_cell(n), piece, occupied);
    }
    return p;
}

// The king's captures from k, in king_offsets order.
template <int C>
static inline Move* king_steps(Move* p, int k) {
    constexpr int king = BKING + C;
    for (int o : king_offsets) {
        const int t = k + o;
        const int victim = board[t];
        if (!is_enemy(victim, C)) continue;
        note_victim(victim);
        p = add_move(p, MT_KING_CAPTURE, k, t, king,
                     CAPTURE_BASE - attacker_deduction[king] + capture_value[victim] + pst[king][t] - pst[king][k]);
    }
    return p;
}

// The king's captures from k and the castling moves whose squares are safe; the step
// mask tells at once when the king has no capture.
template <int C>
static Move* king_captures(Move* p, int k, uint64_t enemies) {
    constexpr int king = BKING + C;
    if (attack_masks.king[cell_to_sq64(k)] & enemies) p = king_steps<C>(p, k);
    if (castle == 0) return p;
    // The home row of the side to move: rank 1 for White, rank 8 for Black.
    constexpr int row = C == WHITE ? A1 : A8;
    constexpr int b = row + 1, c = row + 2, d = row + 3, e = row + 4, f = row + 5, g = row + 6;
    const bool king_side = (castle & (C == WHITE ? CASTLE_WK : CASTLE_BK)) && board[f] == EMPTY && board[g] == EMPTY;
    const bool queen_side = (castle & (C == WHITE ? CASTLE_WQ : CASTLE_BQ)) && board[b] == EMPTY &&
                            board[c] == EMPTY && board[d] == EMPTY;
    // The king's own square is tested too: this generator does not know the check bit.
    if ((!king_side && !queen_side) || attacked(C, e)) return p;
    if (king_side && !attacked(C, f) && !attacked(C, g))
        p = add_move(p, MT_CASTLE_KING, e, g, king, CASTLE_KING_SIDE_SCORE);
    if (queen_side && !attacked(C, c) && !attacked(C, d))
        p = add_move(p, MT_CASTLE_QUEEN, e, c, king, CASTLE_QUEEN_SIDE_SCORE);
    return p;
}

// Appends the king's captures on k and the castling moves whose squares are safe.
void gen_king_captures(int k) {
    genp = stm == WHITE ? king_captures<WHITE>(genp, k, colour_pieces(BLACK))
                        : king_captures<BLACK>(genp, k, colour_pieces(WHITE));
}

// The quiescence moves of colour C from p on, in piece-list order; returns the end.
template <int C>
static Move* genc_side(Move* p) {
    const uint64_t enemies = colour_pieces(C ^ 1);
    const uint64_t occupied = enemies | colour_pieces(C);
    // The slots of the pieces that may have a move, the busy pawns and all the others,
    // so that the loop visits neither empty slots nor idle pawns.
    uint32_t slots = 0;
    for (uint64_t b = busy_pawns<C>(enemies) | (colour_pieces(C) & ~piece_bb[BPAWN + C]); b; b &= b - 1)
        slots |= 1u << pslot[sq64_to_cell(__builtin_ctzll(b))];
    for (; slots && !king_capture; slots &= slots - 1) {
        const int f = piecelist[C][__builtin_ctz(slots)];
        const int code = board[f];
        if (code > 15) {
            std::printf("error in genc()");
            continue;
        }
        switch (code - C) {
        case BPAWN: p = pawn_captures<C>(p, f); break;
        case BKNIGHT: p = knight_captures<C>(p, f, enemies, occupied); break;
        case BKING: p = king_captures<C>(p, f, enemies); break;
        case BBISHOP: p = slider_captures<C>(p, f, code, 0, 4, enemies, occupied); break;
        case BROOK: p = slider_captures<C>(p, f, code, 4, 8, enemies, occupied); break;
        case BQUEEN: p = slider_captures<C>(p, f, code, 0, 8, enemies, occupied); break;
        default: break;  // a code of the other colour adds nothing
        }
    }
    return p;
}

// Fills the current ply's list with the quiescence moves of the side to move; stops
// early and sets king_capture when the enemy king can be taken.
void genc() {
    king_capture = 0;
    Move* start = listend[ply - 1];
    genp = stm == WHITE ? genc_side<WHITE>(start) : genc_side<BLACK>(start);
    listend[ply] = genp;
}
