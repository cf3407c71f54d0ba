// Placeholder search state until the search lands.
#include "search/search.h"

#include <cstring>

#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"

uint32_t pv[PV_ROWS][PV_COLS];
int pvlen[64];
uint32_t best_move;
int score_history[16];
int nodes;
int stopped;
int next_check;
uint64_t deadline;

void pv_clear() {
    std::memset(pv, 0, sizeof pv);
    std::memset(pvlen, 0, sizeof pvlen);
}

int qsearch(int, int) { return 0; }
int search(int, int, int, int, int) { return 0; }

int think(int, int, int) {
    best_move = 0;
    for (Move* m = listend[0]; m < listend[1]; m++) {
        int mover = stm;
        domove(*m);
        int legal = !incheck(mover);
        unmove();
        if (legal) {
            best_move = move_word(*m);
            break;
        }
    }
    return 0;
}
