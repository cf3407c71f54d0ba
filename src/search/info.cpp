// UCI info lines: what the running search has reached, in the interface's units.
#include "search/info.h"

#include <cstdint>
#include <cstdio>

#include "position/movetext.h"
#include "search/search.h"
#include "search/stats.h"
#include "search/tt.h"

// Per mille, as the interface counts the table's fill.
constexpr int64_t FULL_TABLE = 1000;
constexpr int COORD_TEXT_SIZE = 8;

int think_form = THINK_XBOARD;

// The score as the interface reads it: centipawns, or moves to a mate, negative
// when the side to move is mated. A mate at ply p (the root being ply 1) scores
// MATE - p for the winner.
static void print_score(int score) {
    if (score > MATE_THRESHOLD)
        std::printf("mate %d", (MATE - score + 1) / 2);
    else if (score < -MATE_THRESHOLD)
        std::printf("mate %d", -((MATE + score) / 2));
    else
        std::printf("cp %d", score);
}

void print_info_move(uint32_t move) {
    char text[COORD_TEXT_SIZE];
    format_move_coord(move, text);
    std::printf(" %s", text);
}

void print_info(int score, const char* bound, int elapsed_ms) {
    // The node counter wraps in a long analysis; read as unsigned it lasts twice as long.
    const uint64_t n = static_cast<uint32_t>(nodes);
    const uint64_t ms = elapsed_ms > 0 ? static_cast<uint64_t>(elapsed_ms) : 1;
    int64_t full = hash_entries ? hash_used * FULL_TABLE / hash_entries : 0;
    if (full > FULL_TABLE) full = FULL_TABLE;
    const int sel = stats.seldepth > stats.qsearch_maxply ? stats.seldepth : stats.qsearch_maxply;
    std::printf("info depth %d seldepth %d score ", idepth, sel - 1);
    print_score(score);
    if (*bound) std::printf(" %s", bound);
    std::printf(" time %d nodes %llu nps %llu hashfull %d", elapsed_ms, static_cast<unsigned long long>(n),
                static_cast<unsigned long long>(n * 1000 / ms), static_cast<int>(full));
}
