// The evaluation colour-symmetry test: each position of a file against its colour mirror.
#include "frontend/fliptest.h"

#include <cstdio>

#include "eval/eval.h"
#include "frontend/setup.h"
#include "position/fen.h"

namespace {

constexpr const char* FLIP_FILE = "./tests/flip.epd";
constexpr int FLIP_LINE_SIZE = 128;

// Comment lines, blank lines and empty ones hold no position.
bool holds_position(const char* line) {
    char c = line[0];
    return c != '#' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0';
}

}  // namespace

// Prints a line for each position whose colour mirror evaluates differently.
void flip_test() {
    FILE* f = std::fopen(FLIP_FILE, "r");
    if (f == nullptr) {
        std::printf("Read error occurred: could not open %s\n", FLIP_FILE);
        std::fflush(stdout);
        return;
    }
    char line[FLIP_LINE_SIZE];
    int count = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (!holds_position(line)) continue;
        count++;
        // setup_fen has reported a bad line; the previous position says nothing about it.
        if (!setup_position(line)) continue;
        int a = evaluate();
        setup_flipped();
        int b = evaluate();
        if (a != b) std::printf("\a %d: %d != %d\n", count, a, b);
    }
    std::fclose(f);
    std::fflush(stdout);
}
