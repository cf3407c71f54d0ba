#include "movegen/see.h"

#include <initializer_list>

#include "eval/geometry.h"
#include "movegen/attack.h"
#include "position/position.h"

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

static inline int first_piece_cell(int sq, int step) {
    int t = sq + step;
    while (board[t] == EMPTY) t += step;
    return t;
}

// Expected material balance for the side to move of the capture from `from` to `to`.
int see(int to, int from) {
    AttackerList lists[2];
    lists[0].count = lists[1].count = 0;
    lists[0].next = lists[1].next = 0;

    int g = piece_value[board[to]];
    int v = piece_value[board[from]];
    const int capturer = board[from];
    board[from] = EMPTY;

    if (board[to + 15] == WPAWN) append(lists[WHITE], to + 15);
    if (board[to + 17] == WPAWN) append(lists[WHITE], to + 17);
    if (board[to - 15] == BPAWN) append(lists[BLACK], to - 15);
    if (board[to - 17] == BPAWN) append(lists[BLACK], to - 17);
    if (attack_masks.knight[cell_to_sq64(to)] & (piece_bb[BKNIGHT] | piece_bb[WKNIGHT]))
        for (int o : knight_offsets) {
            int c = board[to + o];
            if ((c & 14) == BKNIGHT) append(lists[c & 1], to + o);
        }
    // One walk per direction that holds a slider of its kind. Bishops are appended
    // first, then rooks, then the queens found, each in direction order.
    const uint64_t diagonal = diagonal_movers(WHITE) | diagonal_movers(BLACK);
    const uint64_t straight = straight_movers(WHITE) | straight_movers(BLACK);
    int queens[8], queen_count = 0;
    for (int i = 0; i < 8; i++) {
        if (!ray_holds(i, to, i < 4 ? diagonal : straight)) continue;
        const int c = first_piece_cell(to, king_offsets[i]);
        const int code = board[c];
        if ((code & 14) == (i < 4 ? BBISHOP : BROOK)) append(lists[code & 1], c);
        else if ((code & 14) == BQUEEN) queens[queen_count++] = c;
    }
    for (int i = 0; i < queen_count; i++) append(lists[board[queens[i]] & 1], queens[i]);
    // The king of each colour, when next to the square (and not the capturer, lifted off).
    for (int colour : {BLACK, WHITE}) {
        const int k = kingsq[colour];
        if (distance[to - k] == 1 && board[k] == BKING + colour) append(lists[colour], k);
    }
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
        if (s != 0) {
            int p = a - s;
            while (board[p] == EMPTY) p -= s;
            int c = board[p];
            bool diagonal = s == 15 || s == -15 || s == 17 || s == -17;
            int kind = c & 14;
            if (kind == BQUEEN || (diagonal ? kind == BBISHOP : kind == BROOK))
                insert_by_value(lists[c & 1], p);
        }
        side ^= 1;
        sigma = -sigma;
        if (lists[side].next == lists[side].count) return g;
    }
}
