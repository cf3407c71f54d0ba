#include "position/position.h"

#include <cstdlib>

// Seed of the fixed key sequence; keys are never drawn from the clock.
constexpr uint64_t ZOBRIST_SEED = 0x9E3779B97F4A7C15ULL;

const char piece_letters[17] = ".?pPnNkK#?bBrRqQ";
const int piece_value[16] = {0, 0, 100, 100, 325, 325, 20002, 20002, 0, 0, 325, 325, 500, 500, 975, 975};
const int capture_value[16] = {0, 0, 100, 100, 300, 300, 5000, 5000, 0, 0, 325, 325, 500, 500, 975, 975};
const int material_units[16] = {0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 3, 3, 5, 5, 12, 12};

static constexpr int sign(int x) { return (x > 0) - (x < 0); }

static constexpr DiffTable<int> make_ray_step() {
    DiffTable<int> t{};
    for (int dr = -7; dr <= 7; dr++)
        for (int df = -7; df <= 8; df++) {
            int d = 16 * dr + df, step = 0;
            if (dr == 0 && df != 0 && df != 8) step = -sign(df);
            else if (df == 0 && dr != 0) step = -16 * sign(dr);
            else if (dr != 0 && (dr == df || dr == -df)) step = -(16 * sign(dr) + sign(df));
            t.v[d + 119] = step;
        }
    return t;
}


DiffTable<int> ray_step = make_ray_step();
int castle_mask[256];

int board[256];
int stm;
int castle;
int ep;
int fifty;
int kingsq[2];
int piecelist[2][16];
int pslot[256];
int piececount[16];
int material[2];
uint64_t hashkey;
uint64_t pawnkey;
uint64_t piece_bb[16];
int ply;
int captured;
int captured_slot;

Move movelist[MOVELIST_SIZE];
Move* listend[MAX_PLY];

UndoRecord undo_stack[UNDO_STACK_SIZE];
UndoRecord* undo_top = undo_stack;

uint64_t zobrist[16][192];

static uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Fills the key table from a fixed sequence (pieces 2 to 15 on every square, then
// the castle-right keys beyond those squares) and the castling masks.
void init_zobrist() {
    uint64_t state = ZOBRIST_SEED;
    for (auto& row : zobrist)
        for (auto& z : row) z = 0;
    for (int code = 2; code < 16; code++)
        for (int cell = FIRST_SQUARE; cell < SQUARE_END; cell = next_square(cell))
            zobrist[code][cell] = splitmix64(state);
    for (int cell = 72; cell < 80; cell++) zobrist[9][cell] = splitmix64(state);
    // The rights that survive a move from or to each cell.
    for (int& m : castle_mask) m = 15;
    castle_mask[A8] = 13; castle_mask[E8] = 12; castle_mask[H8] = 14;
    castle_mask[A1] = 7;  castle_mask[E1] = 3;  castle_mask[H1] = 11;
}

// The key of the current position computed from scratch.
uint64_t hash_full() {
    uint64_t key = 0;
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c))
        if (board[c]) key ^= zobrist[board[c]][c];
    key ^= zobrist[9][64 + castle];
    key ^= zobrist[8][ep];
    if (stm == BLACK) key = ~key;
    return key;
}

// The pawn key of the current position computed from scratch.
uint64_t pawn_key_full() {
    uint64_t key = 0;
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c))
        if ((board[c] & 14) == BPAWN) key ^= zobrist[board[c]][c];
    return key;
}

