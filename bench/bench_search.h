// Shared by the search benchmarks and the signature tool: the positions, the
// engine's start-up, and a search to a fixed depth with its output redirected.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/loop.h"
#include "frontend/setup.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

namespace bench {

// Table sizes of the shipped settings.
constexpr int HASH_MB = 64;
constexpr int EHASH_MB = 4;
// Long enough that only the depth ends a search.
constexpr int NO_TIME_LIMIT = 100000000;

struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

// The search benchmark's set: openings, middlegames and endings of every kind.
constexpr BenchPosition search_positions[] = {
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

// The set the engine is compared on with other engines, each to a depth of about a
// second's search.
constexpr BenchPosition peer_positions[] = {
    {"open1", "r1bqkb1r/pp2pppp/2n2n2/2pp4/3P4/5NP1/PPP1PPBP/RNBQK2R w KQkq -", 11},
    {"open2", "rnbq1rk1/p1p1bpp1/1p3n1p/3p4/3P3B/2N1PN2/PP3PPP/R2QKB1R w KQ -", 10},
    {"mid1", "r4rk1/2pqb1pp/p1n1p3/1p1pP3/4R3/1BP5/PP3PPP/RNBQ2K1 b - -", 11},
    {"mid2", "r7/ppp3kp/2bn4/4qp2/2B1pR2/2P1Q2P/P5P1/5RK1 w - -", 10},
    {"mid3", "r1b1rk2/p1pq2p1/1p1b1p1p/n2P4/2P1NP2/P2B1R2/1BQ3PP/R6K w - -", 10},
    {"end1", "8/4bBpp/3p4/P6P/2PN2p1/3k1b2/P7/6K1 w - -", 14},
    {"end2", "r5k1/3n1ppp/1p6/3p1p2/3P1B2/r3P2P/PR3PP1/2R3K1 b - -", 12},
    {"end3", "8/5k1p/8/5K2/5P1P/8/8/8 b - -", 24},
};

// Start-up as the engine does it, once; standard input becomes an empty pipe so
// that nothing counts as waiting input.
inline void init_once() {
    static bool done = false;
    if (done) return;
    done = true;
    init_tables();
    hash_resize(HASH_MB);
    ehash_resize(EHASH_MB);
    console_mode = 0;
    int fds[2];
    if (pipe(fds) == 0) dup2(fds[0], 0);
}

// Sets up a position with every search table empty, as a new game does.
inline void fresh_position(const char* fen) {
    setup_position(fen);
    hash_clear();
    ehash_clear();
    history_clear();
    killers_clear();
    pv_clear();
    for (int& s : score_history) s = 0;
}

// The score the last search returned.
inline int last_score;

// think to `depth` with its thinking lines sent to the descriptor `out`; the seconds it took.
inline double think_into(int out, int depth) {
    std::fflush(stdout);
    int saved = dup(1);
    dup2(out, 1);
    auto start = std::chrono::steady_clock::now();
    last_score = think(NO_TIME_LIMIT, 0, depth);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return seconds;
}

// think to `depth` silently; the seconds it took.
inline double think_silently(int depth) {
    int null_fd = open("/dev/null", O_WRONLY);
    double seconds = think_into(null_fd, depth);
    close(null_fd);
    return seconds;
}

}  // namespace bench
