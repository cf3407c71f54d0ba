// Alpha-beta search, quiescence search, think and the search's shared state.
#pragma once

#include <cstdint>

constexpr int MATE = 10001;          // bound of every window
constexpr int MATE_THRESHOLD = 9937; // scores beyond it are forced mates
constexpr int PV_ROWS = 63;
constexpr int PV_COLS = 65;
// The deepest ply at which a search generates moves; deeper nodes return at once.
constexpr int LAST_SEARCH_PLY = 61;

// Options of search().
constexpr int OPT_NULL = 4;  // a null move may be tried
constexpr int OPT_IID = 8;   // internal-deepening pass over the moves already listed

// Node flags, kept in the hash entry and in the flags of the node's undo record.
constexpr int NF_MATE_THREAT = 0x02;   // the null move ran into a mate
constexpr int NF_SINGLE_REPLY = 0x04;  // in check with exactly one legal move
constexpr int NF_NULL_TRIED = 0x80;

extern uint32_t pv[PV_ROWS][PV_COLS];
extern int pvlen[64];
extern uint32_t best_move;
extern int score_history[16];

extern int nodes;
extern int stopped;
extern int next_check;
extern uint64_t deadline;

// Console output (the running line per root move, the statistics): on until the
// interface announces itself.
extern int console_mode;

extern int root_alpha;
extern int root_beta;
extern int idepth;
// The root move being searched, its place in the iteration's order (from 1) and
// the number of root moves, for the status line of an analysis.
extern uint32_t root_move;
extern int root_move_number;
extern int root_move_count;

void pv_clear();
// Adds one to a counter that a long analysis may run past the int range: it wraps
// instead of overflowing.
inline void count_up(int& counter) { counter = static_cast<int>(static_cast<uint32_t>(counter) + 1u); }
// b - a for two readings of a wrapping counter.
inline int counted_since(int a, int b) { return static_cast<int>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a)); }

// Chooses a move for the current position: leaves it in best_move (0 when there is
// none) and returns the score of the last accepted iteration.
int think(int maxtime, int reserve, int maxdepth);
// How far x lies from the weighted trend of the last four root scores.
int score_trend(int x);
int search(int depth, int alpha, int beta, int nodetype, int options);
int qsearch(int alpha, int beta);
// Row ply of the principal variation becomes `move` followed by the child's line.
void pv_update(uint32_t move);
