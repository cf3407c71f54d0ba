#include "movegen/see.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "movegen/attack.h"
#include "position/position.h"

// The index of a unit step in king_offsets, -1 for none; direction_of holds it by step + 17.
static constexpr int step_direction(int step) {
    constexpr std::array<int, 8> steps = {-17, -15, 17, 15, -16, 1, 16, -1};  // as king_offsets
    for (int i = 0; i < 8; i++)
        if (steps[i] == step) return i;
    return -1;
}
static constexpr std::array<int8_t, 35> make_direction_of() {
    std::array<int8_t, 35> t{};
    for (int s = -17; s <= 17; s++) t[s + 17] = static_cast<int8_t>(step_direction(s));
    return t;
}
static constexpr std::array<int8_t, 35> direction_of = make_direction_of();

// Attackers of one colour, ordered by value, ended by 0; a colour has at most 16 pieces.
struct AttackerList {
    int cells[18];
    int count;
    int next;  // first attacker not yet used
};

static inline void append(AttackerList& l, int cell) { l.cells[l.count++] = cell; }

// Inserts a piece uncovered behind a used attacker among the unused ones, by value.
static void insert_by_value(AttackerList& l, int cell) {
    int v = piece_value[board[cell]];
    int i = l.next;
    while (i < l.count && piece_value[board[l.cells[i]]] <= v) i++;
    for (int j = l.count; j > i; j--) l.cells[j] = l.cells[j - 1];
    l.cells[i] = cell;
    l.count++;
}

// The slider that attacker a uncovers when it leaves for `to`: the nearest piece
// behind it on the line, when it moves along that line; 0 for none.
static inline int uncovered(int a, int to, uint64_t occupied) {
    const int s = ray_step[a - to];
    if (s == 0) return 0;
    const int d = direction_of[17 - s];  // from a away from the square
    const int as = cell_to_sq64(a);
    if (!(attack_masks.ray[d][as] & occupied)) return 0;
    const int p = sq64_to_cell(nearest_on_ray(d, as, occupied));
    const int kind = board[p] & 14;
    return kind == BQUEEN || kind == (d < 4 ? BBISHOP : BROOK) ? p : 0;
}

// Along the four directions from `first` that hold one of `movers`, the nearest piece
// of `others`: a slider of `kind` joins its colour's list, a queen waits in `queens`.
static inline void collect_rays(AttackerList* lists, int sq, int first, int kind, uint64_t movers, uint64_t others,
                                int* queens, int& queen_count) {
    for (int i = first; i < first + 4; i++) {
        if (!(attack_masks.ray[i][sq] & movers)) continue;
        const int c = sq64_to_cell(nearest_on_ray(i, sq, others));
        const int code = board[c];
        if ((code & 14) == kind) append(lists[code & 1], c);
        else if ((code & 14) == BQUEEN) queens[queen_count++] = c;
    }
}

// The first attacker of colour C on `to` (64-square sq) among `others` in the order
// of the lists: pawns, knights, bishops, rooks, queens, the king; 0 for none.
template <int C>
static inline int first_attacker(int to, int from, int sq, uint64_t others) {
    constexpr int first_pawn = C == WHITE ? 15 : -15, second_pawn = C == WHITE ? 17 : -17;
    if (board[to + first_pawn] == BPAWN + C && to + first_pawn != from) return to + first_pawn;
    if (board[to + second_pawn] == BPAWN + C && to + second_pawn != from) return to + second_pawn;
    if (const uint64_t b = attack_masks.knight[sq] & piece_bb[BKNIGHT + C] & others)
        return sq64_to_cell(__builtin_ctzll(b));
    // The nearest piece on a ray that holds a slider of C of the kind looked for.
    const auto on_rays = [&](int first, int last, int piece) {
        const uint64_t sliders = piece_bb[piece] & others;
        for (int i = first; i < last; i++) {
            if (!(attack_masks.ray[i][sq] & sliders)) continue;
            const int c = sq64_to_cell(nearest_on_ray(i, sq, others));
            if (board[c] == piece) return c;
        }
        return 0;
    };
    if (attack_masks.diagonal_lines[sq] & piece_bb[BBISHOP + C] & others)
        if (const int c = on_rays(0, 4, BBISHOP + C)) return c;
    if (attack_masks.straight_lines[sq] & piece_bb[BROOK + C] & others)
        if (const int c = on_rays(4, 8, BROOK + C)) return c;
    if ((attack_masks.diagonal_lines[sq] | attack_masks.straight_lines[sq]) & piece_bb[BQUEEN + C] & others)
        if (const int c = on_rays(0, 8, BQUEEN + C)) return c;
    return attack_masks.king[sq] & piece_bb[BKING + C] & others ? kingsq[C] : 0;
}

// Whether colour C has any attacker on `to` (64-square sq) among `others`; the order
// does not matter here, so each line is searched once for every slider that moves along it.
template <int C>
static inline bool has_attacker(int to, int from, int sq, uint64_t others) {
    constexpr int first_pawn = C == WHITE ? 15 : -15, second_pawn = C == WHITE ? 17 : -17;
    if (board[to + first_pawn] == BPAWN + C && to + first_pawn != from) return true;
    if (board[to + second_pawn] == BPAWN + C && to + second_pawn != from) return true;
    if (((attack_masks.knight[sq] & piece_bb[BKNIGHT + C]) | (attack_masks.king[sq] & piece_bb[BKING + C])) & others)
        return true;
    // A ray holds an attacker when its nearest piece is a slider of the line's kind.
    const auto on_rays = [&](int first, uint64_t sliders) {
        for (int i = first; i < first + 4; i++)
            if ((attack_masks.ray[i][sq] & sliders) && (sliders >> nearest_on_ray(i, sq, others) & 1)) return true;
        return false;
    };
    const uint64_t diagonal = diagonal_movers(C) & others, straight = straight_movers(C) & others;
    if ((attack_masks.diagonal_lines[sq] & diagonal) && on_rays(0, diagonal)) return true;
    return (attack_masks.straight_lines[sq] & straight) && on_rays(4, straight);
}

// The exchange on `to` started by the capture from `from`, with both attacker lists;
// out of line, as few exchanges need it.
[[gnu::noinline]] static int exchange(int to, int from, uint64_t occupied, uint64_t others) {
    AttackerList lists[2];
    lists[0].count = lists[1].count = 0;
    lists[0].next = lists[1].next = 0;

    int g = piece_value[board[to]];
    int v = piece_value[board[from]];
    const int sq = cell_to_sq64(to);

    if (board[to + 15] == WPAWN && to + 15 != from) append(lists[WHITE], to + 15);
    if (board[to + 17] == WPAWN && to + 17 != from) append(lists[WHITE], to + 17);
    if (board[to - 15] == BPAWN && to - 15 != from) append(lists[BLACK], to - 15);
    if (board[to - 17] == BPAWN && to - 17 != from) append(lists[BLACK], to - 17);
    // Two knights of a colour come in the bits' order: neither uncovers anything, so
    // their order does not show.
    const uint64_t knights = attack_masks.knight[sq] & others;
    for (uint64_t b = knights & piece_bb[BKNIGHT]; b; b &= b - 1) append(lists[BLACK], sq64_to_cell(__builtin_ctzll(b)));
    for (uint64_t b = knights & piece_bb[WKNIGHT]; b; b &= b - 1) append(lists[WHITE], sq64_to_cell(__builtin_ctzll(b)));
    // The nearest piece on each ray that holds a slider of its kind. Bishops are
    // appended first, then rooks, then the queens found, each in direction order.
    const uint64_t diagonal = (diagonal_movers(WHITE) | diagonal_movers(BLACK)) & others;
    const uint64_t straight = (straight_movers(WHITE) | straight_movers(BLACK)) & others;
    int queens[8], queen_count = 0;
    if (attack_masks.diagonal_lines[sq] & diagonal)
        collect_rays(lists, sq, 0, BBISHOP, diagonal, others, queens, queen_count);
    if (attack_masks.straight_lines[sq] & straight)
        collect_rays(lists, sq, 4, BROOK, straight, others, queens, queen_count);
    for (int i = 0; i < queen_count; i++) append(lists[board[queens[i]] & 1], queens[i]);
    // The king of each colour, when next to the square and not the capturer.
    const uint64_t kings = attack_masks.king[sq] & others;
    if (kings & piece_bb[BKING]) append(lists[BLACK], kingsq[BLACK]);
    if (kings & piece_bb[WKING]) append(lists[WHITE], kingsq[WHITE]);

    int side = stm ^ 1;
    int sigma = -1;
    if (lists[side].next == lists[side].count) return g;
    for (;;) {
        int g2 = g + sigma * v;
        if (sigma * g2 <= 0) return g2;
        if (v > 975) return g2;
        g = g2;
        AttackerList& l = lists[side];
        int a = l.cells[l.next];
        v = piece_value[board[a]];
        l.next++;
        const int p = uncovered(a, to, occupied);
        if (p) insert_by_value(lists[board[p] & 1], p);
        side ^= 1;
        sigma = -sigma;
        if (lists[side].next == lists[side].count) return g;
    }
}

// Expected material balance for the side to move of the capture from `from` to `to`.
// Most exchanges end by the second capture; these are settled from the first attacker
// of each side, the others go through the lists from the start.
int see(int to, int from, uint64_t occupied) {
    const int sq = cell_to_sq64(to);
    // The capturer counts as lifted off while the attackers are collected, so that
    // pieces behind it count directly and it does not count itself.
    const uint64_t others = occupied & ~cell_bit(from);
    const bool white = stm == WHITE;
    int g = piece_value[board[to]];
    int v = piece_value[board[from]];
    const int a = white ? first_attacker<BLACK>(to, from, sq, others) : first_attacker<WHITE>(to, from, sq, others);
    if (a == 0) return g;
    // The opponent recaptures with a.
    int g2 = g - v;
    if (g2 >= 0 || v > 975) return g2;
    g = g2;
    v = piece_value[board[a]];
    // The side to move goes on with a piece of its own, or with one a has uncovered.
    if (!(white ? has_attacker<WHITE>(to, from, sq, others) : has_attacker<BLACK>(to, from, sq, others))) {
        const int p = uncovered(a, to, occupied);
        if (p == 0 || (board[p] & 1) != stm) return g;
    }
    g2 = g + v;
    if (g2 <= 0 || v > 975) return g2;
    return exchange(to, from, occupied, others);
}

int see(int to, int from) { return see(to, from, colour_pieces(WHITE) | colour_pieces(BLACK)); }
