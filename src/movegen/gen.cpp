#include "movegen/gen.h"

#include <cstdio>
#include <initializer_list>

#include "eval/geometry.h"
#include "movegen/attack.h"
#include "movegen/see.h"

// Ordering score bases.
constexpr int CAPTURE_BASE = 7000000;       // captures that do not lose material
constexpr int LOSING_CAPTURE_BASE = 5100000; // captures that lose by exchange
constexpr int EP_SCORE = 7000100;
constexpr int PROMO_QUEEN = 6900000;
constexpr int PROMO_ROOK = 6899990;
constexpr int PROMO_BISHOP = 6899985;
constexpr int PROMO_KNIGHT = 6899995;
constexpr int CASTLE_KING_SCORE = 5100000;
constexpr int CASTLE_QUEEN_SCORE = 5099999;
constexpr int KING_CAPTURE_BASE = 6999875;
constexpr int SCRATCH_SIZE = 32;

Move* genp;
static Move scratch[SCRATCH_SIZE];

// Capture score deduction by the mover's kind, so that cheaper attackers come first.
static constexpr int mover_deduction[16] = {0, 0, 0, 0, 25, 25, 125, 125, 0, 0, 50, 50, 75, 75, 100, 100};

static inline int delta_pst(int piece, int from, int to) { return pst[piece][to] - pst[piece][from]; }

// A plain move's list entry is the sum of a part shared by the piece's moves and a part
// of its destination, which saves building each entry from its fields. The head holds
// minus the from cell's table value in its high half; adding the destination's value
// there leaves the score, wrapping within the high half, as the low half never carries.
static inline uint64_t quiet_head(int type, int from, int piece, int from_pst) {
    return move_entry(type, from, 0, piece, -from_pst);
}
static inline uint64_t to_part(int to, int to_pst) {
    return static_cast<uint64_t>(to) << 16 | static_cast<uint64_t>(static_cast<int64_t>(to_pst)) << 32;
}

// Score of a capture by a pawn, knight, bishop, rook or queen.
static inline int capture_score(int piece, int victim, int from, int to) {
    int dp = delta_pst(piece, from, to);
    if (piece_value[victim] < piece_value[piece]) {
        int s = see(to, from);
        return (s >= 0 ? CAPTURE_BASE : LOSING_CAPTURE_BASE) + s + dp;
    }
    return CAPTURE_BASE - mover_deduction[piece] + capture_value[victim] + dp;
}

// In check, the generators list only the moves of pieces other than the king that may
// end the check: onto `targets`, or en passant when `ep_helps`. Each listed move gets
// its place in the full list, counting the moves left out.
struct EvasionFilter {
    uint64_t targets;
    uint64_t own;       // the side's pieces
    uint64_t occupied;  // every piece
    bool ep_helps;
    int place;          // place in the full list of the next move
    const Move* first;  // start of the list
};
// The full-list place of each listed evasion, by its place in the list.
static int evasion_places[MAX_PLY_MOVES];

// Appends a move's list entry, in check only when the move may end the check; the
// entry is computed only for a move listed.
template <bool EVADE, typename Entry>
static inline Move* emit_entry(Move* p, EvasionFilter* ev, int type, int to, Entry entry) {
    if constexpr (EVADE) {
        const int place = ev->place++;
        if (!(ev->targets & cell_bit(to)) && !(type == MT_EN_PASSANT && ev->ep_helps)) return p;
        evasion_places[p - ev->first] = place;
    }
    return put_entry(p, entry());
}

// The same by the move's fields; the score is computed only for a move listed.
template <bool EVADE, typename Score>
static inline Move* emit(Move* p, EvasionFilter* ev, int type, int from, int to, int piece, Score score) {
    return emit_entry<EVADE>(p, ev, type, to, [&] { return move_entry(type, from, to, piece, score()); });
}

template <bool EVADE = false>
static inline Move* add_promotions(Move* p, int from, int to, int colour, int bonus, EvasionFilter* ev = nullptr) {
    p = emit<EVADE>(p, ev, MT_PROMOTION, from, to, BQUEEN + colour, [&] { return PROMO_QUEEN + bonus; });
    p = emit<EVADE>(p, ev, MT_PROMOTION, from, to, BROOK + colour, [&] { return PROMO_ROOK + bonus; });
    p = emit<EVADE>(p, ev, MT_PROMOTION, from, to, BBISHOP + colour, [&] { return PROMO_BISHOP + bonus; });
    return emit<EVADE>(p, ev, MT_PROMOTION, from, to, BKNIGHT + colour, [&] { return PROMO_KNIGHT + bonus; });
}

// The moves of a pawn on its seventh rank, all promotions: out of line, so that the
// frequent pawns' generator stays small enough to be inlined.
template <int C, bool EVADE>
[[gnu::noinline]] static Move* gen_promotions(Move* p, int f, EvasionFilter* ev) {
    constexpr int fwd = C == WHITE ? -16 : 16;
    for (int d : {C == WHITE ? -15 : 15, C == WHITE ? -17 : 17}) {
        const int v = board[f + d];
        if (is_enemy(v, C)) p = add_promotions<EVADE>(p, f, f + d, C, capture_value[v], ev);
    }
    if (board[f + fwd] == EMPTY) p = add_promotions<EVADE>(p, f, f + fwd, C, 0, ev);
    return p;
}

template <int C, bool EVADE = false>
static inline Move* gen_pawn(Move* p, int f, EvasionFilter* ev = nullptr) {
    constexpr int pawn = BPAWN + C;
    constexpr int fwd = C == WHITE ? -16 : 16;
    constexpr int cap1 = C == WHITE ? -15 : 15;  // white looks towards h first, black towards a
    constexpr int cap2 = C == WHITE ? -17 : 17;
    // No en-passant square lies next to a pawn's diagonal steps from there.
    if (C == WHITE ? f < 88 : f > 159) return gen_promotions<C, EVADE>(p, f, ev);
    const bool on_second = C == WHITE ? f > 159 : f < 88;
    for (int d : {cap1, cap2}) {
        int t = f + d, v = board[t];
        // capture_score of a pawn: no victim is worth less, so the exchange is never asked
        if (is_enemy(v, C))
            p = emit<EVADE>(p, ev, MT_CAPTURE, f, t, pawn,
                            [&] { return CAPTURE_BASE - mover_deduction[pawn] + capture_value[v] + delta_pst(pawn, f, t); });
    }
    if (ep && (ep == f + cap1 || ep == f + cap2))
        p = emit<EVADE>(p, ev, MT_EN_PASSANT, f, ep, pawn, [&] { return EP_SCORE + delta_pst(pawn, f, ep); });
    int t = f + fwd;
    if (board[t] != EMPTY) return p;
    if (on_second && board[t + fwd] == EMPTY) p = emit<EVADE>(p, ev, MT_DOUBLE_STEP, f, t + fwd, pawn, [] { return 0; });
    return emit<EVADE>(p, ev, MT_QUIET, f, t, pawn, [&] { return delta_pst(pawn, f, t); });
}

template <int C, bool EVADE = false>
static inline Move* gen_knight(Move* p, int f, EvasionFilter* ev = nullptr) {
    constexpr int knight = BKNIGHT + C;
    if constexpr (EVADE) {
        // A knight that reaches no target only counts its moves.
        const uint64_t jumps = attack_masks.knight[cell_to_sq64(f)];
        if (!(jumps & ev->targets)) {
            ev->place += count_bits(jumps & ~ev->own);
            return p;
        }
    }
    const int8_t* const ps = pst[knight];
    const uint64_t head = quiet_head(MT_QUIET, f, knight, ps[f]);
#pragma GCC unroll 8
    for (int o : knight_offsets) {
        int t = f + o, v = board[t];
        if (v == EMPTY) p = emit_entry<EVADE>(p, ev, MT_QUIET, t, [&] { return head + to_part(t, ps[t]); });
        else if (is_enemy(v, C))
            p = emit<EVADE>(p, ev, MT_CAPTURE, f, t, knight, [&] { return capture_score(knight, v, f, t); });
    }
    return p;
}

// The moves of a bishop, rook or queen along the directions first..last of king_offsets.
template <int C, int PIECE, int FIRST, int LAST>
static inline Move* gen_slider(Move* p, int f) {
    const int8_t* const ps = pst[PIECE];
    const uint64_t head = quiet_head(MT_QUIET, f, PIECE, ps[f]);
#pragma GCC unroll 8
    for (int i = FIRST; i < LAST; i++) {
        const int d = king_offsets[i];
        int t = f + d;
        // The head with the destination's cell, stepped along with it. The walk stays a
        // loop: peeled step by step it made the generator several times its size.
        uint64_t with_to = head + to_part(t, 0);
#pragma GCC unroll 1
        for (; board[t] == EMPTY; t += d, with_to += to_part(d, 0)) p = put_entry(p, with_to + to_part(0, ps[t]));
        if (is_enemy(board[t], C)) p = add_move(p, MT_CAPTURE, f, t, PIECE, capture_score(PIECE, board[t], f, t));
    }
    return p;
}

// In check, the moves of a slider that may end the check, found by bitboards: along
// each direction the cells up to the nearest piece are reached, those among the
// targets listed, the others only counted.
template <int PIECE, int FIRST, int LAST>
static inline Move* slider_evasions(Move* p, int f, EvasionFilter& ev) {
    const int sq = cell_to_sq64(f);
    for (int i = FIRST; i < LAST; i++) {
        const uint64_t ray = attack_masks.ray[i][sq];
        uint64_t reach = ray;
        int moves = attack_masks.ray_length[i][sq];
        if (ray & ev.occupied) {
            const int n = nearest_on_ray(i, sq, ev.occupied);
            reach &= ~attack_masks.ray[i][n];
            moves = distance[sq64_to_cell(n) - f] - static_cast<int>((ev.own >> n) & 1);
        }
        for (uint64_t hits = reach & ev.targets; hits;) {
            const int h = ray_ascends(i) ? __builtin_ctzll(hits) : 63 - __builtin_clzll(hits);
            hits &= ~(uint64_t{1} << h);
            const int t = sq64_to_cell(h);
            evasion_places[p - ev.first] = ev.place + distance[t - f] - 1;
            p = board[t] == EMPTY ? add_move(p, MT_QUIET, f, t, PIECE, delta_pst(PIECE, f, t))
                                  : add_move(p, MT_CAPTURE, f, t, PIECE, capture_score(PIECE, board[t], f, t));
        }
        ev.place += moves;
    }
    return p;
}

// The castling moves of colour C whose cells are empty and safe; out of line, as most
// nodes have no right left or are in check.
template <int C>
[[gnu::noinline]] static Move* gen_castling(Move* p) {
    if (C == WHITE) {
        if ((castle & CASTLE_WK) && board[F1] == EMPTY && board[G1] == EMPTY &&
            !attacked_by_black(F1) && !attacked_by_black(G1))
            p = add_move(p, MT_CASTLE_KING, E1, G1, WKING, CASTLE_KING_SCORE);
        if ((castle & CASTLE_WQ) && board[B1] == EMPTY && board[C1] == EMPTY && board[D1] == EMPTY &&
            !attacked_by_black(C1) && !attacked_by_black(D1))
            p = add_move(p, MT_CASTLE_QUEEN, E1, C1, WKING, CASTLE_QUEEN_SCORE);
    } else {
        if ((castle & CASTLE_BK) && board[F8] == EMPTY && board[G8] == EMPTY &&
            !attacked_by_white(F8) && !attacked_by_white(G8))
            p = add_move(p, MT_CASTLE_KING, E8, G8, BKING, CASTLE_KING_SCORE);
        if ((castle & CASTLE_BQ) && board[B8] == EMPTY && board[C8] == EMPTY && board[D8] == EMPTY &&
            !attacked_by_white(C8) && !attacked_by_white(D8))
            p = add_move(p, MT_CASTLE_QUEEN, E8, C8, BKING, CASTLE_QUEEN_SCORE);
    }
    return p;
}

template <int C>
static inline Move* gen_king(Move* p, int f) {
    constexpr int king = BKING + C;
    for (int o : king_offsets) {
        int t = f + o, v = board[t];
        if (v == EMPTY) p = add_move(p, MT_KING_QUIET, f, t, king, 0);
        else if (is_enemy(v, C))
            p = add_move(p, MT_KING_CAPTURE, f, t, king, KING_CAPTURE_BASE + capture_value[v] + delta_pst(king, f, t));
    }
    if ((undo_top->flags & FLAG_IN_CHECK) || castle == 0) return p;
    return gen_castling<C>(p);
}

// Appends the moves of the piece with `code` on f; codes of no piece of the side add nothing,
// so the dispatch alone passes over them.
// Inlined into the piece-list loop, which calls it for every piece of every node.
template <int C>
[[gnu::always_inline]] static inline Move* gen_piece(Move* p, int f, int code) {
    switch (code) {
    case BPAWN + C: return gen_pawn<C>(p, f);
    case BKNIGHT + C: return gen_knight<C>(p, f);
    case BKING + C: return gen_king<C>(p, f);
    case BBISHOP + C: return gen_slider<C, BBISHOP + C, 0, 4>(p, f);
    case BROOK + C: return gen_slider<C, BROOK + C, 4, 8>(p, f);
    case BQUEEN + C: return gen_slider<C, BQUEEN + C, 0, 8>(p, f);
    default: return p;
    }
}

template <int C>
static Move* gen_side(Move* p) {
    for (int s = 0; s < 16; s++) {
        int f = piecelist[C][s];
        if (!f) continue;
        int code = board[f];
        if (code > 15) {
            if (C == WHITE) std::printf("error in gen(): %d @ %d", code, f);
            else std::printf("error in gen()");
            continue;
        }
        p = gen_piece<C>(p, f, code);
    }
    return p;
}

Move* gen_all(Move* p) {
    genp = stm == WHITE ? gen_side<WHITE>(p) : gen_side<BLACK>(p);
    return genp;
}

// The evasion candidates of colour C from p on, in piece-list order: every king move,
// the other pieces' moves that may end the check.
template <int C>
static Move* gen_evasion_side(Move* p, EvasionFilter& ev) {
    for (int s = 0; s < 16; s++) {
        const int f = piecelist[C][s];
        if (!f) continue;
        const int code = board[f];
        if (code > 15 || (code & 1) != C) continue;
        switch (code - C) {
        case BKING: {
            Move* const q = gen_king<C>(p, f);
            for (; p < q; p++) evasion_places[p - ev.first] = ev.place++;
            break;
        }
        case BPAWN: p = gen_pawn<C, true>(p, f, &ev); break;
        case BKNIGHT: p = gen_knight<C, true>(p, f, &ev); break;
        case BBISHOP: p = slider_evasions<BBISHOP + C, 0, 4>(p, f, ev); break;
        case BROOK: p = slider_evasions<BROOK + C, 4, 8>(p, f, ev); break;
        case BQUEEN: p = slider_evasions<BQUEEN + C, 0, 8>(p, f, ev); break;
        default: break;
        }
    }
    return p;
}

// The legal evasions with their full-list places, in list order.
static Move kept_moves[MAX_PLY_MOVES];
static int kept_places[MAX_PLY_MOVES];

Move* gen_evasion_candidates(Move* p) {
    const int me = stm;
    EvasionFilter ev;
    ev.targets = evasion_targets(me);
    ev.own = colour_pieces(me);
    ev.occupied = ev.own | colour_pieces(me ^ 1);
    ev.ep_helps = ep && may_attack[ep - kingsq[me]];
    ev.place = 0;
    ev.first = p;
    return me == WHITE ? gen_evasion_side<WHITE>(p, ev) : gen_evasion_side<BLACK>(p, ev);
}

Move* keep_legal_evasions(Move* p, const Move* end) {
    int kept = 0;
    for (const Move* m = p; m < end; m++) {
        if (evasion_exposes_king(*m)) continue;
        kept_moves[kept] = *m;
        kept_places[kept++] = evasion_places[m - p];
    }
    // Removing each dropped move of the full list by moving its last move into the
    // gap leaves the kept moves placed before `kept` where they are and fills the
    // remaining places, in order, with the later kept moves from the last back.
    int from_back = kept, in_place = 0;
    for (int i = 0; i < kept; i++)
        p[i] = in_place < from_back && kept_places[in_place] == i ? kept_moves[in_place++] : kept_moves[--from_back];
    return p + kept;
}

Move* gen_evasions(Move* p) { return keep_legal_evasions(p, gen_evasion_candidates(p)); }

// Fills the list of the current ply with every pseudo-legal move of the side to move.
void gen() { listend[ply] = gen_all(listend[ply - 1]); }

// 1 if m is among the pseudo-legal moves of the piece now on its from cell.
int valid_move(const Move& m) {
    if (move_word(m) == 0) return 0;
    int expected = m.type == MT_PROMOTION ? BPAWN + stm : m.piece;
    int code = board[m.from];
    if (code != expected || (code & 1) != stm) return 0;
    if (code > 15) {
        std::printf("error in gen(): %d @ %d", code, m.from);
        return 0;
    }
    Move* end = stm == WHITE ? gen_piece<WHITE>(scratch, m.from, code) : gen_piece<BLACK>(scratch, m.from, code);
    genp = end;
    for (Move* q = end - 1; q >= scratch; q--)
        if (q->to == m.to && q->type == m.type) return 1;
    return 0;
}
