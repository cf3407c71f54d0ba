// The "eval" display: the evaluation of the current position term by term.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/display.h"
#include "position/position.h"

// Prints the terms of a fresh evaluation and its result for the side to move.
void show_eval() {
    std::memset(eval_terms, 0, sizeof eval_terms);
    int score = evaluate();
    for (int t = 0; t < TERM_COUNT; t++)
        std::printf("WHITE %s: %d\tBLACK %s: %d\n", eval_term_names[t], eval_terms[WHITE][t],
                    eval_term_names[t], eval_terms[BLACK][t]);
    std::printf("TOTAL(stm):\t%d\n", score);
}
