// Nodes per second and time to a fixed depth of think, each search from freshly
// cleared tables (64 MB hash): "think/" on the search set of middlegames and
// endings, "peer/" on the eight positions the engine is compared on with others.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_search.h"

// The figures of one set: its totals and the speed of each position.
struct SetFigures {
    // Keeps the pointer, not a copy, so the name must outlive the object; both sets below pass
    // string literals.
    explicit SetFigures(const char* name) : label(name) {}
    const char* label;
    double nodes = 0, seconds = 0;
    std::vector<double> rates;
    std::vector<double> middlegame_rates;
};

// Static because the registered lambdas hold references to them until the benchmarks run, and main
// reads them afterwards.
static SetFigures think_set{"think"}, peer_set{"peer"};

static void run_think(benchmark::State& state, const bench::BenchPosition& p, SetFigures& set) {
    bench::init_once();
    double total_nodes = 0, total_seconds = 0;
    for (auto _ : state) {
        // Clearing the tables is kept out of the library's time. The set's own seconds need no
        // such care, since think_into starts its clock just before think.
        state.PauseTiming();
        bench::fresh_position(p.fen);
        state.ResumeTiming();
        total_seconds += bench::think_silently(p.depth);
        total_nodes += static_cast<unsigned>(nodes);
    }
    set.nodes += total_nodes;
    set.seconds += total_seconds;
    const double rate = total_nodes / total_seconds;
    set.rates.push_back(rate);
    // Matches mid1 to mid3 of the peer set and nothing in the search set, so only the peer line
    // can show a middlegame range.
    if (std::strncmp(p.name, "mid", 3) == 0) set.middlegame_rates.push_back(rate);
    state.counters["depth"] = p.depth;
    state.counters["nodes"] = total_nodes / static_cast<double>(state.iterations());
    state.counters["nodes/s"] = benchmark::Counter(total_nodes, benchmark::Counter::kIsRate);
}

// The lambda outlives this loop, but p refers to an element of a namespace-scope array, so the
// captured reference stays valid.
template <size_t N>
static void register_set(const bench::BenchPosition (&positions)[N], SetFigures& set) {
    for (const bench::BenchPosition& p : positions)
        benchmark::RegisterBenchmark((std::string(set.label) + "/" + p.name).c_str(),
                                     [&p, &set](benchmark::State& s) { run_think(s, p, set); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

// Takes a copy, so sorting leaves the caller's order alone. v must not be empty; for eight rates
// the result is the mean of sorted entries 3 and 4.
static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void print_set(const SetFigures& set) {
    // A set whose benchmarks were all filtered out has no seconds; returning here avoids a
    // division by zero and a median of nothing.
    if (set.seconds <= 0) return;
    std::printf("%s set: %.0f nodes in %.0f ms: %.2f M nodes/s, median %.2f M", set.label, set.nodes,
                1000 * set.seconds, set.nodes / set.seconds / 1e6, median(set.rates) / 1e6);
    const auto& mid = set.middlegame_rates;
    if (!mid.empty())
        std::printf(", middlegames %.2f-%.2f M", *std::min_element(mid.begin(), mid.end()) / 1e6,
                    *std::max_element(mid.begin(), mid.end()) / 1e6);
    std::printf("\n");
}

int main(int argc, char** argv) {
    register_set(bench::search_positions, think_set);
    register_set(bench::peer_positions, peer_set);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_set(think_set);
    print_set(peer_set);
    return 0;
}
