// Start-up: settings, tables, initialisers, the command-line echo, the command loop;
// or the bench.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/bench.h"
#include "frontend/setup.h"
#include "frontend/loop.h"
#include "frontend/settings.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

// Runs the engine; status 1 when the tables cannot be sized.
int main(int argc, char** argv) {
    start_clock();
    // "corvane bench" needs no settings file: it sizes its own tables.
    const bool bench = argc == 2 && std::strcmp(argv[1], "bench") == 0;
    if (!bench && !apply_settings()) {
        hash_free();
        return 1;
    }
    random_seed(static_cast<uint32_t>(std::time(nullptr)));
    init_tables();

    undo_top = undo_stack;
    listend[0] = movelist;
    if (bench) return run_bench();

    // The last argument's first word; an argument of blanks only leaves the buffer as it was.
    for (int i = 1; i < argc; i++) {
        int words = std::sscanf(argv[i], "%255s", line_buffer);
        (void)words;
    }
    std::printf("%s\n", line_buffer);

    command_loop();
    hash_free();
    ehash_free();
    return 0;
}
