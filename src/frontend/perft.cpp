#include "frontend/perft.h"

#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"
#include "search/search.h"

// 1 if the move just made left the mover's king safe.
static inline int legal_after(const Move& m, int mover, bool was_in_check) {
    if (was_in_check) return !attacked(mover, kingsq[mover]);
    return !leaves_king_attacked(m);
}

// Whether the move, not yet made, keeps the mover's king safe; for a position not in
// check and a move that neither castles nor takes en passant.
static inline bool legal_unmade(const Move& m) {
    if ((m.piece & 14) != BKING) return !would_expose_king(m);
    // The king is lifted off, so that it does not shield its new cell from a slider.
    board[m.from] = EMPTY;
    const bool attacked_there = attacked(stm, m.to);
    board[m.from] = m.piece;
    return !attacked_there;
}

// Number of legal move paths of length depth from the current position.
// The search's node counter wraps rather than overflows on deep counts.
static inline void count_nodes(uint64_t n) {
    nodes = static_cast<int>(static_cast<uint32_t>(nodes) + static_cast<uint32_t>(n));
}

uint64_t perft(int depth) {
    count_nodes(1);
    if (depth <= 0) return 1;
    const bool in_check = incheck(stm);
    undo_top->flags = in_check ? FLAG_IN_CHECK : 0;
    gen();
    const int mover = stm;
    uint64_t sum = 0;
    if (depth == 1) {
        // The leaves are counted here rather than by one call each, most without
        // making the move.
        for (Move* m = listend[ply - 1]; m < listend[ply]; m++) {
            const Move move = *m;
            if (!in_check && move.type != MT_EN_PASSANT && move.type != MT_CASTLE_KING &&
                move.type != MT_CASTLE_QUEEN) {
                sum += legal_unmade(move);
                continue;
            }
            domove(move);
            sum += legal_after(move, mover, in_check);
            unmove();
        }
        count_nodes(sum);
        return sum;
    }
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++) {
        const Move move = *m;
        domove(move);
        if (legal_after(move, mover, in_check)) sum += perft(depth - 1);
        unmove();
    }
    return sum;
}
