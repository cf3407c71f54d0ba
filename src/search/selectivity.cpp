// The null move, futility pruning and the history reduction.
#include "search/selectivity.h"

#include <initializer_list>

#include "eval/eval.h"
#include "eval/geometry.h"
#include "movegen/attack.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/stats.h"
#include "search/tt.h"

// The null move is tried from this depth on; it reduces by three plies besides itself.
constexpr int NULL_MOVE_MIN_DEPTH = 4;
constexpr int NULL_MOVE_REDUCTION = 4;
// Below this beta the node is already lost to a mate and a null move proves nothing.
constexpr int NULL_MOVE_MIN_BETA = -9936;
// Material units above which a side may pass: more than a lone knight.
constexpr int NULL_MOVE_MIN_MATERIAL = 3;
// The half-move clock at which the fifty-move rule is about to decide the game.
constexpr int FIFTY_MOVE_LIMIT = 99;
// Futility at the last ply: what a quiet move may gain.
constexpr int FUTILITY_MARGIN_DEPTH1 = 50;
// History reduction from this depth on, from this stage on (the third quiet move).
constexpr int REDUCTION_MIN_DEPTH = 4;
static_assert(REDUCTION_MIN_DEPTH > FUTILITY_MAX_DEPTH, "a move the futility rule skips is never reduced");
constexpr int REDUCTION_MIN_STAGE = PICK_FIRST_QUIET + 2;
// A quiet queen move this close to the enemy king may threaten it.
constexpr int QUEEN_THREAT_DISTANCE = 3;

// Futility margins, by the first thing the sides hold that could swing the score.
constexpr int MARGIN_ENEMY_QUEEN = 650;
constexpr int MARGIN_OWN_SEVENTH = 550;
constexpr int MARGIN_ENEMY_ROOK = 500;
constexpr int MARGIN_ENEMY_MINOR = 325;
constexpr int MARGIN_ENEMY_SEVENTH = 300;
constexpr int MARGIN_PAWNS = 200;
constexpr int MARGIN_BARE = 100;

// 1 if that colour has a pawn one step from promoting.
int pawn_on_seventh(int colour) {
    const int pawn = BPAWN + colour;
    const int first = colour == WHITE ? sq64_to_cell(8) : sq64_to_cell(48);  // a7 or a2
    for (int c = first; c < first + 8; c++)
        if (board[c] == pawn) return 1;
    return 0;
}

// The margin of depths 2 and 3: the most a quiet move could swing, by what is on the board.
int futility_margin() {
    const int own = stm, opp = stm ^ 1;
    const bool own_pawns = piececount[BPAWN + own] != 0;
    const bool opp_pawns = piececount[BPAWN + opp] != 0;
    if (piececount[BQUEEN + opp]) return MARGIN_ENEMY_QUEEN;
    if (own_pawns && pawn_on_seventh(own)) return MARGIN_OWN_SEVENTH;
    if (piececount[BROOK + opp]) return MARGIN_ENEMY_ROOK;
    if (piececount[BBISHOP + opp] || piececount[BKNIGHT + opp]) return MARGIN_ENEMY_MINOR;
    if (opp_pawns && pawn_on_seventh(opp)) return MARGIN_ENEMY_SEVENTH;
    if (opp_pawns || own_pawns) return MARGIN_PAWNS;
    return MARGIN_BARE;
}

// The node's static score raised by its futility margin, or -MATE where futility does not apply.
int futility_value(int depth, int nodetype, int beta, bool in_check) {
    if (in_check || material[stm] <= 0 || nodetype == 0 || beta <= -MATE_THRESHOLD) return -MATE;
    if (depth == 1) return evaluate() + FUTILITY_MARGIN_DEPTH1;
    if (depth <= FUTILITY_MAX_DEPTH) return evaluate() + futility_margin();
    return -MATE;
}

// Whether passing is a fair test here: deep enough, not in check, not a zugzwang-prone ending.
bool null_move_allowed(int depth, int beta, bool allowed, bool in_check) {
    if (depth < NULL_MOVE_MIN_DEPTH || !allowed || in_check || beta < NULL_MOVE_MIN_BETA) return false;
    if (material[stm] <= NULL_MOVE_MIN_MATERIAL && piececount[BBISHOP + stm] == 0) return false;
    return fifty < FIFTY_MOVE_LIMIT || beta > 0;
}

// Passes the move to the opponent; the record keeps what the undo restores.
static void make_null_move() {
    listend[ply] = listend[ply - 1];
    UndoRecord* u = undo_top;
    u->move = 0;
    u->captured = 0;
    u->key = hashkey;
    u->fifty = fifty;
    u->ep = ep;
    (u + 1)->flags &= ~FLAG_IN_CHECK;
    stm ^= 1;
    hashkey = ~(hashkey ^ zobrist[OFFBOARD][ep]);
    undo_top++;
    ply++;
    ep = 0;
    fifty = 0;
}

// Takes the null move back.
static void unmake_null_move() {
    undo_top--;
    ply--;
    stm ^= 1;
    hashkey = undo_top->key;
    fifty = undo_top->fifty;
    ep = undo_top->ep;
    captured = 0;
}

// Searches the null move; true when its result ends the node.
bool null_move_cuts(int depth, int beta, int& nodeflags, int& result) {
    make_null_move();
    int v;
    if (depth > NULL_MOVE_MIN_DEPTH) {
        v = -search(depth - NULL_MOVE_REDUCTION, -beta, 1 - beta, 1, 0);
    } else {
        // At the smallest depth a quiescence search decides, confirmed by one ply.
        v = -qsearch(-beta, 1 - beta);
        if (v >= beta) v = -search(1, -beta, 1 - beta, -1, 0);
    }
    unmake_null_move();
    if (stopped) {
        result = 0;
        return true;
    }
    nodeflags |= NF_NULL_TRIED;
    if (v < -MATE_THRESHOLD) nodeflags |= NF_MATE_THREAT;
    else nodeflags &= ~NF_MATE_THREAT;
    undo_top->flags = (undo_top->flags & FLAG_IN_CHECK) | static_cast<uint32_t>(nodeflags);
    if (v < beta) return false;
    count_up(stats.nmp);
    hash_store(beta, nodeflags, BOUND_LOWER, depth, 0);
    result = beta;
    return true;
}

// Whether a late quiet move is searched one ply less.
bool history_reduces(const Move& m, int depth, int stage, int ext, int alpha, int beta, bool in_check) {
    return depth >= REDUCTION_MIN_DEPTH && stage >= REDUCTION_MIN_STAGE && ext == 0 &&
           alpha < MATE_THRESHOLD && beta > -MATE_THRESHOLD && !in_check && !pawn_to_seventh(m);
}

// Whether the node's window, depth and futility value let the rule skip quiet moves.
bool futility_applies(int depth, int stage, int ext, int alpha, int beta, int nodetype, bool in_check,
                      int futility, int mover) {
    return depth <= FUTILITY_MAX_DEPTH && stage >= PICK_FIRST_QUIET && ext == 0 && alpha < MATE_THRESHOLD &&
           nodetype != 0 && beta > -MATE_THRESHOLD && !in_check && material[mover] > 0 && futility <= alpha;
}

// Whether the move may change the score by more than the margin allows.
bool futility_spares(const Move& m, int mover) {
    const int kind = m.piece & 14;
    if (kind == BKING || pawn_to_seventh(m)) return true;
    return kind == BQUEEN && distance[m.to - kingsq[mover ^ 1]] < QUEEN_THREAT_DISTANCE;
}

// The pieces of `blockers` that stand alone between the king on cell `king` and a
// slider of `diagonal` or `straight` on a line it moves along.
static uint64_t lone_blockers(int king, uint64_t blockers, uint64_t diagonal, uint64_t straight,
                              uint64_t occupied) {
    const int k = cell_to_sq64(king);
    uint64_t found = 0;
    for (int i = 0; i < 8; i++) {
        const uint64_t sliders = i < 4 ? diagonal : straight;  // directions 0-3 are diagonal
        if (!(attack_masks.ray[i][k] & sliders)) continue;
        const int first = nearest_on_ray(i, k, occupied);
        if (!((blockers >> first) & 1) || !(attack_masks.ray[i][first] & sliders)) continue;
        if ((sliders >> nearest_on_ray(i, first, occupied)) & 1) found |= uint64_t{1} << first;
    }
    return found;
}

// Pins, uncovering pieces and checking cells of the side to move.
void find_pins_and_checks(PinsAndChecks& f) {
    const int me = stm, opp = stm ^ 1;
    const uint64_t own = colour_pieces(me), occupied = own | colour_pieces(opp);
    const int enemy_king = kingsq[opp], ek = cell_to_sq64(enemy_king);
    f.enemy_attacked = incheck(opp) != 0;
    f.pinned = lone_blockers(kingsq[me], own, diagonal_movers(opp), straight_movers(opp), occupied);
    f.discoverers = lone_blockers(enemy_king, own, diagonal_movers(me), straight_movers(me), occupied);
    // What a bishop or a rook sees from the enemy king, up to the first piece.
    uint64_t lines[2] = {0, 0};
    for (int i = 0; i < 8; i++) {
        uint64_t ray = attack_masks.ray[i][ek];
        if (ray & occupied) ray ^= attack_masks.ray[i][nearest_on_ray(i, ek, occupied)];
        lines[i >= 4] |= ray;
    }
    // A pawn checks from the cells one row behind the king, towards its own side.
    const int behind = me == WHITE ? 16 : -16;
    uint64_t pawn = 0;
    for (int c : {enemy_king + behind - 1, enemy_king + behind + 1})
        if (is_square(c)) pawn |= cell_bit(c);
    for (uint64_t& c : f.checks) c = 0;
    f.checks[BPAWN >> 1] = pawn;
    f.checks[BKNIGHT >> 1] = attack_masks.knight[ek];
    f.checks[BBISHOP >> 1] = lines[0];
    f.checks[BROOK >> 1] = lines[1];
    f.checks[BQUEEN >> 1] = lines[0] | lines[1];
}
