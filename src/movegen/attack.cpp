#include "movegen/attack.h"

#include "eval/geometry.h"
#include "position/position.h"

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
    if (piececount[BKNIGHT + C])
        for (int o : knight_offsets)
            if (board[sq + o] == BKNIGHT + C) return 1;
    if (piececount[BBISHOP + C] || piececount[BQUEEN + C])
        for (int i = 0; i < 4; i++) {
            int code = first_piece(sq, king_offsets[i]);
            if (code == BBISHOP + C || code == BQUEEN + C) return 1;
        }
    if (piececount[BROOK + C] || piececount[BQUEEN + C])
        for (int i = 4; i < 8; i++) {
            int code = first_piece(sq, king_offsets[i]);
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
    if (piececount[BKNIGHT + them]) {
        const int knight = BKNIGHT + them;
        for (int o : knight_offsets)
            if (board[sq + o] == knight) return 1;
    }
    const int diag = BBISHOP + them;  // (code & 11) of a diagonal mover of that colour
    if (piececount[BBISHOP + them] || piececount[BQUEEN + them])
        for (int i = 0; i < 4; i++)
            if ((first_piece(sq, king_offsets[i]) & 11) == diag) return 1;
    const int orth = BROOK + them;  // (code & 13) of an orthogonal mover of that colour
    if (piececount[BROOK + them] || piececount[BQUEEN + them])
        for (int i = 4; i < 8; i++)
            if ((first_piece(sq, king_offsets[i]) & 13) == orth) return 1;
    return distance[sq - kingsq[them]] == 1;
}

// 1 if the king of colour k is attacked.
int incheck(int k) {
    return k == BLACK ? attacked_by_white(kingsq[BLACK]) : attacked_by_black(kingsq[WHITE]);
}
