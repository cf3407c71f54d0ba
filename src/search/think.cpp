// Iterative deepening at the root: aspiration windows, the reserve time, the
// early stops, the thinking output.
#include <cstdio>
#include <cstdlib>

#include "movegen/attack.h"
#include "movegen/gen.h"
#include "platform/platform.h"
#include "position/domove.h"
#include "position/movetext.h"
#include "search/draw.h"
#include "search/info.h"
#include "search/interrupt.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/stats.h"
#include "search/tt.h"

// Half-width of the window around the previous score, and of its first widening.
constexpr int ASPIRATION = 40;
constexpr int WIDENED = 120;
// Iterations start here, or lower when the time is short.
constexpr int FIRST_DEPTH = 3;
constexpr int SHORT_TIME = 200;
constexpr int SHORT_TIME_FIRST_DEPTH = 2;
// Root ordering values that put a move first in the next iteration.
constexpr int HASH_MOVE_SCORE = 9000000;
constexpr int BEST_MOVE_SCORE = 10000000;
constexpr int FAIL_LOW_MOVE_SCORE = 100000000;
// Below every quiescence score: a root move the stopped filter did not score.
constexpr int UNSCORED = -2 * MATE;
// A score within this of the trend of the last scores is stable.
constexpr int STABLE_BAND = 15;
// A threefold repetition at the root needs this many reversible half-moves.
constexpr int ROOT_REPETITION_MIN_FIFTY = 7;
// Below this the statistics count the search as barely deepening.
constexpr float START_EBF = 2.0f;
constexpr float MAX_EBF = 9.9f;
// Moves of the principal variation per console line.
constexpr int PV_MOVES_PER_LINE = 8;
// The deepest iteration think will run.
constexpr int MAX_ITERATION_DEPTH = 63;

// What the last finished iteration (or the root hash entry) said about the window.
enum : int { RESULT_FAIL_LOW = 1, RESULT_INSIDE = 2, RESULT_FAIL_HIGH = 3 };

int console_mode = 1;
int root_alpha;
int root_beta;
int idepth;
uint32_t root_move;
int root_move_number;
int root_move_count;

namespace {

// The state of one call of think.
struct Think {
    int start;          // clock at the start
    int maxtime;
    int reserve;
    int last;           // score of the last accepted iteration: the result
    int result_kind;
    bool exact_start;   // the first iteration was seeded by an exact root entry
    bool capture_line;  // the last printed line ends with less material than the root
    int legal;          // legal root moves
    int elapsed;        // milliseconds since the start, after the latest root move
    int above;          // root moves of this iteration that scored above root_alpha
    uint32_t iteration_best;
    uint64_t ebf_t;     // effective branching factor: the last term's base,
    uint64_t ebf_sum;   // the sum of the terms
    int ebf_count;      // and their count
};

// Pawns and piece material of both sides together.
int material_on_board() {
    return piececount[WPAWN] + piececount[BPAWN] + material[WHITE] + material[BLACK];
}

// Whether a score agrees with the trend of the last scores.
bool stable(int x) { return score_trend(x) / STABLE_BAND == 0; }

// Keeps the legal root moves, each scored by a quiescence search of its reply;
// returns their number. Once the clock or the input has stopped the scoring, the
// moves left are only tested for legality and sort after the scored ones.
int filter_root() {
    Move* m = listend[0];
    Move* end = listend[1];
    while (m < end) {
        const int mover = stm;
        domove(*m);
        if (incheck(mover)) {
            unmove();
            *m = *--end;
            continue;
        }
        const int v = stopped ? 0 : -qsearch(-MATE, MATE);
        m->score = stopped ? UNSCORED : v;
        unmove();
        m++;
    }
    listend[1] = end;
    return static_cast<int>(end - listend[0]);
}

// Seeds the first iteration from the root's hash entry: its move first and, for
// an exact score, a window around it at its depth.
void seed_from_hash(Think& t) {
    HashEntry* h = hash_probe();
    if (!h) return;
    const int bound = entry_bound(h), depth = entry_depth(h), s = h->score;
    t.result_kind = bound;
    const int value = HASH_MOVE_SCORE + depth - (bound == BOUND_EXACT ? 0 : 1);
    if (!set_score(listend[0], h->move, value)) return;
    if (bound == BOUND_EXACT) {
        root_alpha = s - ASPIRATION > -MATE ? s - ASPIRATION : -MATE;
        root_beta = s + ASPIRATION < MATE ? s + ASPIRATION : MATE;
        t.last = s;
        idepth = depth;
        h->info = (h->info & ~(255u << 8)) | (static_cast<uint32_t>(hash_age) << 8);
        t.exact_start = true;
        t.result_kind = RESULT_INSIDE;
    }
    if (std::abs(s) >= MATE_THRESHOLD || idepth < FIRST_DEPTH) idepth = FIRST_DEPTH;
}

// Prints the thinking line of a new best root move, writes the line into the hash
// table and notes whether it ends in a capture sequence.
void print_thinking_line(Think& t, int v) {
    const bool xboard = think_form == THINK_XBOARD, uci = think_form == THINK_UCI;
    if (xboard) std::printf("%2d %5d %6d %8d ", idepth, v, t.elapsed / 10, nodes);
    if (uci) {
        print_info(v, "", t.elapsed);
        std::printf(" pv");
    }
    const int at_root = material_on_board();
    int made = 0;
    for (int k = 1; k < pvlen[1]; k++) {
        const Move m = word_to_move(pv[1][k - 1]);
        if (!valid_move(m)) break;
        if (xboard) print_move_short(m);
        if (uci) print_info_move(pv[1][k - 1]);
        hash_put_move(pv[1][k - 1]);
        domove(m);
        made++;
        if (!xboard) continue;
        std::printf(incheck(stm) ? "+ " : " ");
        if (console_mode && k % PV_MOVES_PER_LINE == 0) std::printf("\n                         ");
    }
    if (think_form != THINK_QUIET) {
        std::printf(xboard ? "     \n" : "\n");
        std::fflush(stdout);
    }
    const int at_end = material_on_board();
    while (made-- > 0) unmove();
    t.capture_line = at_end < at_root;
}

// The line of an iteration that failed low or high: xboard's "---" or "+++" with the
// last score, or an info line with the bound the iteration found.
void print_window_line(const Think& t, bool high, int bound) {
    if (think_form == THINK_XBOARD) {
        std::printf(high ? "%2d %5d %6d %8d +++             \n" : "%2d %5d %6d %8d ---             \n", idepth,
                    t.last, t.elapsed / 10, nodes);
    } else if (think_form == THINK_UCI) {
        print_info(bound, high ? "lowerbound" : "upperbound", t.elapsed);
        if (high) {
            std::printf(" pv");
            print_info_move(pv[1][0]);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// One iteration over the root moves at idepth inside the root window; returns the
// best score, with the running alpha in `a`.
int search_root(Think& t, int& a) {
    int best = -MATE;
    a = root_alpha;
    pvlen[1] = 1;
    t.above = 0;
    Move* const first = listend[0];
    const int count = static_cast<int>(listend[1] - first);
    for (Move* q = first; q < listend[1]; q++) {
        pick_best(q);
        root_move = move_word(*q);
        root_move_number = static_cast<int>(q - first) + 1;
        if (console_mode) {
            std::printf("%2d %5d %6d %8d ", idepth, a, t.elapsed / 10, nodes);
            print_move_short(*q);
            std::printf("  \t(%2d/%2d)        \r", static_cast<int>(q - first) + 1, count);
            std::fflush(stdout);
        }
        domove(*q);
        const int before = nodes;
        int v;
        if (fifty > ROOT_REPETITION_MIN_FIFTY && repeated_twice()) {
            v = 0;
            count_up(nodes);
            pvlen[2] = 2;
        } else {
            const int c = incheck(stm);
            undo_top->flags = c ? FLAG_IN_CHECK : 0;
            const int d = idepth + c;
            const bool full = best == -MATE;
            if (full) {
                v = d > 1 ? -search(d - 1, -root_beta, -a, 0, OPT_NULL) : -qsearch(-root_beta, -a);
            } else {
                v = d > 1 ? -search(d - 1, -a - 1, -a, 1, OPT_NULL) : -qsearch(-a - 1, -a);
                if (v > a && !stopped && v < root_beta)
                    v = d > 1 ? -search(d - 1, -root_beta, -a, 0, OPT_NULL) : -qsearch(-root_beta, -a);
            }
        }
        unmove();
        if (stopped) break;
        t.elapsed = get_ms() - t.start;
        q->score = counted_since(before, nodes);
        if (v > best) {
            best = v;
            t.iteration_best = move_word(*q);
            if (v > a) {
                if (is_quiet(*q)) history_credit(*q, idepth);
                a = v;
                pv[1][0] = move_word(*q);
                if (v >= root_beta) break;
                pv_update(move_word(*q));
                print_thinking_line(t, v);
            }
        }
        if (v > root_alpha) t.above++;
    }
    return best;
}

// Accepts an iteration that ended inside the window; true when think is done.
bool accept_iteration(Think& t, int best, int a) {
    if (stopped && stable(a) && !t.capture_line && t.result_kind == RESULT_INSIDE) {
        history_age(idepth);
        return true;
    }
    if (t.ebf_t != 0) {
        t.ebf_sum += (static_cast<uint64_t>(t.elapsed) - t.ebf_t + 1) / t.ebf_t;
        t.ebf_count++;
    }
    t.ebf_t = static_cast<uint64_t>(t.elapsed) - t.ebf_t + 1;
    if (t.elapsed > t.maxtime && stable(a) && t.result_kind == RESULT_INSIDE) {
        t.last = a;
        return true;
    }
    // A lone good move, confirmed from an exact start, needs no more than half the time.
    if (t.above == 1 && idepth > 7 && idepth % 2 == 0 && t.exact_start && t.result_kind == RESULT_INSIDE &&
        stable(a) && t.elapsed > t.maxtime / 2) {
        t.last = a;
        return true;
    }
    if (t.legal < 2) return true;
    if (best > MATE_THRESHOLD && idepth > MATE - 2 - best) return true;
    idepth++;
    set_score(listend[0], t.iteration_best, BEST_MOVE_SCORE);
    root_alpha = a - ASPIRATION > -MATE ? a - ASPIRATION : -MATE;
    root_beta = a + ASPIRATION < MATE ? a + ASPIRATION : MATE;
    t.result_kind = RESULT_INSIDE;
    t.last = a;
    return false;
}

// Widens the lower edge after a fail low: by a step, or fully when that cannot do.
void widen_after_fail_low(const Think& t, int best) {
    if (root_alpha < t.last - ASPIRATION || best < t.last - WIDENED || t.last - WIDENED < -MATE)
        root_alpha = -MATE;
    else
        root_alpha = t.last - WIDENED;
}

// Widens the upper edge after a fail high: by a step, or fully.
void widen_after_fail_high(const Think& t, int a) {
    if (root_beta > t.last + ASPIRATION || a > t.last + ASPIRATION)
        root_beta = MATE;
    else
        root_beta = t.last + WIDENED < MATE ? t.last + WIDENED : MATE;
}

}  // namespace

// How far x lies from the weighted trend of the last four root scores.
int score_trend(int x) {
    const int* s = score_history;
    return x - (4 * s[0] + 3 * s[1] + 2 * s[2] + s[3]) / 10;
}

// Chooses the engine's move by iterative deepening; leaves it in best_move.
int think(int maxtime, int reserve, int maxdepth) {
    Think t{};
    t.maxtime = maxtime;
    t.reserve = reserve;
    t.last = score_history[0];
    t.start = get_ms();
    t.ebf_sum = static_cast<uint64_t>(START_EBF);
    t.ebf_count = 1;
    ply = 1;
    if (maxdepth > MAX_ITERATION_DEPTH) maxdepth = MAX_ITERATION_DEPTH;

    root_move = 0;
    root_move_number = root_move_count = 0;
    // The filter's quiescence searches look at the clock and the input like the
    // iterations. Its nodes are counted from 1, so that a node limit set by a front
    // end counts none of an earlier search, and the reset below drops them again:
    // the counts reported for the iterations do not include them.
    nodes = 1;
    arm_interrupt(t.start, maxtime);
    t.legal = filter_root();
    root_move_count = t.legal;
    // Stopped there, the first move of the ordering is played without an iteration.
    if (stopped) maxdepth = 0;
    if (t.legal == 0) {
        best_move = 0;
        pv[1][0] = 0;
        pvlen[1] = 1;
        return incheck(stm) ? -MATE : 0;
    }
    if (fifty < 2) hash_age++;
    root_alpha = -MATE;
    root_beta = MATE;
    idepth = FIRST_DEPTH;
    t.result_kind = RESULT_FAIL_LOW;
    seed_from_hash(t);
    sort_moves();
    best_move = move_word(*listend[0]);
    pv[1][0] = best_move;
    pvlen[1] = 1;
    if (think_form == THINK_XBOARD) {
        std::printf("move=%d maxtime=%d reserve=%d idepth=%d\n", (game_plies() + 2) / 2, maxtime, reserve, idepth);
        std::fflush(stdout);
    }
    if (maxtime < SHORT_TIME) idepth = SHORT_TIME_FIRST_DEPTH;
    stats_reset();
    next_check = CHECK_INTERVAL;
    stopped = 0;

    while (idepth <= maxdepth) {
        int a;
        const int best = search_root(t, a);
        if (a <= root_alpha) {
            if (best > -MATE) {
                print_window_line(t, false, best);
                widen_after_fail_low(t, best);
                set_score(listend[0], t.iteration_best, FAIL_LOW_MOVE_SCORE);
                t.result_kind = RESULT_FAIL_LOW;
            }
        } else if (a >= root_beta) {
            print_window_line(t, true, a);
            set_score(listend[0], pv[1][0], BEST_MOVE_SCORE);
            widen_after_fail_high(t, a);
            t.result_kind = RESULT_FAIL_HIGH;
        } else if (accept_iteration(t, best, a)) {
            break;
        }
        // An interrupted search spends its reserve once, unless the score is settled.
        if (stopped) {
            if (t.reserve == 0 || (t.result_kind == RESULT_INSIDE && stable(t.last))) break;
            deadline = clock_plus(static_cast<int64_t>(deadline), t.reserve);
            t.reserve = 0;
            stopped = 0;
        }
    }

    float ebf = static_cast<float>(t.ebf_sum) / static_cast<float>(t.ebf_count);
    if (ebf > MAX_EBF) ebf = MAX_EBF;
    if (console_mode) print_stats(t.legal, ebf);
    best_move = pv[1][0];
    return t.last;
}
