// Nodes per second and time to a fixed depth of think on middlegame and endgame
// positions, each search from freshly cleared tables (64 MB hash).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/loop.h"
#include "frontend/setup.h"
#include "position/fen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

// Table sizes of the shipped settings.
constexpr int HASH_MB = 64;
constexpr int EHASH_MB = 16;
// Long enough that only the depth ends a search.
constexpr int NO_TIME_LIMIT = 100000000;

struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

constexpr BenchPosition positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 11},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 10},
    {"qgd", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2QK2R w KQ -", 10},
    {"sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq -", 10},
    {"bk02", "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
    {"bk12", "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
    {"rook_ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 14},
    {"queen_ending", "8/5pk1/6p1/7p/7P/5QP1/5PK1/3q4 w - -", 12},
    {"pawn_ending", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", 24},
    {"minor_ending", "8/3k4/2n2p2/p1p1pP2/P1P1P3/1P1B4/4K3/8 w - -", 14},
};

// Start-up as the engine does it, once; standard input becomes an empty pipe so
// that nothing counts as waiting input.
static void init_once() {
    static bool done = false;
    if (done) return;
    done = true;
    init_zobrist();
    init_geometry();
    init_pst();
    history_clear();
    hash_resize(HASH_MB);
    ehash_resize(EHASH_MB);
    console_mode = 0;
    int fds[2];
    if (pipe(fds) == 0) dup2(fds[0], 0);
}

// Totals over every search run, for the figure of the whole set.
static double set_nodes, set_seconds;

// think with its thinking lines sent to /dev/null.
static void think_silently(int depth) {
    std::fflush(stdout);
    int saved = dup(1), null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    auto start = std::chrono::steady_clock::now();
    think(NO_TIME_LIMIT, 0, depth);
    set_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    set_nodes += static_cast<unsigned>(nodes);
    std::fflush(stdout);
    dup2(saved, 1);
    close(null_fd);
    close(saved);
}

static void run_think(benchmark::State& state, const BenchPosition& p) {
    init_once();
    double total_nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup_position(p.fen);  // clears the hash tables, history and killers
        for (int& s : score_history) s = 0;
        state.ResumeTiming();
        think_silently(p.depth);
        total_nodes += nodes;
    }
    state.counters["depth"] = p.depth;
    state.counters["nodes"] = total_nodes / static_cast<double>(state.iterations());
    state.counters["nodes/s"] = benchmark::Counter(total_nodes, benchmark::Counter::kIsRate);
}

static void register_all() {
    for (const BenchPosition& p : positions)
        benchmark::RegisterBenchmark((std::string("think/") + p.name).c_str(),
                                     [&p](benchmark::State& s) { run_think(s, p); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (set_seconds > 0)
        std::printf("set: %.0f nodes in %.0f ms: %.2f M nodes/s\n", set_nodes, 1000 * set_seconds,
                    set_nodes / set_seconds / 1e6);
    return 0;
}
