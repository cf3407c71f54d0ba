// Prints what the search finds on every benchmark position: the thinking lines
// without their time column, then the node count, move and score of the whole
// search. A change meant only to make the search faster leaves this output alone.
//   signature [depth offset [name]]   (a negative offset gives a quicker, shallower
//   check; a name limits it to that position)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_search.h"
#include "position/movetext.h"

static void sign(const bench::BenchPosition& p, int depth) {
    bench::fresh_position(p.fen);
    std::FILE* lines = std::tmpfile();
    if (!lines) return;
    bench::think_into(fileno(lines), depth);
    const int score = bench::last_score;
    std::rewind(lines);
    std::printf("%s depth %d\n", p.name, depth);
    char line[4096];
    while (std::fgets(line, sizeof line, lines)) {
        int d, v, centiseconds, n, rest = 0;
        if (std::sscanf(line, "%d %d %d %d %n", &d, &v, &centiseconds, &n, &rest) == 4 && rest > 0)
            std::printf("  %2d %6d %10d %s", d, v, n, line + rest);
    }
    std::fclose(lines);
    char move[16];
    format_move_coord(best_move, move);
    std::printf("  nodes %d move %s score %d\n", nodes, move, score);
}

int main(int argc, char** argv) {
    const int offset = argc > 1 ? std::atoi(argv[1]) : 0;
    const char* only = argc > 2 ? argv[2] : nullptr;
    bench::init_once();
    auto run = [&](const bench::BenchPosition& p) {
        if (!only || std::strcmp(only, p.name) == 0) sign(p, p.depth + offset);
    };
    for (const auto& p : bench::search_positions) run(p);
    for (const auto& p : bench::peer_positions) run(p);
    return 0;
}
