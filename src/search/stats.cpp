// Search counters and the statistics block shown at the console.
#include "search/stats.h"

#include <cstdint>
#include <cstdio>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"

SearchStats stats;

// Clears the counters at the start of a search.
void stats_reset() {
    stats = SearchStats{};
    // The counters that serve as divisors start at 1.
    nodes = 1;
    eval_count = 1;
    stats.qnodes = 1;
    stats.seldepth = 1;
    stats.qsearch_maxply = 1;
    stats.cutoffs = 1;
    stats.first_cutoffs = 1;
    hash_probes = 1;
    hash_misses = 1;
}

// a * b / c in 64 bits, so that large counters do not overflow; 0 when c is 0.
static int scaled(int64_t a, int64_t b, int64_t c) { return c ? static_cast<int>(a * b / c) : 0; }

// Prints the statistics block of the search just finished.
void print_stats(int legal_moves, float ebf) {
    const SearchStats& s = stats;
    std::printf("                                  \nSearch stats\n------------\n");
    std::printf("moves: %2d depth: %2d %2d %2d ", legal_moves, idepth, s.seldepth, s.qsearch_maxply);
    std::printf("nodes: %5d (%2d%%) evals: %5d\n", nodes / 1024, scaled(s.qnodes, 20, nodes) * 5,
                static_cast<int>(eval_count / 1024));
    std::printf("EBF %3d%%  %1.1f\n", scaled(s.first_cutoffs, 100, s.cutoffs), static_cast<double>(ebf));
    // This search has no recapture, threat, passed-pawn or endgame extensions: those
    // columns of the block stay 0.
    const int extensions = static_cast<int>(int64_t{s.chk} + s.one_rep + s.mat);
    std::printf("extension: %8d\nchk: %8d rec: %7d etd: %6d  rtd: %6d pawn: %6d end: %6d = %8d\n"
                "1rep %7d mat %6d  = %7d\n",
                extensions, s.chk, 0, 0, 0, 0, 0, s.chk, s.one_rep, s.mat,
                static_cast<int>(int64_t{s.one_rep} + s.mat));
    const int reductions =
        static_cast<int>(int64_t{s.nmp} + s.delta_prunes + s.fut + s.xfu + s.raz + s.his);
    std::printf("reduction: %7d\nnmp %7d dta %7d fut %7d xfu %7d raz %7d his %7d res %7d\n", reductions,
                s.nmp, s.delta_prunes, s.fut, s.xfu, s.raz, s.his, s.res);
    std::printf("hash: %3d%% %3d%%\n", scaled(hash_used, 100, hash_entries),
                scaled(counted_since(hash_misses, hash_probes), 100, hash_probes));
    std::printf("material: W %2d %1d B %2d %1d\n", material[WHITE], piececount[WPAWN], material[BLACK],
                piececount[BPAWN]);
}
