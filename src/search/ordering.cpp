// History, killers and list ordering (only what set-up and the move list need so far).
#include "search/ordering.h"

#include <cstring>

uint32_t history[2][64][64];
uint32_t killer1[KILLER_SLOTS];
uint32_t killer2[KILLER_SLOTS];
uint32_t mate_killer[KILLER_SLOTS];

void history_clear() { std::memset(history, 0, sizeof history); }

void killers_clear() {
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    std::memset(mate_killer, 0, sizeof mate_killer);
}

void history_credit(const Move&, int) {}
int history_age(int) { return -1; }
void pick_best(Move*) {}
int set_score(Move*, uint32_t, int) { return 0; }
int move_to_front(uint32_t, Move*) { return 0; }

// Bubble sort of the current ply's list, highest score first, stable.
void sort_moves() {
    Move* begin = listend[ply - 1];
    Move* end = listend[ply];
    for (bool swapped = true; swapped && end - begin > 1; end--) {
        swapped = false;
        for (Move* m = begin; m + 1 < end; m++) {
            if (m[0].score < m[1].score) {
                Move t = m[0];
                m[0] = m[1];
                m[1] = t;
                swapped = true;
            }
        }
    }
}
