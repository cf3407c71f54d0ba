/*
 * Fills the lookup tables that answer questions about two squares from the difference of their
 * cells, and the piece-square values by piece code and square. init_geometry works from rank and
 * file differences alone, taking the tropism weights from the evaluation's constant tables.
 * init_pst spreads White's grids over the board cells, derives Black's from them, and then copies
 * the result into a second table indexed by 0..63 square. Neither function needs the other, but
 * both must have run before their tables are read.
 */
#include "eval/geometry.h"

#include "eval/eval_tables.h"

DiffTable<int> distance;
DiffTable<int> may_attack;
DiffTable<int> king_tropism;
// Values are stored in a signed byte, so a grid entry must stay within -128 to 127.
int8_t pst[16][192];
int8_t pst_sq[16][64];

// White's piece-square values, rank 8 first, files a to h.
static constexpr int8_t white_pawn_pst[64] = {
     18,  24,  31,  31,  31,  31,  24,  18,
     15,  20,  27,  27,  27,  27,  20,  15,
     12,  16,  23,  23,  23,  23,  16,  12,
      9,  12,  16,  22,  22,  15,  12,   9,
      6,   8,  12,  18,  18,  11,   8,   6,
      3,   4,   8,  12,  14,   8,   4,   3,
      0,   0,   0,   0,   0,   0,   0,   0,
     -3,  -4,  -4,  -4,  -4,  -4,  -4,  -3,
};

// The first rank is dear for a knight: going from g1 (-15) to f3 (15) gains 30.
static constexpr int8_t white_knight_pst[64] = {
     -4,  -2,   0,   0,   0,   0,  -2,  -4,
     -2,   5,  15,  17,  17,  15,   5,  -2,
      0,   5,  17,  19,  19,  17,   5,   0,
      0,   5,  17,  20,  20,  17,   5,   0,
      0,   5,  14,  17,  17,  14,   5,   0,
      0,   5,  15,  13,  13,  15,   5,   0,
     -4,   0,   0,   1,   1,   0,   0,  -4,
    -19, -15, -11, -11, -11, -11, -15, -19,
};

static constexpr int8_t white_bishop_pst[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      8,   1,   2,   4,   4,   2,   1,   8,
      8,   9,   5,   6,   6,   5,   9,   8,
      8,   9,  13,   7,   7,  13,   9,   8,
      0,   9,  11,  13,  13,  11,   9,   0,
      0,   1,  10,  10,  10,  10,   1,   0,
      0,   1,   9,   9,   9,   9,   1,   0,
     -8,   0,   0,   0,   0,   0,   0,  -8,
};

// On ranks 1 to 5 only the file matters; the rank first counts from the sixth on, and the seventh
// is best.
static constexpr int8_t white_rook_pst[64] = {
      1,   1,   2,   3,   3,   2,   1,   1,
      2,   2,   3,   4,   4,   3,   2,   2,
      0,   0,   1,   2,   2,   1,   0,   0,
     -1,  -1,   0,   1,   1,   0,  -1,  -1,
     -1,  -1,   0,   1,   1,   0,  -1,  -1,
     -1,  -1,   0,   1,   1,   0,  -1,  -1,
     -1,  -1,   0,   1,   1,   0,  -1,  -1,
     -1,  -1,   0,   1,   1,   0,  -1,  -1,
};

static constexpr int8_t white_queen_pst[64] = {
      5,   0,   1,   2,   2,   1,   0,   5,
      6,   6,   2,   3,   3,   2,   6,   6,
      5,   5,   6,   2,   2,   6,   5,   5,
      4,   4,   5,   6,   6,   5,   4,   4,
      4,   4,   5,   6,   6,   5,   4,   4,
     -1,   4,   5,   6,   6,   5,   4,  -1,
     -1,   4,   5,   6,   6,   5,   4,  -1,
     -4,  -4,   1,   2,   2,   1,  -4,  -4,
};

// Draws the king towards the centre: -20 on g1 against 10 on e4.
static constexpr int8_t white_king_pst[64] = {
    -10,   0,   5,   5,   5,   5,   0, -10,
      0,  10,  15,  15,  15,  15,  10,   0,
      0,  10,  15,  15,  15,  15,  10,   0,
      0,  10,  15,  15,  15,  15,  10,   0,
     -5,   5,  10,  10,  10,  10,   5,  -5,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -15,  -5,   0,   0,   0,   0,  -5, -15,
    -30, -20, -15, -15, -15, -15, -20, -30,
};

// Fills the king-distance, could-ever-attack and tropism tables over every cell difference.
void init_geometry() {
    for (int dr = -7; dr <= 7; dr++)
        for (int df = -7; df <= 8; df++) {
            int r = dr < 0 ? -dr : dr, f = df < 0 ? -df : df;
            int d = 16 * dr + df;
            // A king covers a rank and a file step in one diagonal move, so the larger difference
            // is the number of moves.
            distance[d] = r > f ? r : f;
            // True for a shared rank, file or diagonal or a knight's jump, whatever the piece or
            // the blockers between. From g1 to f3 the difference is -33, which is dr -2 and df -1,
            // so r + f is 3 and the entry is 1.
            may_attack[d] = r == 0 || f == 0 || r == f || (r + f == 3 && r && f);
            king_tropism[d] = tropism_weight[distance[d]];
        }
}

// Fills pst and pst_sq: the white grids, their vertical mirrors for black, codes 8 and 9 as the kings.
void init_pst() {
    // Only White's codes are listed; Black's follow from each being one below its white
    // counterpart.
    static const struct {
        int code;
        const int8_t* grid;
    } rows[] = {
        {WPAWN, white_pawn_pst},     {WKNIGHT, white_knight_pst}, {WKING, white_king_pst},
        {WBISHOP, white_bishop_pst}, {WROOK, white_rook_pst},     {WQUEEN, white_queen_pst},
    };
    // Cells off the board and codes without a grid keep this 0.
    for (auto& row : pst)
        for (auto& v : row) v = 0;
    for (const auto& r : rows)
        for (int sq = 0; sq < 64; sq++) {
            int cell = sq64_to_cell(sq);
            pst[r.code][cell] = r.grid[sq];
            // Black's value is stored with the same sign, not negated: White's knight on f3 and
            // Black's on f6 both read 15.
            pst[r.code - 1][mirror_square(cell)] = r.grid[sq];
        }
    // Has to follow the loop above, which fills the king rows copied here.
    for (int c = 0; c < 192; c++) {
        pst[OFFBOARD][c] = pst[BKING][c];
        pst[OFFBOARD + 1][c] = pst[WKING][c];
    }
    // Comes last, so that the second table also receives the king values under codes 8 and 9.
    for (int code = 0; code < 16; code++)
        for (int sq = 0; sq < 64; sq++) pst_sq[code][sq] = pst[code][sq64_to_cell(sq)];
}
