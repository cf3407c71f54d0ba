// Static evaluation of the current position from the side to move's view.
#pragma once

#include <cstdint>

enum EvalTerm : int {
    T_MATERIAL, T_ACTIVITY, T_PIECESQUARE, T_MENACE, T_SAFETY,
    T_SHIELD, T_OFFENSE, T_PASSERS, T_WEAKNESS, TERM_COUNT
};

extern const char* const eval_term_names[TERM_COUNT];
extern int eval_terms[2][TERM_COUNT];
extern uint32_t eval_count;

int evaluate();
