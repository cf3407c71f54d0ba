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

// A piece of the side not to move.
static inline bool is_enemy(int code) { return (code & 7) != 0 && (code & 1) != stm; }

// Appends one move through genp.
static inline void append(int type, int from, int to, int piece, int score) {
    Move* m = genp++;
    m->type = static_cast<uint8_t>(type);
    m->from = static_cast<uint8_t>(from);
    m->to = static_cast<uint8_t>(to);
    m->piece = static_cast<uint8_t>(piece);
    m->score = score;
}

// A capture that would take the king shows that the side not to move is in check.
static inline void note_victim(int victim) {
    if ((victim & 14) == BKING) king_capture = 1;
}

// Appends the capture of `to` by the piece on `from` (not a king, not a promotion).
static void append_capture(int from, int to, int piece) {
    int victim = board[to];
    int gain = pst[piece][to] - pst[piece][from];
    int score;
    if (piece_value[victim] < piece_value[piece]) {
        int s = see(to, from);
        score = (s >= 0 ? CAPTURE_BASE : LOSING_CAPTURE_BASE) + s + gain;
    } else {
        score = CAPTURE_BASE - attacker_deduction[piece] + capture_value[victim] + gain;
    }
    note_victim(victim);
    append(MT_CAPTURE, from, to, piece, score);
}

// A pawn's captures (queen promotion on the last rank), en passant and push to queen.
static void pawn_captures(int f, int pawn, int forward, int first_side, int second_side,
                          bool promotes) {
    const int queen = BQUEEN + (pawn & 1);
    for (int side : {first_side, second_side}) {
        int t = f + side;
        int victim = board[t];
        if (!is_enemy(victim)) continue;
        note_victim(victim);
        if (promotes)
            append(MT_PROMOTION, f, t, queen, PROMOTION_SCORE + capture_value[victim]);
        else
            append(MT_CAPTURE, f, t, pawn,
                   CAPTURE_BASE + capture_value[victim] + pst[pawn][t] - pst[pawn][f]);
    }
    if (ep && (ep == f + first_side || ep == f + second_side))
        append(MT_EN_PASSANT, f, ep, pawn, EN_PASSANT_SCORE + pst[pawn][ep] - pst[pawn][f]);
    if (promotes && board[f + forward] == EMPTY)
        append(MT_PROMOTION, f, f + forward, queen, PROMOTION_SCORE);
}

// A knight's captures.
static void knight_captures(int f, int piece) {
    for (int o : knight_offsets)
        if (is_enemy(board[f + o])) append_capture(f, f + o, piece);
}

// Captures of a slider along the directions first..last of king_offsets.
static void slider_captures(int f, int piece, int first, int last) {
    for (int d = first; d < last; d++) {
        int step = king_offsets[d];
        int t = f + step;
        while (board[t] == EMPTY) t += step;
        if (is_enemy(board[t])) append_capture(f, t, piece);
    }
}

// Appends the king's captures on k and the castling moves whose squares are safe.
void gen_king_captures(int k) {
    const int king = board[k];
    for (int o : king_offsets) {
        int t = k + o;
        int victim = board[t];
        if (!is_enemy(victim)) continue;
        note_victim(victim);
        append(MT_KING_CAPTURE, k, t, king,
               CAPTURE_BASE - attacker_deduction[king] + capture_value[victim] + pst[king][t] -
                   pst[king][k]);
    }
    if (castle == 0) return;
    // The home row of the side to move: rank 1 for White, rank 8 for Black.
    const int row = stm == WHITE ? A1 : A8;
    const int b = row + 1, c = row + 2, d = row + 3, e = row + 4, f = row + 5, g = row + 6;
    const bool king_side = (castle & (stm == WHITE ? CASTLE_WK : CASTLE_BK)) && board[f] == EMPTY &&
                           board[g] == EMPTY;
    const bool queen_side = (castle & (stm == WHITE ? CASTLE_WQ : CASTLE_BQ)) && board[b] == EMPTY &&
                            board[c] == EMPTY && board[d] == EMPTY;
    // The king's own square is tested too: this generator does not know the check bit.
    if ((!king_side && !queen_side) || attacked(stm, e)) return;
    if (king_side && !attacked(stm, f) && !attacked(stm, g))
        append(MT_CASTLE_KING, e, g, king, CASTLE_KING_SIDE_SCORE);
    if (queen_side && !attacked(stm, c) && !attacked(stm, d))
        append(MT_CASTLE_QUEEN, e, c, king, CASTLE_QUEEN_SIDE_SCORE);
}

// Fills the current ply's list with the quiescence moves of the side to move; stops
// early and sets king_capture when the enemy king can be taken.
void genc() {
    king_capture = 0;
    genp = listend[ply - 1];
    for (int slot = 0; slot < 16 && !king_capture; slot++) {
        int f = piecelist[stm][slot];
        if (f == 0) continue;
        int code = board[f];
        if (code > 15) {
            std::printf("error in genc()");
            continue;
        }
        if ((code & 1) != stm) continue;
        switch (code) {
        case WPAWN: pawn_captures(f, code, -16, -15, -17, rank_of(f) == 7); break;
        case BPAWN: pawn_captures(f, code, 16, 15, 17, rank_of(f) == 2); break;
        case WKNIGHT: case BKNIGHT: knight_captures(f, code); break;
        case WKING: case BKING: gen_king_captures(f); break;
        case WBISHOP: case BBISHOP: slider_captures(f, code, 0, 4); break;
        case WROOK: case BROOK: slider_captures(f, code, 4, 8); break;
        case WQUEEN: case BQUEEN: slider_captures(f, code, 0, 8); break;
        default: break;
        }
    }
    listend[ply] = genp;
}
