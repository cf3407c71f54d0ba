// Alpha-beta search, quiescence search, think and the search's shared state.
#pragma once

#include <cstdint>

constexpr int MATE = 10001;          // bound of every window
constexpr int MATE_THRESHOLD = 9937; // scores beyond it are forced mates
constexpr int PV_ROWS = 63;
constexpr int PV_COLS = 65;

extern uint32_t pv[PV_ROWS][PV_COLS];
extern int pvlen[64];
extern uint32_t best_move;
extern int score_history[16];

extern int nodes;
extern int stopped;
extern int next_check;
extern uint64_t deadline;

void pv_clear();

int think(int maxtime, int reserve, int maxdepth);
int search(int depth, int alpha, int beta, int nodetype, int options);
int qsearch(int alpha, int beta);
