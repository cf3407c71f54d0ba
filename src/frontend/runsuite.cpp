// Runs of EPD test suites: search each position and compare the engine's move with
// the expected one, or run the quiescence search or the evaluation symmetry check.
#include "frontend/runsuite.h"

#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/display.h"
#include "frontend/setup.h"
#include "platform/platform.h"
#include "position/fen.h"
#include "position/movetext.h"
#include "position/position.h"
#include "search/interrupt.h"
#include "search/search.h"

// Suites live beside the engine's working folder.
constexpr const char* SUITE_FOLDER = "../tests/";
constexpr const char* SUITE_SUFFIX = ".epd";
constexpr int SUITE_NAME_MAX = 50;
constexpr int SUITE_PATH_SIZE = 64;
constexpr int SUITE_LINE_SIZE = 512;
// An expected move is compared over at most this many characters.
constexpr int EXPECTED_MOVE_SIZE = 8;
// The longest search a suite position gets, in milliseconds.
constexpr int SUITE_MAX_TIME = 360000;
// Below this much material the evaluation terms are summed over the suite.
constexpr int TERM_SUM_MATERIAL = 25;
// The operation's text starts this far after its opcode ("bm " / "am ").
constexpr int OPERAND_OFFSET = 3;

// Whether a suite name stays a plain file name inside the suite folder.
static bool suite_name_ok(const char* name) {
    return std::strlen(name) <= SUITE_NAME_MAX && !std::strchr(name, '/') && !std::strstr(name, "..");
}

// Copies the move text after the first "bm" (or else "am") into `expected`; false
// when the line has neither, leaving `expected` and `avoid` as they were.
static bool read_expectation(const char* line, char* expected, bool& avoid) {
    const char* op = std::strstr(line, "bm");
    bool is_avoid = false;
    if (!op) {
        op = std::strstr(line, "am");
        is_avoid = true;
    }
    if (!op) return false;
    avoid = is_avoid;
    std::memset(expected, 0, EXPECTED_MOVE_SIZE);
    // An opcode at the very end of the text has no operand.
    if (op[2] != '\0') std::strncpy(expected, op + OPERAND_OFFSET, EXPECTED_MOVE_SIZE - 1);
    return true;
}

// Searches the position and prints whether the move found is the expected one.
static int judge_search(int maxtime, int depth, const char* expected, bool avoid) {
    int score = think(maxtime, 0, depth);
    char text[SHORT_MOVE_SIZE];
    format_move_short(word_to_move(best_move), text);
    const bool same = std::strncmp(expected, text, std::strlen(text)) == 0;
    std::printf(same != avoid ? "RIGHT!!!\n" : "WRONG???\n");
    return score;
}

// Runs the suite "../tests/" + name + ".epd" and prints each position, its verdict and the sums.
void runsuite(const char* name, int maxtime, int depth) {
    if (!suite_name_ok(name)) {
        std::printf("Bad suite name: %s\n", name);
        std::fflush(stdout);
        return;
    }
    char path[SUITE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s%s%s", SUITE_FOLDER, name, SUITE_SUFFIX);
    if (maxtime <= 0 || maxtime > SUITE_MAX_TIME) maxtime = SUITE_MAX_TIME;
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::printf("Read error occurred: could not open %s\n", path);
        std::fflush(stdout);
        return;
    }
    char line[SUITE_LINE_SIZE];
    char expected[EXPECTED_MOVE_SIZE] = {0};
    bool avoid = false;
    int done = 0, balance = 0, total = 0;
    int term_sums[TERM_COUNT] = {0};
    while (std::fgets(line, sizeof line, f)) {
        const char c = line[0];
        if (c == '#' || c == ' ' || c == '\0' || c == '\n' || c == '\r') continue;
        if (!read_expectation(line, expected, avoid)) std::printf("No Best Move!!!");
        if (!setup_position(line)) continue;
        std::printf("%d %d %ld\n", done, balance, static_cast<long>(total));
        std::printf("%s\n", line);
        int score;
        if (depth >= 2) {
            score = judge_search(maxtime, depth, expected, avoid);
        } else if (depth == 1) {
            // The suite's time per position holds for the quiescence search alone too.
            arm_interrupt(get_ms(), maxtime);
            score = qsearch(-MATE, MATE);
        } else {
            score = evaluate();
            show_board();
            if (material[WHITE] + material[BLACK] < TERM_SUM_MATERIAL)
                for (int k = 0; k < TERM_COUNT; k++) term_sums[k] += eval_terms[stm][k] - eval_terms[stm ^ 1][k];
            setup_flipped();
            const int e = evaluate();
            if (score != e) {
                std::printf("\a%d != %d\n", score, e);
                break;
            }
        }
        total += stm == WHITE ? score : -score;
        done++;
        balance += stm == WHITE ? 1 : -1;
        std::fflush(stdout);
        if (input_pending()) break;
    }
    for (int k = 0; k < TERM_COUNT; k++) std::printf("%s: %d\n", eval_term_names[k], term_sums[k]);
    std::fflush(stdout);
    std::fclose(f);
}
