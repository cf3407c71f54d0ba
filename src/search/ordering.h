// History table, killer moves, the staged move picker and the list operations
// that order moves.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int KILLER_SLOTS = 66;

// Ordering scores the picker and the selectivity rules compare against.
constexpr int KILLER1_SCORE = 6400000;
constexpr int KILLER2_SCORE = 6300000;
constexpr int GOOD_MOVE_SCORE = 5000000;  // captures, promotions, castling, killers

// Stage numbers of the moves the picker hands out.
enum : int {
    PICK_END = 0,           // no move left
    PICK_EVASION = 1,       // the preferred evasion of a node in check
    PICK_HASH = 2,          // the hash move
    PICK_MATE_KILLER = 3,   // the mate killer of this ply
    PICK_IID_MOVE = 4,      // the move found by internal deepening
    PICK_GOOD = 5,          // scores of at least GOOD_MOVE_SCORE: 5 or 6
    PICK_FIRST_QUIET = 7,   // the first move below GOOD_MOVE_SCORE; later ones count on
    PICK_WANTS_IID = -1     // generation done and nothing taken yet: deepen first
};

extern uint32_t history[2][64][64];
extern uint32_t killer1[KILLER_SLOTS];
extern uint32_t killer2[KILLER_SLOTS];
extern uint32_t mate_killer[KILLER_SLOTS];

void history_credit(const Move& m, int amount);
int history_age(int divisor);
void history_clear();
void killers_clear();
// The history counter of a move for its mover's colour.
inline uint32_t history_value(const Move& m) {
    return history[m.piece & 1][cell_to_sq64(m.from)][cell_to_sq64(m.to)];
}
// A quiet move: double step, other non-capturing move, non-capturing king move.
inline bool is_quiet(const Move& m) { return m.type >= MT_DOUBLE_STEP; }

// List operations on the current ply's list.
void pick_best(Move* q);
int set_score(Move* from, uint32_t move, int value);
void sort_moves();
int move_to_front(uint32_t move, Move* v);

// The state of the staged picker of one node.
struct Picker {
    Move* v;          // next place in the ply's list; moves before it were taken
    int stage;        // 0 evasion, 1 hash move, 2 mate killer, 3 generation, 4 killers, 5... picking
    uint32_t t;       // preferred evasion
    uint32_t e;       // hash move
    uint32_t u;       // mate killer
    bool t_taken, e_taken, u_taken;
    bool full;        // the list already holds every move (in check, or a deepening pass)
    uint32_t values_of;  // the history change count its picking values were computed at
    int64_t* keys;       // the picking key of list entry i is keys[i]
    int64_t ahead;       // the next pick's key, found ahead of it; NO_PICK_AHEAD if none
};
constexpr int64_t NO_PICK_AHEAD = INT64_MIN;

// Starts a picker on the current ply's list.
void picker_init(Picker& p, uint32_t evasion, uint32_t hash_move, bool full);
// The next move, swapped into its place, with its stage number in `number`;
// nullptr with PICK_END at the end, or with PICK_WANTS_IID when the caller may
// deepen before the picker goes on.
Move* pick_next(Picker& p, int& number);
// The move the next pick will hand out, found now so that its child's entry can be
// requested early, or nullptr if the picker is not yet picking by keys, has no move
// left or will compute its keys afresh. The next pick takes it unless the side's
// history changes before then.
const Move* pick_ahead(Picker& p);
// Takes the move internal deepening found, if it is among the remaining moves.
Move* pick_deepened(Picker& p, uint32_t move);
