// Placeholder capture generator until the search lands.
#include "movegen/genc.h"

#include "movegen/gen.h"

int king_capture;

void gen_king_captures(int) {}

void genc() {
    king_capture = 0;
    listend[ply] = listend[ply - 1];
}
