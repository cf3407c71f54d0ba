// The pawn-structure cache entry, the per-colour accumulators, and the pawn rules.
#pragma once

#include "position/position.h"

// The accumulators of one colour's terms over its pawns and pieces.
struct SideEval {
    int psq;
    int open_files;
    int bad_bishop;
    int passive;
    int menace;
    int passer;
    int weak;
    int offense;    // the pawns' king tropism and the king's table value, which Offense scales
    int shelter;
    int safety;     // the shelter less the storm and the king's exposure, which Safety scales
    int bishops[2]; // own bishops by square colour (1 light), for the bad-bishop rule
};

// What the pawns and the two kings alone decide, cached under the pawn key and the
// king cells; indexed by colour. Sums over a side's pawns, fifteen at most, fit in
// their fields; an entry fills one cache line.
struct alignas(64) PawnEntry {
    uint64_t key;
    uint64_t passers;               // 64-square bits of both colours' passed pawns
    int16_t weak[2];
    int16_t psq[2];
    int16_t offense[2];             // as in SideEval
    int16_t safety[2];
    int8_t menace[2];
    int8_t shelter[2];
    int8_t king_passive[2];
    int8_t centre[2][2];            // centre16 of the pawns, by square colour
};
static_assert(sizeof(PawnEntry) == 64, "PawnEntry fills one cache line");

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

// The 64-square bits of the a-file; square 0 is a8.
constexpr uint64_t FILE_A_BITS = 0x0101010101010101ULL;

// The rank of a 0..63 square as colour C sees it.
template <int C>
inline int sq_rank(int sq) {
    return C == WHITE ? 8 - (sq >> 3) : (sq >> 3) + 1;
}

// 1 if square sq is in the 64-square set b.
constexpr int bit(uint64_t b, int sq) { return static_cast<int>(b >> sq & 1); }

constexpr uint64_t FILE_H_BITS = FILE_A_BITS << 7;
constexpr uint64_t CENTRE_FILES = FILE_A_BITS * 0x3C;   // files c to f

// The 64-square bits of the light squares; a8 is light.
constexpr uint64_t light_squares() {
    uint64_t bits = 0;
    for (int sq = 0; sq < 64; sq++)
        if (((sq >> 3) + sq) % 2 == 0) bits |= uint64_t{1} << sq;
    return bits;
}
constexpr uint64_t LIGHT_SQUARES = light_squares();

// The 64-square bits of ranks lo to hi as colour C sees them.
template <int C>
constexpr uint64_t rank_bits(int lo, int hi) {
    uint64_t bits = 0;
    for (int r = lo; r <= hi; r++) bits |= uint64_t{0xFF} << 8 * (C == WHITE ? 8 - r : r - 1);
    return bits;
}

// Starts loading the cache entry of the current pawns and kings, so that its wait
// overlaps the evaluation cache's; returns it, and its key in key.
PawnEntry* pawn_entry_prefetch(uint64_t& key);

// Takes the cache entry e of the pawn structure with its key, which a miss builds; the
// terms then read it in place.
void build_pawn_files(EvalState& st, PawnEntry& e, uint64_t key);

// Drops the cache entry of the current pawns and kings, so that the next evaluation
// builds it afresh (for measuring the whole evaluation).
void pawn_entry_forget();

// The passive points of colour C's pieces shut in by its own unmoved, blocked centre pawns.
template <int C>
void shut_in_pieces(EvalState& st);

// Applies the pawn rules to every pawn of colour C; passers in piece-list order. The
// bishops' counts by square colour must be in place.
template <int C>
void pawn_terms(EvalState& st);
