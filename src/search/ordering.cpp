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
// The picking values of the listed moves, parallel to movelist.
static int64_t pick_values[MOVELIST_SIZE];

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

// Swaps the first of the highest scores from q to the end of the ply's list into q.
void pick_best(Move* q) {
    Move* best = q;
    for (Move* m = q + 1; m < listend[ply]; m++)
        if (m->score > best->score) best = m;
    swap_moves(q, best);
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

// A move's picking value: its score, for a quiet move raised by its history.
static inline int64_t pick_value(const Move& m) {
    return is_quiet(m) ? int64_t{m.score} + history_value(m) : int64_t{m.score};
}

// Computes the picking values of the remaining moves afresh.
static void refresh_values(Picker& p) {
    for (Move* m = p.v; m < listend[ply]; m++) pick_values[m - movelist] = pick_value(*m);
    p.values_of = history_changes[stm];
}

// Swaps the first remaining move of the highest picking value into v. Values made
// stale by a history change are computed afresh in the same pass.
static void select_best(Picker& p) {
    int64_t* const values = pick_values;
    const int first = static_cast<int>(p.v - movelist), end = static_cast<int>(listend[ply] - movelist);
    int best = first;
    int64_t best_value;
    // Stale values are rare: between two picks of a node, its side's history changes
    // only when a search two plies down cuts off with a quiet move.
    if (__builtin_expect(p.values_of != history_changes[stm], 0)) {
        p.values_of = history_changes[stm];
        best_value = values[first] = pick_value(movelist[first]);
        for (int i = first + 1; i < end; i++) {
            const int64_t v = values[i] = pick_value(movelist[i]);
            if (v > best_value) {
                best_value = v;
                best = i;
            }
        }
    } else {
        best_value = values[first];
        for (int i = first + 1; i < end; i++) {
            if (values[i] > best_value) {
                best_value = values[i];
                best = i;
            }
        }
    }
    swap_moves(p.v, movelist + best);
    int64_t t = values[first];
    values[first] = values[best];
    values[best] = t;
}

// The next move by stages: evasion, hash move, mate killer, generation, killers, best first.
Move* pick_next(Picker& p, int& number) {
    switch (p.stage) {
    case 0:
        p.stage = 1;
        if (p.t && move_to_front(p.t, p.v)) {
            p.t_taken = true;
            return take(p, number, PICK_EVASION);
        }
        [[fallthrough]];
    case 1:
        p.stage = 2;
        if (p.e && p.e != p.t && place_early_move(p, p.e)) {
            p.e_taken = true;
            return take(p, number, PICK_HASH);
        }
        [[fallthrough]];
    case 2:
        p.stage = 3;
        p.u = mate_killer[ply];
        if (p.u && p.u != p.e && p.u != p.t && place_early_move(p, p.u)) {
            p.u_taken = true;
            return take(p, number, PICK_MATE_KILLER);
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
                return nullptr;
            }
        }
        [[fallthrough]];
    case 4: {
        p.stage = 5;
        uint32_t k2 = killer2[ply], k1 = killer1[ply];
        if (k2 && (!p.full || (k2 != p.e && k2 != p.t))) set_score(p.v, k2, KILLER2_SCORE);
        if (k1 && (!p.full || (k1 != p.e && k1 != p.t))) set_score(p.v, k1, KILLER1_SCORE);
        refresh_values(p);
        break;
    }
    default: break;
    }
    if (p.v >= listend[ply]) {
        number = PICK_END;
        return nullptr;
    }
    select_best(p);
    int score = p.v->score;
    if (p.stage == 5 && score < KILLER2_SCORE) p.stage = 6;
    if (p.stage <= 6 && score < GOOD_MOVE_SCORE) p.stage = PICK_FIRST_QUIET;
    else if (p.stage >= PICK_FIRST_QUIET) p.stage++;
    return take(p, number, p.stage);
}

// Takes the move internal deepening found, when it is still to be searched.
Move* pick_deepened(Picker& p, uint32_t move) {
    if (move && move_to_front(move, p.v)) return p.v++;
    return nullptr;
}
