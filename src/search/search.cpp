// The alpha-beta node procedure below the root, with the principal-variation table.
#include "search/search.h"

#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"
#include "search/draw.h"
#include "search/interrupt.h"
#include "search/ordering.h"
#include "search/selectivity.h"
#include "search/stats.h"
#include "search/tt.h"

// Slots kept free at the start of a ply's list for the hash move and the mate killer,
// which are searched before the list is generated.
constexpr int EARLY_SLOTS = 5;
// Hash results are not trusted for cut-offs once the fifty-move rule is this close.
constexpr int FIFTY_MOVE_LIMIT = 99;
// A hash entry at most this much shallower still tells that a null move failed here.
constexpr int NULL_HINT_DEPTH_SLACK = 3;
// A repetition needs this many reversible half-moves; two repetitions need more.
constexpr int REPETITION_MIN_FIFTY = 3;
constexpr int REPETITION_TWICE_MIN_FIFTY = 7;
// A single repetition is a draw only this far from the root.
constexpr int REPETITION_ONCE_MIN_PLY = 4;
// In check, a drawing evasion is preferred only this far from the root.
constexpr int EVASION_DRAW_MIN_PLY = 3;
// Internal deepening: from this depth on, searching this much less deeply.
constexpr int IID_MIN_DEPTH = 3;
constexpr int IID_REDUCTION = 2;

uint32_t pv[PV_ROWS][PV_COLS];
int pvlen[64];
uint32_t best_move;
int score_history[16];
int nodes;
int stopped;
int next_check;
uint64_t deadline;

// Empties the principal-variation table.
void pv_clear() {
    std::memset(pv, 0, sizeof pv);
    std::memset(pvlen, 0, sizeof pvlen);
}

// Row ply becomes the move followed by the line of the child at ply + 1.
void pv_update(uint32_t move) {
    uint32_t* row = pv[ply];
    const uint32_t* child = pv[ply + 1];
    row[0] = move;
    for (int k = 1; k <= pvlen[ply + 1] - ply - 1; k++) row[k] = child[k - 1];
    pvlen[ply] = pvlen[ply + 1];
}

// A hash entry used for a cut-off counts as recent.
static inline void refresh_age(HashEntry* h) {
    h->info = (h->info & ~(255u << 8)) | (static_cast<uint32_t>(hash_age) << 8);
}

// Whether the king of the side to move is attacked, by the bitboards: the piece
// nearest to the king on each line that holds an enemy slider is found by one bit
// scan instead of a walk along the cells.
static bool king_attacked() {
    const int by = stm ^ 1, k = kingsq[stm], s = cell_to_sq64(k);
    const int pawn_dir = by == WHITE ? 16 : -16;  // the attacking pawns' cells, seen from the king
    if (board[k + pawn_dir - 1] == BPAWN + by || board[k + pawn_dir + 1] == BPAWN + by) return true;
    if ((attack_masks.knight[s] & piece_bb[BKNIGHT + by]) | (attack_masks.king[s] & piece_bb[BKING + by]))
        return true;
    const uint64_t diagonal = diagonal_movers(by) & attack_masks.diagonal_lines[s];
    const uint64_t straight = straight_movers(by) & attack_masks.straight_lines[s];
    if (!(diagonal | straight)) return false;
    const uint64_t occupied = colour_pieces(WHITE) | colour_pieces(BLACK);
    for (int i = 0; i < 8; i++) {
        const uint64_t sliders = i < 4 ? diagonal : straight;  // directions 0-3 are diagonal
        if ((attack_masks.ray[i][s] & sliders) && ((sliders >> nearest_on_ray(i, s, occupied)) & 1)) return true;
    }
    return false;
}

// Whether the move just made gives check. Only a cell the move touched can open or
// close a line to the enemy king, so the full test runs only for related cells.
static bool gives_check(const Move& m) {
    const int k = kingsq[stm];
    bool related = may_attack[m.from - k] | may_attack[m.to - k];
    // Only en passant and castling touch a third cell.
    if (!related && static_cast<unsigned>(m.type - MT_EN_PASSANT) <= MT_CASTLE_QUEEN - MT_EN_PASSANT) {
        if (m.type == MT_CASTLE_KING) related = may_attack[m.to - 1 - k];
        else if (m.type == MT_CASTLE_QUEEN) related = may_attack[m.to + 1 - k];
        else if (m.type == MT_EN_PASSANT) related = may_attack[(stm == BLACK ? m.to + 16 : m.to - 16) - k];
    }
    return related && king_attacked();
}

// The statistics counter of moves skipped by the futility rule at this depth.
static int& futility_counter(int depth) {
    return depth == 1 ? stats.fut : depth == 2 ? stats.xfu : stats.raz;
}

// Whether the quiet move, not yet made, reaches a position that counts as repeated at
// this half-move clock. Out of line: most moves at the last plies come too soon after
// a capture or a pawn move for a repetition.
[[gnu::noinline]] static bool repeats_after(const Move& m, int clock) {
    const uint64_t key = key_after(m);
    if (ply + 1 > REPETITION_ONCE_MIN_PLY && repetitions_after(key, clock, 1) >= 1) return true;
    return clock > REPETITION_TWICE_MIN_FIFTY && repetitions_after(key, clock, 2) >= 2;
}

// At a node where the futility rule applies, the enemy king is not attacked and both
// sides could still mate: whether the move, not yet made, would be skipped by the rule
// once made, being a quiet move that is legal, neither draws nor checks, stays within
// the fifty-move limit and is not spared. Deciding it first spares making and unmaking
// the move.
static inline bool drops_unmade(const Move& move, const PinsAndChecks& lines) {
    // The fields taken from one load of the move's word, which spares the compiler
    // spilling them byte by byte and reading them back wider.
    const Move m = word_to_move(move_word(move));
    if (m.type != MT_QUIET && m.type != MT_DOUBLE_STEP) return false;
    if (futility_spares(m, stm) || quiet_move_exposes(lines, m) || quiet_move_checks(lines, m)) return false;
    const int clock = (m.piece & 14) == BPAWN ? 0 : fifty + 1;
    if (clock > FIFTY_MOVE_LIMIT) return false;
    return clock <= REPETITION_MIN_FIFTY || !repeats_after(m, clock);
}

// Whether the position just reached is a draw by repetition or by material.
static bool drawn_after_move() {
    if (fifty > REPETITION_MIN_FIFTY) {
        if (ply > REPETITION_ONCE_MIN_PLY && repeated_once()) return true;
        if (fifty > REPETITION_TWICE_MIN_FIFTY && repeated_twice()) return true;
    }
    return insufficient_material() != 0;
}

// The half-move clock after the move, for a position in check (no castling).
static inline int clock_after(const Move& m) {
    const bool reversible = m.type == MT_KING_QUIET || (m.type == MT_QUIET && (m.piece & 14) != BPAWN);
    return reversible ? fifty + 1 : 0;
}

// In check: lists the legal evasions in the ply's list, each lowered by the material
// of its piece, and starts loading their children's table entries, and at the last ply
// also their evaluation entries, which their quiescence searches read first. Done
// before the node's own probe, so that generation and the children's loads overlap the
// wait for the node's entry. Returns the number of legal moves. No move is made (en
// passant aside): legality is found unmade.
static int list_evasions(int depth) {
    Move* const start = listend[ply - 1];
    Move* end = gen_evasion_candidates(start);
    // The candidates' loads start before their legality is tested, which covers part
    // of the wait.
    const uint64_t base = two_cell_base();
    for (const Move* m = start; m < end; m++) {
        const uint64_t key = list_child_key(*m, base);
        assert(key == key_after(*m));
        hash_prefetch(key);
        if (depth == 1) ehash_prefetch(key);
    }
    end = keep_legal_evasions(start, end);
    listend[ply] = end;
    for (Move* m = start; m < end; m++) m->score -= material_units[m->piece];
    return static_cast<int>(end - start);
}

// In check, with the legal evasions listed: the evasion whose child the table rates
// best, or that draws, in `evasion`; the children's keys and repetitions found unmade.
// Out of line: few nodes are in check, and the node procedure keeps fewer registers.
[[gnu::noinline]] static void prefer_evasion(int depth, int beta, uint32_t& evasion) {
    const Move* const start = listend[ply - 1];
    const int legal = static_cast<int>(listend[ply] - start);
    const uint64_t base = two_cell_base();
    int threshold = beta;
    for (int i = 0; i < legal; i++) {
        const uint32_t mw = move_word(start[i]);
        const uint64_t key = list_child_key(start[i], base);
        assert(key == key_after(start[i]));
        if (threshold < 0 && ply + 1 > EVASION_DRAW_MIN_PLY) {
            const int clock = clock_after(start[i]);
            if (clock > REPETITION_TWICE_MIN_FIFTY &&
                (clock > FIFTY_MOVE_LIMIT || repetitions_after(key, clock, 2) >= 2)) {
                threshold = 0;
                evasion = mw;
            }
        }
        // The child's entry, with the tests combined and the choice made by selects: the
        // entries load from the listing on, and the outcome of each test follows no
        // pattern from move to move.
        bool found;
        const HashEntry* const c = hash_slot_key(key, found);
        const bool upper_or_exact = static_cast<unsigned>(entry_bound(c) - BOUND_UPPER) <= BOUND_EXACT - BOUND_UPPER;
        const int s = -score_from_tt(c->score, ply + 1);
        const bool better = found & (entry_depth(c) >= depth - 1) & upper_or_exact & (s >= threshold);
        threshold = better ? s : threshold;
        evasion = better ? mw : evasion;
    }
}

// Bit j set for each move list[j], j < n <= 16, that is not quiet.
static inline unsigned loud_bits(const Move* list, int n) {
#if defined(__SSE2__)
    // Sixteen moves at once where the move array holds sixteen from list on (those past
    // n are masked off): each move's first byte is its type; the packs narrow the
    // lanes until the sixteen types stand side by side and one comparison tests them.
    if (list + 16 <= movelist + MOVELIST_SIZE) {
        const __m128i type_byte = _mm_set1_epi64x(0xFF);
        __m128i w[8];
        for (int j = 0; j < 8; j++)
            w[j] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(list + 2 * j)), type_byte);
        const __m128i low = _mm_packs_epi16(_mm_packs_epi32(w[0], w[1]), _mm_packs_epi32(w[2], w[3]));
        const __m128i high = _mm_packs_epi16(_mm_packs_epi32(w[4], w[5]), _mm_packs_epi32(w[6], w[7]));
        const __m128i types = _mm_packs_epi16(low, high);
        const unsigned loud = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(types, _mm_set1_epi8(MT_DOUBLE_STEP))));
        return n < 16 ? loud & ((1u << n) - 1) : loud;
    }
#endif
    unsigned loud = 0;
    for (int j = 0; j < n; j++) loud |= static_cast<unsigned>(!is_quiet(list[j])) << j;
    return loud;
}

// Which children of the generated list have had their entries requested.
enum : int { LOADED_NONE, LOADED_LOUD, LOADED_ALL };

// Right after generation: starts loading every child's table entry (`all`), or else
// for the children of the moves that are not quiet their table entries (`table`) or
// their evaluation entries. Returns which children it covered.
static int prefetch_children(bool all, bool table) {
    const Move* const list = listend[ply - 1];
    const int count = static_cast<int>(listend[ply] - list);
    const uint64_t base = two_cell_base();
    auto child_key = [&](const Move& m) {
        const uint64_t key = list_child_key(m, base);
        assert(key == key_after(m));
        return key;
    };
    if (all) {
        for (int i = 0; i < count; i++) hash_prefetch(child_key(list[i]));
        return LOADED_ALL;
    }
    // The moves that are not quiet are found sixteen at a time without a branch per move.
    for (int i = 0; i < count; i += 16) {
        const Move* const block = list + i;
        for (unsigned loud = loud_bits(block, count - i < 16 ? count - i : 16); loud; loud &= loud - 1) {
            const uint64_t key = child_key(block[__builtin_ctz(loud)]);
            if (table) hash_prefetch(key);
            else ehash_prefetch(key);
        }
    }
    return LOADED_LOUD;
}

// Searches the move just made with the principal-variation windows; `first` when no
// earlier move of the node was handled.
static int search_move(int depth, int ext, int red, int alpha, int beta, int nodetype, bool first) {
    const int d = depth - 1 + ext - red;
    if (first) return d >= 1 ? -search(d, -beta, -alpha, -nodetype, OPT_NULL) : -qsearch(-beta, -alpha);
    int v = d >= 1 ? -search(d, -alpha - 1, -alpha, 1, OPT_NULL) : -qsearch(-alpha - 1, -alpha);
    if (v > alpha && !stopped && (v < beta || red)) {
        v = depth + ext >= 2 ? -search(depth - 1 + ext, -beta, -alpha, -nodetype, 0)
                             : -qsearch(-beta, -alpha);
    }
    return v;
}

// The score of the current position searched `depth` plies deep in (alpha, beta), fail-soft.
int search(int depth, int alpha, int beta, int nodetype, int options) {
    assert(alpha < beta);
    assert(ply >= 2 && ply < MAX_PLY);
    // Step 1. Entry.
    count_up(nodes);
    pvlen[ply] = ply;
    undo_top->flags &= FLAG_IN_CHECK;
    undo_top->spare = 0;
    if (ply > stats.seldepth) stats.seldepth = ply;
    // Step 2. Time and input.
    if (counted_since(next_check, nodes) > 0) {
        check_interrupt();
        if (stopped) return 0;
    }
    // Step 3. Ply limit.
    if (ply > LAST_SEARCH_PLY) return beta;

    const bool in_check = undo_top->flags & FLAG_IN_CHECK;
    const bool deepening = options & OPT_IID;
    bool null_ok = options & OPT_NULL;
    bool single_reply = false;
    int nodeflags = 0;
    uint32_t hash_move = 0, evasion = 0;
    bool hash_deep = false;  // the table's entry is as deep as this search
    bool hash_child_loaded = false;  // the hash move's child's entry was requested

    // Step 4. An internal-deepening pass goes straight to the moves already listed.
    if (!deepening) {
        // Near the leaves the futility rule evaluates this position: start that load now.
        if (depth <= FUTILITY_MAX_DEPTH && nodetype != 0 && !in_check) ehash_prefetch(hashkey);
        // In check the evasions are listed while the node's own entry loads. Its load is
        // requested first: a parent at the last ply requested only the evaluation entry
        // of a child that turned out to be in check.
        if (in_check) hash_prefetch(hashkey);
        const int legal = in_check ? list_evasions(depth) : 0;
        // Step 5. Hash probe.
        count_up(hash_probes);
        HashEntry* h = hash_probe_key(hashkey);
        if (!h) {
            count_up(hash_misses);
        } else {
            hash_move = h->move;
            nodeflags = entry_nodeflags(h);
            undo_top->flags |= static_cast<uint32_t>(nodeflags);
            const int s = score_from_tt(h->score, ply);
            const int bound = entry_bound(h);
            const int hd = entry_depth(h);
            const bool null_failed = nodeflags & NF_NULL_TRIED;
            hash_deep = hd >= depth;
            if (hd < depth) {
                if (hd >= depth - NULL_HINT_DEPTH_SLACK && null_failed &&
                    (bound == BOUND_UPPER || bound == BOUND_EXACT) && s < beta)
                    null_ok = false;
            } else if (bound == BOUND_UPPER) {
                if (s <= alpha && fifty < FIFTY_MOVE_LIMIT) {
                    refresh_age(h);
                    return s;
                }
                if (null_failed) null_ok = false;
            } else if (bound == BOUND_EXACT) {
                if (alpha <= s && s <= beta) {
                    if (depth == 1 && fifty < FIFTY_MOVE_LIMIT) {
                        refresh_age(h);
                        return s;
                    }
                    if (null_failed) null_ok = false;
                }
            } else if (bound == BOUND_LOWER) {
                if (s >= beta && fifty < FIFTY_MOVE_LIMIT) {
                    refresh_age(h);
                    return s;
                }
            }
        }
        // Step 6. Killers four plies ahead belong to another part of the tree.
        killer1[ply + 4] = killer2[ply + 4] = mate_killer[ply + 4] = 0;
        // Step 7. In check: only legal evasions, one of them preferred.
        if (in_check) {
            if (!hash_deep) prefer_evasion(depth, beta, evasion);
            if (legal == 0) {
                hash_store(ply - MATE, 0, BOUND_EXACT, depth, 0);
                return ply - MATE;
            }
            if (fifty > FIFTY_MOVE_LIMIT) return 0;
            if (legal == 1) {
                nodeflags |= NF_SINGLE_REPLY;
                undo_top->flags |= NF_SINGLE_REPLY;
                single_reply = true;
            }
        }
        // Step 8. Mate-distance pruning.
        const int lo = ply - (MATE - 2);
        if (lo > alpha) {
            if (lo >= beta) return lo;
            alpha = lo;
        }
        const int hi = MATE - 1 - ply;
        if (hi < beta) {
            if (hi <= alpha) return hi;
            beta = hi;
        }
        // Step 9. Null move.
        if (null_move_allowed(depth, beta, null_ok, in_check)) {
            int result;
            if (null_move_cuts(depth, beta, nodeflags, result)) return result;
        }
        // The hash move is tried first: start loading what its child reads first. Only
        // for a move that changes just its two cells: the move is not validated yet, and
        // that key reads nothing but those cells, which stays in range even for a move
        // of another position (a key collision).
        if (hash_move && !in_check) {
            const Move hm = word_to_move(hash_move);
            if (static_cast<unsigned>(hm.type - MT_EN_PASSANT) > MT_DOUBLE_STEP - MT_EN_PASSANT) {
                const uint64_t key = two_cell_key(hm, two_cell_base());
                if (depth > 1) hash_prefetch(key);
                else ehash_prefetch(key);
                hash_child_loaded = true;
            }
        }
        // Step 10. Room for the early moves before the list is generated.
        if (!in_check) listend[ply] = listend[ply - 1] + EARLY_SLOTS;
    }

    // Step 11. Move loop.
    Picker picker;
    picker_init(picker, evasion, hash_move, in_check || deepening);
    int best = -MATE, bound = BOUND_UPPER, handled = 0, futility = -MATE;
    PinsAndChecks lines;  // found when the futility rule first needs them
    bool lines_found = false;
    bool drop_unmade = false;  // moves may be dropped unmade: decided with the lines
    // Children of the list whose entries are on their way: the entries of every
    // evasion, which were requested when they were listed, else what the loads after
    // generation covered.
    int loaded = in_check && !deepening ? LOADED_ALL : LOADED_NONE;
    uint32_t best_m = 0;
    uint32_t preloaded = 0;  // the move found ahead whose child's entry was requested
    // What the futility rule asks of the node alone holds for all its moves: an
    // expected cut node that turns into an all node is still no principal-variation
    // node, and beta, the check and the side's material stay as they are.
    const bool futile_node =
        depth <= FUTILITY_MAX_DEPTH && nodetype != 0 && beta > -MATE_THRESHOLD && !in_check && material[stm] > 0;
    for (;;) {
        int stage;
        const bool generating = picker.stage <= 3 && !picker.full;
        Move* slot = pick_next(picker, stage);
        // Right after generation, start loading what the children read first. Where
        // most moves will be searched (an inner node not expected to cut) that is each
        // child's table entry. Elsewhere (the last ply, an expected cut node) mostly
        // captures are searched: above the last ply their children probe the table
        // first, so their table entries; at the last ply their children are quiescence
        // searches that evaluate first, so their evaluation entries.
        if (generating && picker.stage > 3) loaded = prefetch_children(depth > 1 && nodetype != 1, depth > 1);
        if (!slot) {
            if (stage == PICK_END) break;
            // Nothing to start with at a principal-variation node: a shallower search finds it.
            if (depth >= IID_MIN_DEPTH && nodetype == 0) {
                int r = search(depth - IID_REDUCTION, alpha, beta, 0, OPT_IID);
                if (stopped) return 0;
                if (r >= beta) {
                    search(depth - IID_REDUCTION, alpha, MATE, 0, OPT_IID);
                    if (stopped) return 0;
                }
                slot = pick_deepened(picker, pv[ply][0]);
                stage = PICK_IID_MOVE;
            }
            if (!slot) continue;
        }
        if (stage == PICK_FIRST_QUIET) futility = futility_value(depth, nodetype, beta, in_check);

        // Step 11.1. Quiet moves the futility rule drops are dropped unmade, with what
        // steps 11.2 to 11.10 would record for them, and the picks go on here until a
        // move is to be made. A dropped move scores the futility value, which cannot
        // raise alpha, so only the first of a run can become the best; the window and
        // the futility value stay as they are throughout. No dropped move is reduced.
        const bool futile = stage >= PICK_FIRST_QUIET && futile_node && futility <= alpha && alpha < MATE_THRESHOLD;
        assert(futile == futility_applies(depth, stage, 0, alpha, beta, nodetype, in_check, futility, stm));
        if (futile) {
            if (!lines_found) {
                find_pins_and_checks(lines);
                lines_found = true;
                // With the enemy king attacked (an illegal set-up) every move checks;
                // without mating material every move draws.
                drop_unmade = !lines.enemy_attacked && !insufficient_material();
            }
            if (drop_unmade && drops_unmade(*slot, lines)) {
                if (futility > best) {
                    best = futility;
                    best_m = move_word(*slot);
                }
                int& counter = futility_counter(depth);
                do {
                    count_up(counter);
                    handled++;
                    slot = pick_next(picker, stage);
                } while (slot && drops_unmade(*slot, lines));
                pvlen[ply + 1] = ply + 1;
                if (nodetype == 1) nodetype = -1;
                if (!slot) break;
            }
        }
        const Move m = *slot;
        const uint32_t mw = move_word(m);
        int ext = 0, red = 0, v = 0;
        // Step 11.2. Make the move; the evasion list is legal already. The child
        // probes the table first thing, or as a quiescence search evaluates: start
        // the memory access before the move is made, unless it was started already.
        const bool listed = stage >= PICK_IID_MOVE || in_check;
        const bool child_loaded = listed ? loaded == LOADED_ALL || (loaded == LOADED_LOUD && !is_quiet(m))
                                         : stage == PICK_HASH && hash_child_loaded;
        if (!child_loaded && mw != preloaded) {
            const uint64_t child_key = key_after(m);
            if (depth > 1) hash_prefetch(child_key);
            else ehash_prefetch(child_key);
        }
        // Where generation requested only the loud moves' children (the last ply, an
        // expected cut node), a quiet move searched is mostly followed by another, whose
        // child's entry would be requested only just before it is made: find the next
        // pick now and request that entry while this move is searched.
        if (loaded == LOADED_LOUD && !futile && stage >= PICK_GOOD && is_quiet(m)) {
            const Move* next = pick_ahead(picker);
            if (next && is_quiet(*next)) {
                preloaded = move_word(*next);
                const uint64_t next_key = key_after(*next);
                if (depth > 1) hash_prefetch(next_key);
                else ehash_prefetch(next_key);
            }
        }
        domove(m);
        assert(in_check || leaves_king_attacked(m) == (incheck(stm ^ 1) != 0));
        if (!in_check && leaves_king_attacked(m)) {
            unmove();
            continue;
        }
        bool search_it = false;
        // Step 11.3. Draws score 0 unsearched and are never extended again.
        if (drawn_after_move()) {
            count_up(nodes);
            ext = 1;
            pvlen[ply] = ply;
        } else {
            // Step 11.4. Check test.
            const bool check = gives_check(m);
            assert(check == (incheck(stm) != 0));
            undo_top->flags = check ? FLAG_IN_CHECK : 0;
            // Step 11.5. Fifty-move rule, unless the move may mate.
            if (fifty > FIFTY_MOVE_LIMIT && !check) {
                count_up(nodes);
                ext = 1;
                pvlen[ply] = ply;
            } else {
                // Step 11.6. Extension, reduction, futility.
                if (check) {
                    ext = 1;
                    count_up(stats.chk);
                }
                if (history_reduces(m, depth, stage, ext, alpha, beta, in_check)) {
                    red = 1;
                    count_up(stats.his);
                }
                if (futility_prunes(m, depth, stage, ext, alpha, beta, nodetype, in_check, futility, stm ^ 1)) {
                    v = futility;
                    pvlen[ply] = ply;
                    count_up(futility_counter(depth));
                } else {
                    search_it = true;
                }
            }
        }
        // Step 11.7 and 11.8. Search, unmake; a move that raises alpha at a node under
        // a mate threat or with a single reply is searched once more, one ply deeper.
        for (;;) {
            if (search_it) v = search_move(depth, ext, red, alpha, beta, nodetype, handled == 0);
            unmove();
            if (stopped) return 0;
            if (!search_it || ext != 0 || v <= best || v <= alpha || v > MATE_THRESHOLD ||
                !((nodeflags & NF_MATE_THREAT) || single_reply))
                break;
            if (nodeflags & NF_MATE_THREAT) count_up(stats.mat);
            if (single_reply) count_up(stats.one_rep);
            count_up(stats.res);
            ext = 1;
            domove(m);
            undo_top->flags = 0;
        }
        // Step 11.9. Results.
        if (v > best) {
            if (v > alpha) {
                if (v > MATE_THRESHOLD && is_quiet(m)) mate_killer[ply] = mw;
                if (v >= beta) {
                    if (is_quiet(m)) {
                        history_credit(m, depth + red);
                        if (killer1[ply] != mw) {
                            killer2[ply] = killer1[ply];
                            killer1[ply] = mw;
                        }
                    }
                    count_up(stats.cutoffs);
                    if (slot == listend[ply - 1]) count_up(stats.first_cutoffs);
                    hash_store(v, nodeflags, BOUND_LOWER, depth, mw);
                    return v;
                }
                pv_update(mw);
                alpha = v;
                bound = BOUND_EXACT;
            }
            best = v;
            best_m = mw;
        }
        // Step 11.10. An expected cut node that did not cut at once is an all node.
        handled++;
        if (nodetype == 1) nodetype = -1;
    }

    // Step 12. End of node: no move handled outside check is stalemate.
    if (handled == 0) return 0;
    hash_store(best, nodeflags, bound, depth, bound == BOUND_EXACT ? best_m : 0);
    return best;
}
