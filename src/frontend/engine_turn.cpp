// The engine's turn: book, draw claims, the time budget, the search, resignation,
// draw offers, the move or the result, and pondering; also "hint".
#include "frontend/engine_turn.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/book.h"
#include "frontend/display.h"
#include "frontend/loop.h"
#include "position/domove.h"
#include "position/movetext.h"
#include "position/position.h"
#include "search/draw.h"
#include "search/search.h"

namespace {

constexpr int CLOCK_MARGIN = 100;       // ms kept back from both clocks for the transfer
constexpr int FLAT_MOVES_LEFT = 25;     // moves planned ahead without a move-count control
constexpr int SCORE_PER_MOVE = 25;      // every 25 cp of advantage plans one move fewer
constexpr int MAX_MOVES_SAVED = 20;     // so a clear score still plans five moves
constexpr int RESERVE_DIVISOR = 15;
constexpr int MIN_RESERVE = 100;        // a smaller reserve is no use
constexpr int LOST_SCORE = -600;        // resign when lost by this much three turns in a row
constexpr int OPPONENT_TIME_FLOOR = 1000;  // no resignation or offer when the opponent is short
constexpr int DRAW_OFFER_PLIES = 40;    // no draw offer in the first 40 half-moves
constexpr int QUIET_VARIATION = 10;     // offer a draw when the scores moved less than this
constexpr int MAX_DRAW_OFFERS = 4;
constexpr int PONDER_TIME = 999999;
constexpr int FULL_DEPTH = 63;
constexpr int HISTORY_SIZE = 16;

// Whether no series of legal moves can end in mate: bare kings, a single minor
// piece, or bishops all on squares of one colour. The search's material draw also
// counts positions where mate needs the loser's help (two knights, knight against
// minor, bishops of both colours); a claim there is false and forfeits the game.
bool mate_impossible() {
    if (!insufficient_material()) return false;
    int knights = piececount[WKNIGHT] + piececount[BKNIGHT];
    int bishops = piececount[WBISHOP] + piececount[BBISHOP];
    if (knights + bishops <= 1) return true;
    if (knights > 0) return false;
    int colours = 0;
    for (int sq = FIRST_SQUARE; sq < SQUARE_END; sq = next_square(sq))
        if ((board[sq] & 14) == BBISHOP) colours |= 1 << ((file_of(sq) + rank_of(sq)) & 1);
    return colours != 3;
}

// Claims a draw by rule when one applies; true when the game is over.
bool claim_draw() {
    const char* claim = nullptr;
    if (mate_impossible())
        claim = "1/2-1/2 {Draw by Lack of Force}\n";
    else if (repeated_twice())
        claim = "1/2-1/2 {Draw by Repetition}\n";
    else if (fifty >= 100)
        claim = "1/2-1/2 {Draw by Fifty Move Rule}\n";
    if (!claim) return false;
    printf("%s", claim);
    engine_side = 2;
    fflush(stdout);
    return true;
}

// Announces the end of a game in which the engine has no legal move.
void announce_result(int score) {
    if (score < -MATE + 1)
        printf(engine_side == WHITE ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    else if (score > MATE - 1)
        printf(engine_side == WHITE ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    else
        printf("1/2-1/2 {stalemate}\n");
    engine_side = 2;
    fflush(stdout);
}

// Sends best_move to the interface and plays it on the board.
void play_best_move() {
    printf("move ");
    print_move_coord(best_move);
    printf("\n");
    fflush(stdout);
    domove(word_to_move(best_move));
    if (console_mode) show_board();
    refresh_root();
}

}  // namespace

// Deducts 100 ms from both clocks and plans the time of a move with `moves_left`
// moves to go in the current control, 0 when there is no move-count control.
TimeBudget clock_budget(int moves_left) {
    mytime = mytime > CLOCK_MARGIN ? mytime - CLOCK_MARGIN : 0;
    optime = optime > CLOCK_MARGIN ? optime - CLOCK_MARGIN : 0;
    // 64-bit arithmetic: huge clocks and increments must not overflow the sums.
    const long long my = mytime, op = optime;
    long long g, maxtime;
    if (moves_left > 0) {
        g = moves_left;
        maxtime = (my - op) / 3 + my / g;
    } else {
        int saved = abs(score_history[0]) / SCORE_PER_MOVE;
        g = FLAT_MOVES_LEFT - (saved < MAX_MOVES_SAVED ? saved : MAX_MOVES_SAVED);
        maxtime = my / g + (my - op) / 2 + inc;
    }
    if (maxtime < 0) maxtime = my / (g + 1);
    if (maxtime > my) maxtime = my;
    if (g == 1) return {mytime, 0};
    long long reserve = g * maxtime / RESERVE_DIVISOR;
    if (maxtime + reserve > my || reserve < MIN_RESERVE) reserve = 0;
    return {static_cast<int>(maxtime), static_cast<int>(reserve)};
}

// Plans the time of the move after h half-moves under the clocks and the "level" control.
TimeBudget time_budget(int h) {
    return clock_budget(mps > 0 ? mps - ((h + start_parity) / 2) % mps : 0);
}

// Whether the engine is lost now and was on its last two turns, the opponent not short of time.
bool resign_due(int score) {
    return optime > OPPONENT_TIME_FLOOR && score < LOST_SCORE && optime > mytime / 4 &&
           score_history[0] < LOST_SCORE && score_history[1] < LOST_SCORE;
}

// Pushes score onto the history; whether the scores have stood still long enough for a draw offer.
bool record_score(int score, int h) {
    int variation = 0;
    for (int i = 0; i + 1 < HISTORY_SIZE; i++)
        variation += abs(score_history[i + 1] - score_history[i]);
    int previous = score_history[0];
    for (int i = HISTORY_SIZE - 1; i > 0; i--) score_history[i] = score_history[i - 1];
    score_history[0] = score;
    if (draw_offers >= MAX_DRAW_OFFERS) return false;
    variation += abs(previous - score);
    return h > DRAW_OFFER_PLIES && optime > OPPONENT_TIME_FLOOR && variation < QUIET_VARIATION &&
           optime > mytime / 4;
}

// Plays the engine's move, or claims the draw or announces the result that ends the game.
void engine_turn() {
    int h = game_plies();
    if (h < BOOK_PLIES && book_choice()) {
        play_best_move();
        return;
    }
    if (claim_draw()) return;
    TimeBudget budget = time_budget(h);
    movetime = budget.maxtime;
    int score = think(budget.maxtime, budget.reserve, maxdepth);
    if (resign_due(score)) printf("resign\n");
    if (record_score(score, h)) {
        printf("offer draw\n");
        draw_offers++;
    }
    if (best_move == 0) {
        announce_result(score);
        return;
    }
    play_best_move();
    if (ponder && abs(score) < MATE_THRESHOLD) think(PONDER_TIME, 0, FULL_DEPTH);
}

// Prints the move a search of the current position suggests, for whoever is to move.
void hint() {
    think(movetime, 0, maxdepth);
    if (best_move == 0) return;
    printf("Hint: ");
    print_move_short(word_to_move(best_move));
    printf("\n");
}
