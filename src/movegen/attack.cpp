#include "movegen/attack.h"

#include <initializer_list>

#include "eval/geometry.h"
#include "position/domove.h"
#include "position/position.h"

// knight_offsets and king_offsets as constants, so that the loops over the directions
// unroll with fixed steps.
static constexpr int knight_steps[8] = {-33, -31, -14, 18, 33, 31, 14, -18};
static constexpr int steps[8] = {-17, -15, 17, 15, -16, 1, 16, -1};

static constexpr AttackMasks make_attack_masks() {
    AttackMasks m{};
    for (int sq = 0; sq < 64; sq++) {
        const int cell = sq64_to_cell(sq);
        for (int o : knight_steps)
            if (is_square(cell + o)) m.knight[sq] |= uint64_t{1} << cell_to_sq64(cell + o);
        for (int i = 0; i < 8; i++)
            if (is_square(cell + steps[i])) m.king[sq] |= uint64_t{1} << cell_to_sq64(cell + steps[i]);
        for (int i = 0; i < 8; i++)
            for (int c = cell + steps[i]; is_square(c); c += steps[i]) {
                m.ray[i][sq] |= uint64_t{1} << cell_to_sq64(c);
                m.ray_length[i][sq]++;
            }
        for (int i = 0; i < 4; i++) {
            m.diagonal_lines[sq] |= m.ray[i][sq];
            m.straight_lines[sq] |= m.ray[i + 4][sq];
        }
    }
    return m;
}

const AttackMasks attack_masks = make_attack_masks();

// Walks from sq along step to the first non-empty cell and returns its code.
static inline int first_piece(int sq, int step) {
    int t = sq + step;
    while (board[t] == EMPTY) t += step;
    return board[t];
}

// 1 if a piece of colour C attacks sq: king, pawns, knights, diagonal and orthogonal sliders.
template <int C>
static inline int attacked_by(int sq) {
    constexpr int pawn_dir = C == WHITE ? 16 : -16;  // pawns capture towards the far side
    if (distance[sq - kingsq[C]] == 1) return 1;
    if (board[sq + pawn_dir - 1] == BPAWN + C || board[sq + pawn_dir + 1] == BPAWN + C) return 1;
    if (attack_masks.knight[cell_to_sq64(sq)] & piece_bb[BKNIGHT + C]) return 1;
    const uint64_t diagonal = diagonal_movers(C), straight = straight_movers(C);
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++)
        if (ray_holds(i, sq, diagonal)) {
            int code = first_piece(sq, steps[i]);
            if (code == BBISHOP + C || code == BQUEEN + C) return 1;
        }
#pragma GCC unroll 4
    for (int i = 4; i < 8; i++)
        if (ray_holds(i, sq, straight)) {
            int code = first_piece(sq, steps[i]);
            if (code == BROOK + C || code == BQUEEN + C) return 1;
        }
    return 0;
}

int attacked_by_black(int sq) { return attacked_by<BLACK>(sq); }
int attacked_by_white(int sq) { return attacked_by<WHITE>(sq); }

// 1 if a piece of the colour opposite to k attacks sq; one routine for both colours.
int attacked(int k, int sq) {
    const int them = k ^ 1;
    const int pawn = BPAWN + them;
    const int pawn_dir = them == WHITE ? 16 : -16;
    if (board[sq + pawn_dir - 1] == pawn || board[sq + pawn_dir + 1] == pawn) return 1;
    if (attack_masks.knight[cell_to_sq64(sq)] & piece_bb[BKNIGHT + them]) return 1;
    const uint64_t diagonal = diagonal_movers(them), straight = straight_movers(them);
    const int diag = BBISHOP + them;  // (code & 11) of a diagonal mover of that colour
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++)
        if (ray_holds(i, sq, diagonal) && (first_piece(sq, steps[i]) & 11) == diag) return 1;
    const int orth = BROOK + them;  // (code & 13) of an orthogonal mover of that colour
#pragma GCC unroll 4
    for (int i = 4; i < 8; i++)
        if (ray_holds(i, sq, straight) && (first_piece(sq, steps[i]) & 13) == orth) return 1;
    return distance[sq - kingsq[them]] == 1;
}

uint64_t evasion_targets(int k) {
    const int them = k ^ 1, king = kingsq[k];
    const int pawn_dir = them == WHITE ? 16 : -16;
    uint64_t targets = 0;
    int checkers = 0;
    for (int c : {king + pawn_dir - 1, king + pawn_dir + 1})
        if (board[c] == BPAWN + them) {
            targets |= cell_bit(c);
            checkers++;
        }
    if (attack_masks.knight[cell_to_sq64(king)] & piece_bb[BKNIGHT + them])
        for (int o : knight_steps)
            if (board[king + o] == BKNIGHT + them) {
                targets |= cell_bit(king + o);
                checkers++;
            }
    const uint64_t diagonal = diagonal_movers(them), straight = straight_movers(them);
#pragma GCC unroll 8
    for (int i = 0; i < 8; i++) {
        if (!ray_holds(i, king, i < 4 ? diagonal : straight)) continue;
        const int step = steps[i];
        uint64_t line = 0;
        int t = king + step;
        for (; board[t] == EMPTY; t += step) line |= cell_bit(t);
        const int code = board[t];
        if (code == BQUEEN + them || code == (i < 4 ? BBISHOP : BROOK) + them) {
            targets |= line | cell_bit(t);
            checkers++;
        }
    }
    return checkers > 1 ? 0 : targets;
}

// 1 if the king of colour k is attacked.
int incheck(int k) {
    return k == BLACK ? attacked_by_white(kingsq[BLACK]) : attacked_by_black(kingsq[WHITE]);
}

bool evasion_exposes_king(const Move& m) {
    const int me = stm;
    if ((m.piece & 14) == BKING) {
        // The king is lifted off, so that a slider's line through its cell counts.
        board[m.from] = EMPTY;
        const int hit = attacked(me, m.to);
        board[m.from] = BKING + me;
        return hit;
    }
    if (m.type == MT_EN_PASSANT) {
        domove(m);
        const int hit = incheck(me);
        unmove();
        return hit;
    }
    // The move ends the one check, so only a line through its from cell can open onto
    // the king. A piece behind the checker on the checker's line can only take it, and
    // the walk from the king then stops at the move's target first.
    return would_expose_king(m);
}
