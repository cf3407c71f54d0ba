// History, killers, the staged move picker and list ordering.
#include "search/ordering.h"

#include <cstring>

#include "movegen/gen.h"

// A history counter above this halves its colour's whole table.
constexpr uint32_t HISTORY_LIMIT = 4000000;

uint32_t history[2][64][64];
uint32_t killer1[KILLER_SLOTS];
uint32_t killer2[KILLER_SLOTS];
uint32_t mate_killer[KILLER_SLOTS];
// Bumped whenever a colour's history changes, so pickers know when their values are stale.
static uint32_t history_changes[2];
// The picking keys of the listed moves, parallel to movelist: the picking value times
// KEY_SCALE plus the complement of the list index, so that of two keys the higher is the
// higher value, or the earlier entry of equal values. The maximum is then unique, and
// any order of comparisons finds the entry the selection rule asks for. Three spare
// entries let a scan run in whole groups of four.
constexpr int64_t KEY_SCALE = 1 << 16;
static_assert(MOVELIST_SIZE <= KEY_SCALE, "list indices fit below the picking value");
constexpr int64_t NO_KEY = INT64_MIN;
static int64_t pick_keys[MOVELIST_SIZE + 3];

// Exchanges two list entries, move word and score together.
static inline void swap_moves(Move* a, Move* b) {
    Move t = *a;
    *a = *b;
    *b = t;
}

// The first move from `from` to the end of the current ply's list with this move word.
static Move* find_move(Move* from, uint32_t move) {
    for (Move* m = from; m < listend[ply]; m++)
        if (move_word(*m) == move) return m;
    return nullptr;
}

// Sets every history counter to 0.
void history_clear() {
    std::memset(history, 0, sizeof history);
    history_changes[WHITE]++;
    history_changes[BLACK]++;
}

// Empties the three killer tables.
void killers_clear() {
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    std::memset(mate_killer, 0, sizeof mate_killer);
}

// Credits a move of the side to move with amount squared; a counter that grows too
// large halves the side's table, so the counters never overflow.
void history_credit(const Move& m, int amount) {
    uint32_t& h = history[stm][cell_to_sq64(m.from)][cell_to_sq64(m.to)];
    h += static_cast<uint32_t>(amount * amount);
    history_changes[stm]++;
    if (h > HISTORY_LIMIT) history_age(2);
}

// Divides the side to move's counters by `divisor`; -1 and no change below 2.
int history_age(int divisor) {
    if (divisor < 2) return -1;
    history_changes[stm]++;
    for (auto& row : history[stm])
        for (uint32_t& h : row) h /= static_cast<uint32_t>(divisor);
    return 0;
}

// Gives the move, if it occurs from `from` on, the ordering value; 1 if found.
int set_score(Move* from, uint32_t move, int value) {
    Move* m = find_move(from, move);
    if (!m) return 0;
    m->score = value;
    return 1;
}

// Bubble sort of the current ply's list, highest score first, stable.
void sort_moves() {
    Move* begin = listend[ply - 1];
    Move* end = listend[ply];
    for (bool swapped = true; swapped && end - begin > 1; end--) {
        swapped = false;
        for (Move* m = begin; m + 1 < end; m++) {
            if (m[0].score < m[1].score) {
                swap_moves(m, m + 1);
                swapped = true;
            }
        }
    }
}

// Swaps the move, if it occurs from v on, into v; 1 if found.
int move_to_front(uint32_t move, Move* v) {
    Move* m = find_move(v, move);
    if (!m) return 0;
    swap_moves(v, m);
    return 1;
}

// Starts the picker at the beginning of the current ply's list.
void picker_init(Picker& p, uint32_t evasion, uint32_t hash_move, bool full) {
    p.v = listend[ply - 1];
    p.stage = 0;
    p.t = evasion;
    p.e = hash_move;
    p.u = 0;
    p.t_taken = p.e_taken = p.u_taken = false;
    p.full = full;
}

// Hands out the move at v and moves v on.
static inline Move* take(Picker& p, int& number, int stage_number) {
    number = stage_number;
    return p.v++;
}

// Brings an early move to v: from the list when it holds every move, otherwise
// written into the empty slot and checked against the position.
static bool place_early_move(Picker& p, uint32_t move) {
    if (p.full) return move_to_front(move, p.v);
    *p.v = word_to_move(move);
    return valid_move(*p.v);
}

// After generation, moves the early moves already searched to the front so they
// are not taken twice.
static void skip_taken(Picker& p, uint32_t move, bool& taken) {
    if (!taken) return;
    if (move_to_front(move, p.v)) p.v++;
    else taken = false;
}

// The picking key of a value at list index i.
static inline int64_t pick_key(int64_t value, int i) { return value * KEY_SCALE + (KEY_SCALE - 1 - i); }

// Swaps the first of the highest scores from q to the end of the ply's list into q.
// The scan keeps the highest picking key of score and place, which is unique, so it
// needs no branch on the scores.
void pick_best(Move* q) {
    const int n = static_cast<int>(listend[ply] - q);
    int64_t top = pick_key(q->score, 0);
    for (int i = 1; i < n; i++) {
        const int64_t key = pick_key(q[i].score, i);
        top = key > top ? key : top;
    }
    swap_moves(q, q + (KEY_SCALE - 1 - (top & (KEY_SCALE - 1))));
}

// By cell, the 64-square number, for reading history counters of a whole list quickly.
struct SquareTable {
    uint8_t sq[256];
};
static constexpr SquareTable square_of = [] {
    SquareTable t{};
    for (int c = 0; c < 256; c++) t.sq[c] = is_square(c) ? static_cast<uint8_t>(cell_to_sq64(c)) : 0;
    return t;
}();

// Computes the picking keys of the remaining moves afresh and returns the highest. A
// move's picking value is its score, for a quiet move raised by its history counter.
// Every move's counter is read and only a quiet move's added, so that the loop does
// not branch on the type. Once a node at most, mostly: kept out of line.
[[gnu::noinline]] static int64_t refresh_keys(Picker& p) {
    const uint32_t* const counters = &history[0][0][0];
    const int end = static_cast<int>(listend[ply] - movelist);
    int64_t top = NO_KEY;
    for (int i = static_cast<int>(p.v - movelist); i < end; i++) {
        const Move& m = movelist[i];
        const uint32_t h = counters[(m.piece & 1) << 12 | square_of.sq[m.from] << 6 | square_of.sq[m.to]];
        const uint32_t quiet_mask = 0u - static_cast<uint32_t>(is_quiet(m));
        const int64_t key = pick_key(int64_t{m.score} + (h & quiet_mask), i);
        pick_keys[i] = key;
        top = key > top ? key : top;
    }
    p.values_of = history_changes[stm];
    return top;
}

// The highest key of the remaining moves.
static int64_t highest_key(const Picker& p) {
    int64_t* const keys = pick_keys;
    const int first = static_cast<int>(p.v - movelist), end = static_cast<int>(listend[ply] - movelist);
    // The entries past the list belong to the next ply, whose searches are over.
    keys[end] = keys[end + 1] = keys[end + 2] = NO_KEY;
    // Four independent maxima, so that no comparison waits for the one before.
    int64_t b0 = keys[first], b1 = NO_KEY, b2 = NO_KEY, b3 = NO_KEY;
    for (int i = first + 1; i < end; i += 4) {
        b0 = keys[i] > b0 ? keys[i] : b0;
        b1 = keys[i + 1] > b1 ? keys[i + 1] : b1;
        b2 = keys[i + 2] > b2 ? keys[i + 2] : b2;
        b3 = keys[i + 3] > b3 ? keys[i + 3] : b3;
    }
    b0 = b1 > b0 ? b1 : b0;
    b2 = b3 > b2 ? b3 : b2;
    return b2 > b0 ? b2 : b0;
}

// Swaps the first remaining move of the highest picking value into v. Keys are
// computed afresh at the first pick of a node and after a history change, which is
// rare between two picks: the side's history changes only when a search two plies
// down cuts off with a quiet move.
static void select_best(Picker& p) {
    const int64_t top = p.values_of != history_changes[stm] ? refresh_keys(p) : highest_key(p);
    const int first = static_cast<int>(p.v - movelist);
    const int best = static_cast<int>(KEY_SCALE - 1 - (top & (KEY_SCALE - 1)));
    swap_moves(p.v, movelist + best);
    // The displaced entry keeps its value at its new index.
    pick_keys[best] = (pick_keys[first] & ~(KEY_SCALE - 1)) + (KEY_SCALE - 1 - best);
}

// The stages before picking: evasion, hash move, mate killer, generation, killers.
// True with the result when a move is taken or deepening comes first; false when
// the picking stages go on. Kept out of line, so that a pick does not pay for
// what generation needs.
[[gnu::noinline]] static bool pick_early(Picker& p, int& number, Move*& result) {
    switch (p.stage) {
    case 0:
        p.stage = 1;
        if (p.t && move_to_front(p.t, p.v)) {
            p.t_taken = true;
            result = take(p, number, PICK_EVASION);
            return true;
        }
        [[fallthrough]];
    case 1:
        p.stage = 2;
        if (p.e && p.e != p.t && place_early_move(p, p.e)) {
            p.e_taken = true;
            result = take(p, number, PICK_HASH);
            return true;
        }
        [[fallthrough]];
    case 2:
        p.stage = 3;
        p.u = mate_killer[ply];
        if (p.u && p.u != p.e && p.u != p.t && place_early_move(p, p.u)) {
            p.u_taken = true;
            result = take(p, number, PICK_MATE_KILLER);
            return true;
        }
        [[fallthrough]];
    case 3:
        p.stage = 4;
        if (!p.full) {
            listend[ply] = gen_all(listend[ply - 1]);
            p.v = listend[ply - 1];
            skip_taken(p, p.t, p.t_taken);
            skip_taken(p, p.e, p.e_taken);
            skip_taken(p, p.u, p.u_taken);
            if (!p.t_taken && !p.e_taken && !p.u_taken) {
                number = PICK_WANTS_IID;
                result = nullptr;
                return true;
            }
        }
        [[fallthrough]];
    default: {
        p.stage = 5;
        uint32_t k2 = killer2[ply], k1 = killer1[ply];
        if (k2 && (!p.full || (k2 != p.e && k2 != p.t))) set_score(p.v, k2, KILLER2_SCORE);
        if (k1 && (!p.full || (k1 != p.e && k1 != p.t))) set_score(p.v, k1, KILLER1_SCORE);
        p.values_of = history_changes[stm] - 1;  // the first pick computes the keys
        return false;
    }
    }
}

// The next move by stages: evasion, hash move, mate killer, generation, killers, best first.
Move* pick_next(Picker& p, int& number) {
    if (p.stage < 5) {
        Move* result;
        if (pick_early(p, number, result)) return result;
    }
    if (p.v >= listend[ply]) {
        number = PICK_END;
        return nullptr;
    }
    select_best(p);
    // Stage 5 holds while the killers' scores last, 5 and 6 while the scores are good;
    // from the first move below that on, every pick counts on. Chosen without a
    // branch on the score, which changes from node to node.
    const int score = p.v->score, s = p.stage;
    const int past_killers = s != PICK_GOOD || score < KILLER2_SCORE;  // 5 becomes 6
    const int below_good = score < GOOD_MOVE_SCORE;                     // 5 or 6 becomes 7
    const int early = PICK_GOOD + past_killers + below_good * (PICK_FIRST_QUIET - PICK_GOOD - past_killers);
    p.stage = s >= PICK_FIRST_QUIET ? s + 1 : early;
    return take(p, number, p.stage);
}

// Takes the move internal deepening found, when it is still to be searched.
Move* pick_deepened(Picker& p, uint32_t move) {
    if (move && move_to_front(move, p.v)) return p.v++;
    return nullptr;
}
