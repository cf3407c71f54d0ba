// Constant tables of the evaluation.
#include "eval/eval_tables.h"

#include "position/position.h"

namespace {

using Grid = int[64];  // a8 .. h8, a7 .. h7, ..., a1 .. h1

// Spreads a grid over the cells of the board, optionally mirrored vertically for Black.
constexpr CellTable cell_table(const Grid& grid, bool mirrored = false) {
    // Zeroed first, so the cells outside the 64 squares read as 0.
    CellTable t{};
    for (int sq = 0; sq < 64; sq++) {
        int row = sq >> 3;
        // Mirroring swaps the ranks and keeps the file: g8 is sq 6 and reads entry 8 * 7 + 6 = 62,
        // which is g1 in the grid.
        int src = mirrored ? 8 * (7 - row) + (sq & 7) : sq;
        // A row of cells is 16 wide and the board starts at row 4, so a8 lands on cell 64 and h1
        // on 183.
        t.v[16 * (row + 4) + (sq & 7)] = grid[src];
    }
    return t;
}

constexpr Grid SQUARE_COLOUR_GRID = {
    1, 0, 1, 0, 1, 0, 1, 0,
    0, 1, 0, 1, 0, 1, 0, 1,
    1, 0, 1, 0, 1, 0, 1, 0,
    0, 1, 0, 1, 0, 1, 0, 1,
    1, 0, 1, 0, 1, 0, 1, 0,
    0, 1, 0, 1, 0, 1, 0, 1,
    1, 0, 1, 0, 1, 0, 1, 0,
    0, 1, 0, 1, 0, 1, 0, 1,
};

constexpr Grid CENTRE16_GRID = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// Unchanged by a vertical mirror, so one table serves both colours.
constexpr Grid SEVENTH_RANK_GRID = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// For the white king; Black reads it mirrored.
constexpr Grid KING_EXPOSURE_GRID = {
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    24, 32, 36, 40, 40, 36, 32, 24,
    18, 24, 32, 36, 36, 32, 24, 18,
     6,  0, 12, 24, 24, 12,  0,  6,
};

// The scales by count; the tables the lookups read pad them below.
constexpr int MENACE_SCALE_GRID[MENACE_SCALE_SIZE] = {
      0,   5,  10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  75,  85,
     95, 105, 115, 125, 135, 145, 155, 165, 175, 185, 195, 205, 215, 225, 235, 245,
    250, 255, 260, 265, 270, 275, 280, 285, 290, 300, 305, 310, 315, 320, 325, 330,
    335, 340, 345, 350, 355, 360, 365, 370, 375, 380, 385, 390, 395, 400, 405, 410,
};

constexpr int PASSIVE_SCALE_GRID[PASSIVE_SCALE_SIZE] = {
      0,  10,  20,  30,  40,  50,  60,  70,  80,  90, 100, 110, 120, 130, 140, 150,
    160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 310,
};

// Divided by ENDGAME_UNIT (17), a weight of 34 doubles a term. It also sets a pawn's value in
// adjusted_material: against a bare king a pawn gains 3 * (34 - 24) = 30, while against 23 units
// or more it loses 21.
constexpr int ENDGAME_SCALE_GRID[ENDGAME_SCALE_SIZE] = {
    34, 34, 34, 31, 31, 31, 31, 31, 31, 31, 31, 30, 28, 26, 24, 22,
    22, 22, 20, 20, 18, 18, 18, 17, 17, 17, 17, 17, 17, 17, 17, 17,
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
};

// side_terms splits 34 parts between Safety and Offense by this value: with 16 enemy units it is
// 13, so Safety counts 13/34 and Offense 21/34. From 32 units on, Offense counts nothing.
constexpr int SAFETY_SCALE_GRID[SAFETY_SCALE_SIZE] = {
     0,  0,  0,  0,  0,  2,  2,  2,  3,  3,  4,  5,  7,  8,  9, 11,
    13, 15, 17, 19, 20, 22, 24, 26, 28, 28, 29, 32, 32, 32, 33, 33,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
};

// A scale padded with its last entry up to every count a position can reach.
template <int N>
constexpr ScaleTable padded(const int (&scale)[N]) {
    ScaleTable t{};
    // Counts past the end of the scale read its last entry: the menace scale has 64 entries, so
    // counts 64 to 255 all give 410.
    for (int i = 0; i < SCALE_TABLE_SIZE; i++) t.v[i] = scale[i < N ? i : N - 1];
    return t;
}

}  // namespace

// A const at namespace scope is local to its source file by default; these tables can be reached
// from elsewhere because the included header declares them extern first.
const int shield_value[8] = {0, 32, 16, 8, 2, 1, 1, 0};
// A file without enemy pawns has the value 6, above a pawn at index 3 (4) but below one at index 4
// (8), so the values do not simply rise with the index.
const int storm_value[8] = {6, 1, 2, 4, 8, 16, 16, 16};

// The full 7 holds up to two king steps away, and from five steps on nothing is left.
const int tropism_weight[8] = {7, 7, 7, 6, 5, 0, 0, 0};

// Entries 0 and 7 are 0 in all four passer tables, as no pawn can stand on its first or last rank.
const int passer_base[8] = {0, 7, 12, 22, 38, 65, 84, 0};
const int passer_connected[8] = {0, 0, 1, 2, 8, 16, 24, 0};
const int passer_blocked[8] = {0, 3, 6, 9, 15, 21, 21, 0};
const int passer_king[8] = {0, 0, 0, 3, 9, 18, 36, 0};

const ScaleTable menace_scale = padded(MENACE_SCALE_GRID);
const ScaleTable passive_scale = padded(PASSIVE_SCALE_GRID);
const ScaleTable endgame_scale = padded(ENDGAME_SCALE_GRID);
const ScaleTable safety_scale = padded(SAFETY_SCALE_GRID);

const CellTable square_colour = cell_table(SQUARE_COLOUR_GRID);
const CellTable centre16 = cell_table(CENTRE16_GRID);
const CellTable seventh_rank = cell_table(SEVENTH_RANK_GRID);
const CellTable king_exposure[2] = {
    cell_table(KING_EXPOSURE_GRID, true),   // Black
    cell_table(KING_EXPOSURE_GRID),         // White
};

// The asserts build the tables again because the objects above are const but not constexpr, and so
// cannot be read in a constant expression.
static_assert(cell_table(SQUARE_COLOUR_GRID)[A8] == 1 && cell_table(SQUARE_COLOUR_GRID)[A1] == 0,
              "a8 and h1 are light, a1 is dark");
// Without the mirroring g8 would read 40, so this catches a lost or reversed flip.
static_assert(cell_table(KING_EXPOSURE_GRID, true)[G8] == 0, "Black's table is mirrored");
