// Full evaluations per second over the shared test positions, each with a cold cache
// entry: with the pawn structure built afresh too, and with it cached as in a search.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "eval/ehash.h"
#include "eval/eval.h"
#include "eval/geometry.h"
#include "eval/pawns.h"
#include "frontend/setup.h"
#include "position/fen.h"
#include "position/position.h"

namespace {

// What evaluate reads of a position, so that positions can be switched without a set-up.
struct Snapshot {
    int board[256];
    int piecelist[2][16];
    int piececount[16];
    int material[2];
    int kingsq[2];
    uint64_t piece_bb[16];
    int stm;
    int castle;
    uint64_t hashkey;
    uint64_t pawnkey;
};

std::vector<Snapshot> snapshots;

void save(Snapshot& s) {
    std::memcpy(s.board, board, sizeof board);
    std::memcpy(s.piecelist, piecelist, sizeof piecelist);
    std::memcpy(s.piececount, piececount, sizeof piececount);
    std::memcpy(s.material, material, sizeof material);
    std::memcpy(s.kingsq, kingsq, sizeof kingsq);
    std::memcpy(s.piece_bb, piece_bb, sizeof piece_bb);
    s.stm = stm;
    s.castle = castle;
    s.hashkey = hashkey;
    s.pawnkey = pawnkey;
}

void restore(const Snapshot& s) {
    std::memcpy(board, s.board, sizeof board);
    std::memcpy(piecelist, s.piecelist, sizeof piecelist);
    std::memcpy(piececount, s.piececount, sizeof piececount);
    std::memcpy(material, s.material, sizeof material);
    std::memcpy(kingsq, s.kingsq, sizeof kingsq);
    std::memcpy(piece_bb, s.piece_bb, sizeof piece_bb);
    stm = s.stm;
    castle = s.castle;
    hashkey = s.hashkey;
    pawnkey = s.pawnkey;
}

// Sets up every position of the test file once and keeps its snapshot.
void load_positions() {
    if (!snapshots.empty()) return;
    init_tables();
    if (ehash == nullptr) ehash_resize(1);
    std::ifstream in(std::string(TEST_DATA_DIR) + "/positions.epd");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || !setup_position(line.c_str())) continue;
        snapshots.emplace_back();
        save(snapshots.back());
    }
}

// A check word no stored entry can match, so the probe misses.
void forget(uint64_t key) {
    EvalHashEntry& e = ehash[static_cast<uint32_t>(key) & (ehash_entries - 1)];
    e.check = ~static_cast<uint32_t>(key >> 32);
}

void evaluate_all(benchmark::State& state, bool cold_pawns) {
    load_positions();
    for (auto _ : state) {
        for (const Snapshot& s : snapshots) {
            restore(s);
            forget(hashkey);
            if (cold_pawns) pawn_entry_forget();
            benchmark::DoNotOptimize(evaluate());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(snapshots.size()));
}

void BM_FullEvaluation(benchmark::State& state) { evaluate_all(state, true); }
BENCHMARK(BM_FullEvaluation);

void BM_CachedPawns(benchmark::State& state) { evaluate_all(state, false); }
BENCHMARK(BM_CachedPawns);

// The switching alone, to subtract from the figure above.
void BM_SwitchOnly(benchmark::State& state) {
    load_positions();
    for (auto _ : state) {
        for (const Snapshot& s : snapshots) {
            restore(s);
            forget(hashkey);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(snapshots.size()));
}
BENCHMARK(BM_SwitchOnly);

}  // namespace

BENCHMARK_MAIN();
