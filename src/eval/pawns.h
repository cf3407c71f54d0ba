// The per-file pawn summary, the per-colour accumulators, and the pawn rules.
#pragma once

#include "position/position.h"

// Files are stored with an offset of one, so that files -1 and 8 exist and read as empty.
constexpr int FILE_SLOTS = 10;

// The accumulators of one colour's terms over its pawns and pieces.
struct SideEval {
    int psq;
    int open_files;
    int bad_bishop;
    int passive;
    int menace;
    int passer;
    int weak;
    int tropism;
    int shelter;
    int storm;
};

// What the pawns and the two kings alone decide, cached under the pawn key and the
// king cells; indexed by colour. Ranks are relative to the owner: 1 is its back rank,
// 8 the rank it promotes on, so that every rule is written once, for the side called "own".
// Sums over a side's pawns, fifteen at most, fit in 16 bits; an entry fills two cache lines.
struct alignas(64) PawnEntry {
    uint64_t key;
    uint64_t passers[2];            // 64-square bits of the passed pawns
    int8_t front[2][FILE_SLOTS];    // most advanced own pawn of the file; 1 if none
    int8_t rear[2][FILE_SLOTS];     // least advanced own pawn of the file; 8 if none
    bool home_pawn[2];              // an own pawn still stands on its second rank
    int8_t centre[2][2];            // centre16 of the pawns, by square colour
    int16_t weak[2];
    int16_t menace[2];
    int16_t psq[2];
    int16_t tropism[2];
    int16_t shelter[2];
    int16_t storm[2];
};
static_assert(sizeof(PawnEntry) == 128, "PawnEntry fills two cache lines");

struct EvalState {
    SideEval side[2];           // indexed by colour
    const PawnEntry* pawns;     // read in place in the cache
};

// The rank of a cell as colour C sees it.
template <int C>
inline int rel_rank(int cell) {
    return C == WHITE ? rank_of(cell) : 9 - rank_of(cell);
}

// One step towards colour C's promotion rank.
template <int C>
constexpr int FORWARD = C == WHITE ? -16 : 16;

// Whether a board code is a piece of colour c (empty and off-board are nobody's).
inline bool is_colour(int code, int c) { return (code & 7) != 0 && (code & 1) == c; }

// The highest rank, in the other side's terms, of a pawn of colour `enemy` on a file slot; 1 if none.
inline int enemy_top(const PawnEntry& e, int enemy, int slot) { return 9 - e.rear[enemy][slot]; }

// Clears the accumulators and finds the cache entry of the pawn structure, which a
// miss builds; the terms then read it in place.
void build_pawn_files(EvalState& st);

// Drops the cache entry of the current pawns and kings, so that the next evaluation
// builds it afresh (for measuring the whole evaluation).
void pawn_entry_forget();

// Applies the pawn rules to every pawn of colour C; passers in piece-list order.
template <int C>
void pawn_terms(EvalState& st);
