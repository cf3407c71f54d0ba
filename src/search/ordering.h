// History table, killer moves and the list operations that order moves.
#pragma once

#include <cstdint>

#include "position/position.h"

constexpr int KILLER_SLOTS = 66;

extern uint32_t history[2][64][64];
extern uint32_t killer1[KILLER_SLOTS];
extern uint32_t killer2[KILLER_SLOTS];
extern uint32_t mate_killer[KILLER_SLOTS];

void history_credit(const Move& m, int amount);
int history_age(int divisor);
void history_clear();
void killers_clear();
// The history counter of a move for its mover's colour.
inline uint32_t history_value(const Move& m) {
    return history[m.piece & 1][cell_to_sq64(m.from)][cell_to_sq64(m.to)];
}

// List operations on the current ply's list.
void pick_best(Move* q);
int set_score(Move* from, uint32_t move, int value);
void sort_moves();
int move_to_front(uint32_t move, Move* v);
