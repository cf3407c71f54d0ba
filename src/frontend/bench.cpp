// The bench: a dozen positions, openings to endings, each searched to a fixed
// depth from cleared tables. The node total changes only when the search or the
// evaluation does, so it tells one build of the engine from another.
#include "frontend/bench.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "eval/ehash.h"
#include "frontend/setup.h"
#include "platform/platform.h"
#include "position/movetext.h"
#include "search/info.h"
#include "search/interrupt.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// Table sizes of the shipped settings; the bench needs no settings file.
constexpr int BENCH_HASH_MB = 64;
constexpr int BENCH_EHASH_MB = 4;
constexpr int NO_TIME_LIMIT = INT_MAX;
constexpr int COORD_SIZE = 8;

// Deeper searches in the endings, where the tree is narrow.
struct BenchPosition {
    const char* fen;
    int depth;
};

const BenchPosition positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 9},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 8},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -", 8},
    {"r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq -", 8},
    {"r2q1rk1/pp2ppbp/2p2np1/6B1/3PP1b1/Q1P2N2/P4PPP/3RKB1R b K -", 8},
    {"r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - -", 8},
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 9},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 8},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 12},
    {"8/5pk1/6p1/7p/7P/5QP1/5PK1/3q4 w - -", 10},
    {"8/3k4/2n2p2/p1p1pP2/P1P1P3/1P1B4/4K3/8 w - -", 12},
    {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", 20},
};

// Input does not stop a bench search: it may run with any input or none.
bool never_stop() { return false; }

}  // namespace

int run_bench() {
    if (!hash_resize(BENCH_HASH_MB) || !ehash_resize(BENCH_EHASH_MB)) {
        std::printf("Cannot allocate the tables of the bench\n");
        return 1;
    }
    console_mode = 0;
    think_form = THINK_QUIET;
    stop_hook = never_stop;
    uint64_t total = 0, ms = 0;
    int index = 0;
    for (const BenchPosition& p : positions) {
        setup_position(p.fen);
        std::memset(score_history, 0, sizeof score_history);
        const int t0 = get_ms();
        think(NO_TIME_LIMIT, 0, p.depth);
        const uint32_t n = static_cast<uint32_t>(nodes);
        const int t = get_ms() - t0;
        total += n;
        ms += static_cast<uint64_t>(t);
        char move[COORD_SIZE];
        format_move_coord(best_move, move);
        std::printf("%2d depth %2d %10u nodes %6d ms  %-5s  %s\n", ++index, p.depth, n, t, move,
                    p.fen);
        std::fflush(stdout);
    }
    std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(total * 1000 / (ms ? ms : 1)));
    hash_free();
    ehash_free();
    return 0;
}
