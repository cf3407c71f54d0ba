// Constant tables of the evaluation: scales by material, pawn and king values, cell masks.
#pragma once

#include <cassert>
#include <cstdint>

// A table indexed by board cell 0..191; only the 64 squares hold values, the rest are 0.
struct CellTable {
    int v[192];
    constexpr int operator[](int cell) const { return v[cell]; }
};

constexpr int MENACE_SCALE_SIZE = 64;
constexpr int PASSIVE_SCALE_SIZE = 32;
constexpr int ENDGAME_SCALE_SIZE = 64;
constexpr int SAFETY_SCALE_SIZE = 128;

// A scale by a count, its last entry repeated up to this size: no side's menace or
// passive count, nor its material units, reaches it even with fifteen promoted pieces,
// so a lookup needs no clamp.
constexpr int SCALE_TABLE_SIZE = 256;
struct ScaleTable {
    int v[SCALE_TABLE_SIZE];
};

// Index 1 is an unmoved pawn, 7 a file without own pawns.
extern const int shield_value[8];
// Index 0 is a file without enemy pawns, 1 an unmoved enemy pawn.
extern const int storm_value[8];
extern const ScaleTable menace_scale;
extern const ScaleTable passive_scale;
// By king distance 0..7 to a pawn's stop square.
extern const int tropism_weight[8];
// Passed-pawn tables by relative rank index (1 = unmoved, 6 = seventh rank).
extern const int passer_base[8];
extern const int passer_connected[8];
extern const int passer_blocked[8];
extern const int passer_king[8];
// By a side's material units: 34 with nothing left, 17 from 23 units on.
extern const ScaleTable endgame_scale;
// By the enemy's material units: 0 with nothing left, 34 from 32 units on.
extern const ScaleTable safety_scale;

extern const CellTable square_colour;   // 1 on light squares
extern const CellTable centre16;        // 1 on c3 to f6
extern const CellTable seventh_rank;    // 1 on ranks 7 and 2: pawn moves there are never pruned
extern const CellTable king_exposure[2];

// The scales' values for a count.
inline int menace_points(int count) {
    assert(count >= 0 && count < SCALE_TABLE_SIZE);
    return menace_scale.v[count];
}
inline int passive_points(int count) {
    assert(count >= 0 && count < SCALE_TABLE_SIZE);
    return passive_scale.v[count];
}
inline int endgame_weight(int units) {
    assert(units >= 0 && units < SCALE_TABLE_SIZE);
    return endgame_scale.v[units];
}
inline int safety_weight(int units) {
    assert(units >= 0 && units < SCALE_TABLE_SIZE);
    return safety_scale.v[units];
}
