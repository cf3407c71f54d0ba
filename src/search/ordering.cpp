// History, killers, the staged move picker and list ordering.
#include "search/ordering.h"

#include <cassert>
#include <cstddef>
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
// The picking keys of the listed moves, one for each list entry: the picking value times
// KEY_SCALE plus the complement of the list index, so that of two keys the higher is the
// higher value, or the earlier entry of equal values. The maximum is then unique, and
// any order of comparisons finds the entry the selection rule asks for.
//
// Each ply's keys lie KEY_GAP entries further on than the ply before's, so that the
// KEY_GAP entries after a list's keys are written by no deeper ply. Filled with NO_KEY
// when the keys are computed, they let a pick scan a fixed number of keys a little
// above the moves left: for up to 64 moves left that ends at most 15 entries past the
// list.
constexpr int64_t KEY_SCALE = 1 << 16;
static_assert(MOVELIST_SIZE <= KEY_SCALE, "list indices fit below the picking value");
constexpr int64_t NO_KEY = INT64_MIN;
constexpr int KEY_GAP = 32;
constexpr int LONGEST_FIXED_SCAN = 64;
static_assert(KEY_GAP >= 15, "a fixed scan, less than 16 longer than the moves left, ends within the gap");
static int64_t pick_keys[MOVELIST_SIZE + KEY_GAP * (MAX_PLY + 1)];
// The killers' scores are stored as whole entries, built as the move word in the low
// half of a 64-bit word and the score in the high half.
static_assert(sizeof(Move) == 8 && offsetof(Move, score) == 4, "a list entry is the move word and the score");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low half of a word comes first in memory");

// Exchanges two list entries, move word and score together, and returns the entry now
// at a. Done as whole words, so that a later whole-entry read of either place, often in
// the next pick, is served from one store and need not wait for it.
static inline Move swap_moves(Move* a, Move* b) {
    uint64_t at_a, at_b;
    std::memcpy(&at_a, a, sizeof at_a);
    std::memcpy(&at_b, b, sizeof at_b);
    std::memcpy(b, &at_a, sizeof at_a);
    std::memcpy(a, &at_b, sizeof at_b);
    Move moved;
    std::memcpy(&moved, &at_b, sizeof moved);
    return moved;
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
    p.keys = pick_keys + KEY_GAP * ply;
    p.ahead = NO_PICK_AHEAD;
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
    if (n <= 4 && q + 4 <= movelist + MOVELIST_SIZE) {
        // Most lists of the quiescence search hold at most four moves: these are read
        // as four entries, so that no branch depends on the length, which changes from
        // pick to pick. An entry past the end has 2^62 taken off its key, which puts it
        // below every key of the list (these lie within 2^47 of 0).
        for (int i = 1; i < 4; i++) {
            const int64_t key = pick_key(q[i].score, i) - (int64_t{i >= n} << 62);
            top = key > top ? key : top;
        }
    } else {
        for (int i = 1; i < n; i++) {
            const int64_t key = pick_key(q[i].score, i);
            top = key > top ? key : top;
        }
    }
    swap_moves(q, q + (KEY_SCALE - 1 - (top & (KEY_SCALE - 1))));
}

// The parts of a history counter's index within its colour's half: by from cell the
// square number times 64, by to cell the square number; and by move type a mask that
// keeps a counter for a quiet move and clears it for any other. With these a key costs
// three table reads and no branch.
struct CounterIndexTables {
    uint32_t from_part[256];
    uint32_t to_part[256];
    uint32_t quiet_mask[256];
};
static constexpr CounterIndexTables counter_index = [] {
    CounterIndexTables t{};
    for (int c = 0; c < 256; c++) {
        t.from_part[c] = is_square(c) ? static_cast<uint32_t>(cell_to_sq64(c) << 6) : 0;
        t.to_part[c] = is_square(c) ? static_cast<uint32_t>(cell_to_sq64(c)) : 0;
        t.quiet_mask[c] = c >= MT_DOUBLE_STEP && c <= MT_KING_QUIET ? ~0u : 0u;
    }
    return t;
}();

// Gives the killers among the remaining moves their scores (killer1's over killer2's;
// 0 stands for none and matches no move), computes the remaining moves' picking keys
// and returns the highest. A move's picking value is its score, for a quiet move
// raised by its counter in the side to move's half of the history table (every listed
// move is the side to move's). A quiet move occurs at most once in a list, so this
// sets the same scores as finding each killer and setting its score.
static int64_t fill_keys(Picker& p, uint32_t k1, uint32_t k2) {
    const uint32_t* const counters = &history[stm][0][0];
    const Move* const end = listend[ply];
    int64_t* key = p.keys + (p.v - movelist);
    int64_t place = KEY_SCALE - 1 - (p.v - movelist);  // the complement of the index
    int64_t top = NO_KEY;
    for (Move* m = p.v; m < end; m++, key++, place--) {
        assert((m->piece & 1) == stm);
        const uint32_t w = move_word(*m);
        int32_t score = m->score;
        // Stored only for a killer, and as a whole entry: a score written alone would
        // hold up the whole-entry reads of the picks until the store completes.
        if (w == k1 || w == k2) {
            score = w == k1 ? KILLER1_SCORE : KILLER2_SCORE;
            const uint64_t entry = uint64_t{w} | uint64_t{static_cast<uint32_t>(score)} << 32;
            std::memcpy(m, &entry, sizeof entry);
        }
        const uint32_t h = counters[counter_index.from_part[m->from] | counter_index.to_part[m->to]];
        *key = (int64_t{score} + (h & counter_index.quiet_mask[m->type])) * KEY_SCALE + place;
        top = *key > top ? *key : top;
    }
    for (int i = 0; i < KEY_GAP; i++) key[i] = NO_KEY;
    p.values_of = history_changes[stm];
    return top;
}


// Hides a value's origin from the compiler, which would otherwise merge the four
// maxima of a scan of known length into one chain where each comparison waits.
static inline void keep_apart(int64_t& v) { asm("" : "+r"(v)); }

// The highest of the keys from `key` to `past`, a whole number of groups of four on.
[[gnu::always_inline]] static inline int64_t highest_of(const int64_t* key, const int64_t* past) {
    // Four independent maxima, so that no comparison waits for the one before.
    int64_t b0 = key[0], b1 = key[1], b2 = key[2], b3 = key[3];
    for (key += 4; key < past; key += 4) {
        b0 = key[0] > b0 ? key[0] : b0;
        b1 = key[1] > b1 ? key[1] : b1;
        b2 = key[2] > b2 ? key[2] : b2;
        b3 = key[3] > b3 ? key[3] : b3;
        keep_apart(b0);
        keep_apart(b1);
        keep_apart(b2);
        keep_apart(b3);
    }
    b0 = b1 > b0 ? b1 : b0;
    b2 = b3 > b2 ? b3 : b2;
    return b2 > b0 ? b2 : b0;
}

// The highest key of the moves left, from v to end. The keys past end are NO_KEY, so
// the scan can cover a fixed length a little above the moves left: 8, 16, 32, 48 or
// 64, which changes seldom from pick to pick, so the branches that choose it are well
// predicted, where a loop over the moves left would mispredict its exit at most picks.
// Inlined into both of its callers, so that the frequent picks make no call.
[[gnu::always_inline]] static inline int64_t highest_key(const int64_t* keys, const Move* v, const Move* end) {
    const int64_t* key = keys + (v - movelist);
    const long n = end - v;
    if (n <= 8) return highest_of(key, key + 8);
    if (n <= 16) return highest_of(key, key + 16);
    if (n <= 32) return highest_of(key, key + 32);
    if (n <= 48) return highest_of(key, key + 48);
    if (n <= LONGEST_FIXED_SCAN) return highest_of(key, key + LONGEST_FIXED_SCAN);
    return highest_of(key, key + ((n + 3) & ~3));
}

// Swaps the move of the highest picking key `top` into v and hands it out. Stage 5
// holds while the killers' scores last, 5 and 6 while the scores are good; from the
// first move below that on, every pick counts on. Chosen without a branch on the
// score, which changes from node to node.
static inline Move* take_best(Picker& p, int64_t top, int& number) {
    Move* const v = p.v;  // read once: the compiler cannot tell that the list stores leave p alone
    const int first = static_cast<int>(v - movelist);
    const int best = static_cast<int>(KEY_SCALE - 1 - (top & (KEY_SCALE - 1)));
    // The chosen score is read from the exchanged word, not back from the list, where
    // it would wait for the store.
    const Move chosen_move = swap_moves(v, movelist + best);
    // The displaced entry keeps its value at its new index.
    p.keys[best] = (p.keys[first] & ~(KEY_SCALE - 1)) + (KEY_SCALE - 1 - best);
    const int score = chosen_move.score, s = p.stage;
    const int past_killers = s != PICK_GOOD || score < KILLER2_SCORE;  // 5 becomes 6
    const int below_good = score < GOOD_MOVE_SCORE;                     // 5 or 6 becomes 7
    const int early = PICK_GOOD + past_killers + below_good * (PICK_FIRST_QUIET - PICK_GOOD - past_killers);
    p.stage = s >= PICK_FIRST_QUIET ? s + 1 : early;
    number = p.stage;
    p.v = v + 1;
    return v;
}

// The pick after the side's history changed since the last, which is rare: the keys
// afresh, out of line, so that the frequent picks need no call and save no registers.
[[gnu::noinline]] static Move* refresh_and_take(Picker& p, int& number) {
    return take_best(p, fill_keys(p, 0, 0), number);
}

// The stages up to the first pick: evasion, hash move, mate killer, generation,
// killers, and the first pick with the keys computed. Kept out of line, so that a
// later pick does not pay for what generation needs.
[[gnu::noinline]] static Move* pick_early(Picker& p, int& number) {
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
    default: {
        p.stage = 5;
        if (p.v >= listend[ply]) {
            number = PICK_END;
            return nullptr;
        }
        // In a full list a killer that is the hash move or the evasion gets no score.
        uint32_t k2 = killer2[ply], k1 = killer1[ply];
        if (p.full && (k2 == p.e || k2 == p.t)) k2 = 0;
        if (p.full && (k1 == p.e || k1 == p.t)) k1 = 0;
        return take_best(p, fill_keys(p, k1, k2), number);
    }
    }
}

// The next move by stages: evasion, hash move, mate killer, generation, killers, best
// first. Keys are computed afresh after a history change, which is rare between two
// picks: the side's history changes only when a search two plies down cuts off with
// a quiet move.
Move* pick_next(Picker& p, int& number) {
    if (p.stage < PICK_GOOD) return pick_early(p, number);
    const Move* const end = listend[ply];
    if (p.v >= end) {
        number = PICK_END;
        return nullptr;
    }
    const int64_t ahead = p.ahead;
    p.ahead = NO_PICK_AHEAD;
    if (p.values_of != history_changes[stm]) return refresh_and_take(p, number);
    return take_best(p, ahead != NO_PICK_AHEAD ? ahead : highest_key(p.keys, p.v, end), number);
}

// The scan of the next pick, done now and kept for it: the keys from v on stay as they
// are until then, unless the history changes, which the next pick checks first.
const Move* pick_ahead(Picker& p) {
    const Move* const end = listend[ply];
    if (p.stage < PICK_GOOD || p.v >= end || p.values_of != history_changes[stm]) return nullptr;
    p.ahead = highest_key(p.keys, p.v, end);
    return movelist + (KEY_SCALE - 1 - (p.ahead & (KEY_SCALE - 1)));
}

// Takes the move internal deepening found, when it is still to be searched.
Move* pick_deepened(Picker& p, uint32_t move) {
    if (move && move_to_front(move, p.v)) return p.v++;
    return nullptr;
}
