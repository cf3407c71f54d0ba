// The evaluation driver: the cache, the passes over the piece lists, the terms and the score.
#include "eval/eval.h"

#include "eval/ehash.h"
#include "eval/eval_tables.h"
#include "eval/geometry.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "position/position.h"

namespace {

constexpr int BAD_BISHOP_WEIGHT = 3;   // Activity lost per own centre pawn on the bishop's colour
constexpr int SAFETY_FULL = 34;        // safety_scale with the enemy's pieces all there
constexpr int ENDGAME_UNIT = 17;       // endgame_scale with most of the material left
constexpr int DAMPING_SHIFT = 8;       // a side that cannot win keeps 1/256 of its edge

// The terms Activity to Weakness of colour S from its accumulators.
template <int S>
void side_terms(const SideEval& own, int* terms) {
    constexpr int O = 1 - S;
    int safety = safety_weight(material[O]);
    terms[T_ACTIVITY] = own.open_files - BAD_BISHOP_WEIGHT * own.bad_bishop - passive_points(own.passive);
    terms[T_PIECESQUARE] = own.psq;
    terms[T_MENACE] = menace_points(own.menace);
    terms[T_SHIELD] = own.shelter;
    terms[T_SAFETY] = own.safety * safety / SAFETY_FULL;
    terms[T_OFFENSE] = (SAFETY_FULL - safety) * own.offense / SAFETY_FULL;
    terms[T_PASSERS] = own.passer * endgame_weight(material[O]) / ENDGAME_UNIT;
    terms[T_WEAKNESS] = own.weak * endgame_weight(material[S]) / ENDGAME_UNIT;
}

}  // namespace

const char* const eval_term_names[TERM_COUNT] = {
    "Material", "Activity", "PieceSquare", "Menace", "Safety",
    "Shield", "Offense", "Passers", "Weakness"};
int eval_terms[2][TERM_COUNT];
uint32_t eval_count;

// The full evaluation of a position whose cache entry missed; stores the score there.
// Out of line, so that a cache hit saves and restores none of the registers it needs.
[[gnu::noinline]] static int evaluate_full(EvalHashEntry& entry, uint32_t check, PawnEntry& pawn_entry,
                                           uint64_t pawn_key) {
    // Step 2. The pieces, which need nothing of the pawn cache entry, so that its wait
    // overlaps their work and the material's; they start each side's accumulators.
    EvalState st;
    piece_terms<BLACK>(st);
    piece_terms<WHITE>(st);
    shut_in_pieces<BLACK>(st);
    shut_in_pieces<WHITE>(st);

    // Step 3. Material; a position that neither side can win is a draw at once.
    int cannot_win = BLACK_CANNOT_WIN;
    const int m = material_balance(cannot_win);
    if (cannot_win == (WHITE_CANNOT_WIN | BLACK_CANNOT_WIN)) return 0;
    eval_count++;

    // Step 4. The pawn cache entry, built on a miss; the pawns, black first, and the kings.
    build_pawn_files(st, pawn_entry, pawn_key);
    pawn_terms<BLACK>(st);
    pawn_terms<WHITE>(st);
    king_terms<BLACK>(st);
    king_terms<WHITE>(st);

    // Step 5. The terms and the positional balance from White's view.
    int* w = eval_terms[WHITE];
    int* b = eval_terms[BLACK];
    side_terms<WHITE>(st.side[WHITE], w);
    side_terms<BLACK>(st.side[BLACK], b);
    // Shield counts only through Safety.
    int p = 0;
    for (int t = T_ACTIVITY; t <= T_PASSERS; t++)
        if (t != T_SHIELD) p += w[t] - b[t];
    p -= w[T_WEAKNESS] - b[T_WEAKNESS];

    // Step 6. The positional edge of a side that cannot win is nearly worthless; only the
    // pawn endings get here with such a side.
    if (cannot_win) {
        int favoured = m + p > 0 ? WHITE : m + p < 0 ? BLACK : 1 - stm;
        int bit = favoured == WHITE ? WHITE_CANNOT_WIN : BLACK_CANNOT_WIN;
        if (cannot_win & bit) p /= 1 << DAMPING_SHIFT;
    }
    // Negated for black to move without a branch on the side, which alternates ply by ply.
    const int black_to_move = stm - 1;   // all ones for black, 0 for white
    int score = ((m + p) ^ black_to_move) - black_to_move;

    // Step 7. Store.
    entry.check = check;
    entry.score = score;
    return score;
}

// The score of the current position for the side to move, from the cache when it is there.
int evaluate() {
    // Step 1. The cache; the pawn cache entry starts loading too, for a miss.
    uint64_t pawn_key;
    PawnEntry* pawn_entry = pawn_entry_prefetch(pawn_key);
    EvalHashEntry& entry = ehash[static_cast<uint32_t>(hashkey) & (ehash_entries - 1)];
    const uint32_t check = static_cast<uint32_t>(hashkey >> 32);
    if (entry.check == check) return entry.score;
    return evaluate_full(entry, check, *pawn_entry, pawn_key);
}
