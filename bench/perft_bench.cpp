// Leaf nodes per second of perft: make, legality test and unmake of every move path.
#include <benchmark/benchmark.h>

#include "eval/geometry.h"
#include "frontend/perft.h"
#include "frontend/setup.h"
#include "position/fen.h"
#include "position/position.h"
#include "search/tt.h"

// The position is set up once, before the timed loop, so each call of perft has to leave the board
// as it found it for the next one to count the same leaves.
static void run_perft(benchmark::State& state, const char* fen, int depth) {
    init_tables();
    hash_resize(1);
    setup_position(fen);
    uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = perft(depth);
        benchmark::DoNotOptimize(leaves);
    }
    state.counters["leaves"] = static_cast<double>(leaves);
    // leaves holds the count of a single run, so it is multiplied by the iterations before kIsRate
    // divides by the measured time.
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

static void BM_PerftStart6(benchmark::State& state) {
    run_perft(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 6);
}
static void BM_PerftKiwipete5(benchmark::State& state) {
    run_perft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5);
}

BENCHMARK(BM_PerftStart6)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerftKiwipete5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
