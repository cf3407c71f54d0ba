// Draws by repetition and by material with which neither side can mate.
#include "search/draw.h"

#include "position/position.h"

// Repetitions only count between positions with the same side to move, at least
// two moves of each side apart.
constexpr int FIRST_REPETITION_DISTANCE = 4;
// Material units of a lone knight or bishop plus one: less cannot mate alone.
constexpr int MINOR_PIECE_LIMIT = 4;
// Material units of two minor pieces; two knights alone still cannot force mate.
constexpr int TWO_MINORS = 6;

// How many positions below the record `top`, within reach of the clock, have the key,
// counting up to `wanted`.
static int count_below(const UndoRecord* top, uint64_t key, int clock, int wanted) {
    const int plies = static_cast<int>(top - undo_stack);
    int reach = clock < plies ? clock : plies;
    int found = 0;
    for (int k = FIRST_REPETITION_DISTANCE; k <= reach; k += 2) {
        if ((top - k)->key == key && ++found == wanted) break;
    }
    return found;
}

// How many earlier positions within reach have the current key, counting up to `wanted`.
static int count_repetitions(int wanted) { return count_below(undo_top, hashkey, fifty, wanted); }

// The move's record would be pushed on undo_top.
int repetitions_after(uint64_t key, int clock, int wanted) { return count_below(undo_top + 1, key, clock, wanted); }

// 1 if the current position occurred at least once before since the last
// irreversible move.
int repeated_once() { return count_repetitions(1) >= 1; }

// 1 if the current position occurred at least twice before since the last
// irreversible move.
int repeated_twice() { return count_repetitions(2) >= 2; }

// Whether one side's pieces alone could never mate: nothing, one minor piece, or
// exactly two knights; without a piece of code `gone` if that is one of them.
static bool cannot_mate(int colour, int gone) {
    const bool own = gone != EMPTY && (gone & 1) == colour;
    const int units = material[colour] - (own ? material_units[gone] : 0);
    if (units > TWO_MINORS) return false;
    return units < MINOR_PIECE_LIMIT || piececount[BKNIGHT + colour] - (gone == BKNIGHT + colour) == 2;
}

// 1 if neither side has a pawn nor the pieces to mate.
int insufficient_material() { return insufficient_material_without(EMPTY); }

int insufficient_material_without(int code) {
    if (piececount[BPAWN] - (code == BPAWN) || piececount[WPAWN] - (code == WPAWN)) return 0;
    return cannot_mate(WHITE, code) && cannot_mate(BLACK, code);
}
