// Quiescence search: stand pat on the evaluation, then captures, queen promotions
// and castling until the position is quiet.
#include "eval/ehash.h"
#include "eval/eval.h"
#include "eval/geometry.h"
#include "movegen/genc.h"
#include "position/domove.h"
#include "search/draw.h"
#include "search/interrupt.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/selectivity.h"
#include "search/stats.h"

// Material units counted three times give the delta margin...
constexpr int DELTA_MATERIAL_FACTOR = 3;
// ...but never less than this while pawns could still promote.
constexpr int DELTA_MIN_MARGIN_WITH_PAWNS = 125;
// A queen this close to the enemy king may threaten it; its captures are kept.
constexpr int QUEEN_THREAT_DISTANCE = 3;

// Whether the capture, not yet made, cannot lift the stand-pat score e to alpha, even
// with a margin, and has nothing else to it (a promotion, a threat to the king, an
// ending). Counts and material are those after the capture, so the move need not be
// made to be skipped. The tests have no side effects, so the one that decides most
// often comes first and the exceptions are combined without a branch each.
static inline bool delta_skips(const Move& m, int e, int alpha, int beta) {
    const int s = stm ^ 1;  // the side to move after the capture
    // The piece taken, and the one valued: en passant values its pawn at nothing.
    const bool en_passant = m.type == MT_EN_PASSANT;
    const int taken = en_passant ? BPAWN + s : board[m.to];
    const int gone = en_passant ? EMPTY : taken;
    const int material_left = material[s] - material_units[taken];
    const int pawns = piececount[WPAWN] + piececount[BPAWN] - ((taken & 14) == BPAWN);
    const int margin = DELTA_MATERIAL_FACTOR * (material_left + material[s ^ 1]);
    const int least = pawns > 0 ? DELTA_MIN_MARGIN_WITH_PAWNS : 0;
    if (e + piece_value[gone] + (margin > least ? margin : least) > alpha) return false;
    const int kind = m.piece & 14;
    const bool promotes = (gone & 14) == BQUEEN || m.type == MT_PROMOTION;  // or takes a queen
    const bool ending = piececount[BPAWN + (s ^ 1)] != 0 && material_left == 0;
    // A pawn of s about to promote is taken.
    const bool stops_pawn = gone == BPAWN + s && rank_of(m.to) == (s == WHITE ? 7 : 2);
    const bool threat = (kind == BQUEEN && distance[m.to - kingsq[s]] < QUEEN_THREAT_DISTANCE) || kind == BKING ||
                        pawn_to_seventh(m);
    const bool near_mate = alpha >= MATE_THRESHOLD || beta <= -MATE_THRESHOLD;
    if (promotes | ending | stops_pawn | threat | near_mate) return false;
    return alpha >= 0 || !insufficient_material_without(taken);
}

// Generates the captures and starts loading all their children's evaluation entries
// together, as each child evaluates first.
static inline void generate() {
    genc();
    const uint64_t base = two_cell_base();
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++) ehash_prefetch(list_child_key(*m, base));
}

template <bool GENERATE_FIRST>
static int qsearch_node(int alpha, int beta);

// Steps 4 and 5 of a node whose stand-pat score e did not cut off; alpha is raised to e
// already. Out of line, so that a node that stands pat saves none of the registers
// the move loop needs.
template <bool GENERATE_FIRST>
[[gnu::noinline]] static int qsearch_moves(int alpha, int beta, int e) {
    int best = e;
    // Step 4. Generate; a capturable king means the previous move was illegal.
    if (!GENERATE_FIRST) generate();
    if (king_capture) return MATE + 1 - ply;
    // Step 5. Move loop, best score first.
    Move* const first = listend[ply - 1];
    for (Move* m = first; m < listend[ply]; m++) {
        pick_best(m);
        if (delta_skips(*m, e, alpha, beta)) {
            count_up(stats.delta_prunes);
            continue;
        }
        // A capture that seems to lift the score above alpha leaves the child short
        // of its beta: it will search its own captures.
        const int gain = m->type == MT_EN_PASSANT ? piece_value[BPAWN] : piece_value[board[m->to]];
        const bool child_searches = e + gain > alpha;
        domove(*m);
        undo_top->flags = 0;
        count_up(stats.qnodes);
        int v = child_searches ? -qsearch_node<true>(-beta, -alpha) : -qsearch_node<false>(-beta, -alpha);
        unmove();
        if (stopped) return 0;
        if (v <= best) continue;
        if (v >= beta) {
            count_up(stats.cutoffs);
            if (m == first) count_up(stats.first_cutoffs);
            return v;
        }
        if (v > alpha) {
            pv_update(move_word(*m));
            alpha = v;
        }
        best = v;
    }
    return best;
}

// The score of the current position once the captures are played out, fail-soft.
// With GENERATE_FIRST the captures are generated before the stand-pat evaluation, so
// that generating overlaps the load of the evaluation entry and the children's entries
// load during the evaluation; the parent asks for it where it expects no stand-pat
// cut-off. The results are the same either way.
template <bool GENERATE_FIRST>
static int qsearch_node(int alpha, int beta) {
    // Step 1. Entry.
    count_up(nodes);
    pvlen[ply] = ply;
    if (ply > stats.qsearch_maxply) stats.qsearch_maxply = ply;
    // Time and input, as in the main search: a capture tree alone can be huge.
    if (counted_since(next_check, nodes) > 0) {
        check_interrupt();
        if (stopped) return 0;
    }
    // Step 2. Ply limit.
    if (ply > LAST_SEARCH_PLY) return beta;
    if (GENERATE_FIRST) generate();
    // Step 3. Stand pat.
    const int e = evaluate();
    if (e > alpha) {
        if (e >= beta) return e;
        alpha = e;
    }
    return qsearch_moves<GENERATE_FIRST>(alpha, beta, e);
}

int qsearch(int alpha, int beta) { return qsearch_node<false>(alpha, beta); }
