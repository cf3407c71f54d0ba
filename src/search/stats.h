// Counters of one search and the statistics block printed from them.
#pragma once

struct SearchStats {
    int qnodes;          // children searched by the quiescence search
    int seldepth;        // deepest ply the alpha-beta search entered
    int qsearch_maxply;  // deepest ply the quiescence search entered
    int cutoffs;         // moves that failed high
    int first_cutoffs;   // of those, the first move of their list
    int chk;             // check extensions
    int mat;             // re-searches at nodes under a mate threat
    int one_rep;         // re-searches at single-reply nodes
    int res;             // every extension re-search
    int nmp;             // null-move cut-offs
    int fut;             // futility prunes at depth 1
    int xfu;             // at depth 2
    int raz;             // at depth 3
    int his;             // history reductions
    int delta_prunes;    // quiescence moves skipped by the delta rule
};

extern SearchStats stats;

// Clears the counters of a new search; those that divide start at 1.
void stats_reset();
// Prints the statistics block after a search.
void print_stats(int legal_moves, float ebf);
