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

// Expected material balance for the side to move of the capture from `from` to `to`.
int see(int to, int from) {
    AttackerList lists[2];
    lists[0].count = lists[1].count = 0;
    lists[0].next = lists[1].next = 0;

    int g = piece_value[board[to]];
    int v = piece_value[board[from]];
    const int capturer = board[from];
    const int sq = cell_to_sq64(to);
    // The capturer is lifted off while the attackers are collected, so that pieces
    // behind it count directly and it does not count itself.
    board[from] = EMPTY;
    const uint64_t occupied = colour_pieces(WHITE) | colour_pieces(BLACK);
    const uint64_t others = occupied & ~cell_bit(from);

    if (board[to + 15] == WPAWN) append(lists[WHITE], to + 15);
    if (board[to + 17] == WPAWN) append(lists[WHITE], to + 17);
    if (board[to - 15] == BPAWN) append(lists[BLACK], to - 15);
    if (board[to - 17] == BPAWN) append(lists[BLACK], to - 17);
    if (attack_masks.knight[sq] & (piece_bb[BKNIGHT] | piece_bb[WKNIGHT]) & others)
        for (int o : knight_offsets) {
            int c = board[to + o];
            if ((c & 14) == BKNIGHT) append(lists[c & 1], to + o);
        }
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
    // The king of each colour, when next to the square (and not the capturer, lifted off).
    const uint64_t kings = attack_masks.king[sq] & others;
    if (kings & piece_bb[BKING]) append(lists[BLACK], kingsq[BLACK]);
    if (kings & piece_bb[WKING]) append(lists[WHITE], kingsq[WHITE]);
    board[from] = capturer;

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
        int s = ray_step[a - to];
        l.next++;
        // Uncover the piece behind a on its line, if a slider of the line's kind.
        if (s != 0) {
            const int d = direction_of[17 - s];  // from a away from the square
            const int as = cell_to_sq64(a);
            if (attack_masks.ray[d][as] & occupied) {
                const int p = sq64_to_cell(nearest_on_ray(d, as, occupied));
                const int c = board[p];
                const int kind = c & 14;
                if (kind == BQUEEN || kind == (d < 4 ? BBISHOP : BROOK)) insert_by_value(lists[c & 1], p);
            }
        }
        side ^= 1;
        sigma = -sigma;
        if (lists[side].next == lists[side].count) return g;
    }
}
