// Placeholder evaluation: material only, until the full evaluation lands.
#include "eval/eval.h"

#include "position/position.h"

const char* const eval_term_names[TERM_COUNT] = {
    "Material", "Activity", "PieceSquare", "Menace", "Safety",
    "Shield", "Offense", "Passers", "Weakness"};
int eval_terms[2][TERM_COUNT];
uint32_t eval_count;

int evaluate() {
    int score = 0;
    for (int code = 2; code < 16; code++) {
        int v = piece_value[code] > 5000 ? 0 : piece_value[code];
        score += (code & 1 ? v : -v) * piececount[code];
    }
    return stm == WHITE ? score : -score;
}
