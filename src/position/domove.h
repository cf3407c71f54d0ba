// Making and unmaking moves on the global position.
#pragma once

#include "position/position.h"

void domove(const Move& m);
void unmove();

// The key domove(m) will give, computed without making the move, so that the child's
// table entries can be fetched ahead of time.
inline uint64_t key_after(const Move& m) {
    const int from = m.from, to = m.to;
    uint64_t key = hashkey ^ zobrist[board[from]][from] ^ zobrist[m.piece][to] ^ zobrist[board[to]][to];
    int rights = castle ? castle & castle_mask[from] & castle_mask[to] : 0;
    int new_ep = 0;
    // Only en passant, castling and the double step touch more than the two cells.
    if (m.type >= MT_EN_PASSANT && m.type <= MT_DOUBLE_STEP) {
        switch (m.type) {
        case MT_DOUBLE_STEP: {
            const int enemy_pawn = BPAWN + (stm ^ 1);
            if (board[to - 1] == enemy_pawn || board[to + 1] == enemy_pawn) new_ep = (from + to) / 2;
            break;
        }
        case MT_EN_PASSANT: {
            const int x = stm == WHITE ? ep + 16 : ep - 16;
            key ^= zobrist[board[x]][x];
            break;
        }
        default: {  // castling
            const int rook = BROOK + stm;
            const int rook_from = m.type == MT_CASTLE_KING ? to + 1 : to - 2;
            const int rook_to = m.type == MT_CASTLE_KING ? to - 1 : to + 1;
            key ^= zobrist[rook][rook_from] ^ zobrist[rook][rook_to];
            rights = castle & (stm == WHITE ? CASTLE_BK | CASTLE_BQ : CASTLE_WK | CASTLE_WQ);
            break;
        }
        }
    }
    // Most moves keep the rights and leave no en-passant square before or after.
    if (rights != castle || new_ep != ep)
        key ^= zobrist[OFFBOARD][ep] ^ zobrist[OFFBOARD][new_ep] ^ zobrist[9][64 + castle] ^ zobrist[9][64 + rights];
    return ~key;
}

// The part of the key that the children of moves changing only their two cells share:
// the key without its rights' and en-passant keys, as every such move clears the square.
inline uint64_t two_cell_base() {
    return hashkey ^ zobrist[OFFBOARD][ep] ^ zobrist[OFFBOARD][0] ^ zobrist[9][64 + castle];
}

// key_after of a move that changes only its two cells (a capture, a promotion, a plain
// move), from two_cell_base(); without key_after's branches, which the mixed moves of
// a list mispredict.
inline uint64_t two_cell_key(const Move& m, uint64_t base) {
    const int from = m.from, to = m.to;
    const int rights = castle & castle_mask[from] & castle_mask[to];
    return ~(base ^ zobrist[board[from]][from] ^ zobrist[m.piece][to] ^ zobrist[board[to]][to] ^
             zobrist[9][64 + rights]);
}

// key_after of any move of a list, with two_cell_base() computed once for the list.
inline uint64_t list_child_key(const Move& m, uint64_t base) {
    // En passant, castling and the double step touch more than two cells.
    const bool more_cells = static_cast<unsigned>(m.type - MT_EN_PASSANT) <= MT_DOUBLE_STEP - MT_EN_PASSANT;
    return more_cells ? key_after(m) : two_cell_key(m, base);
}
