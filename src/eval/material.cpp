// Material balance, damping of insufficient material, and king and pawn against king.
#include "eval/material.h"

#include <cstdlib>

#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/geometry.h"
#include "eval/pawns.h"

namespace {

constexpr int PAWN_VALUE = 100;
constexpr int MINOR_VALUE = 325;
constexpr int ROOK_VALUE = 500;
constexpr int QUEEN_VALUE = 975;
constexpr int BISHOP_PAIR = 50;
constexpr int PAWN_BASE_SCALE = 24;     // a pawn's value rises as the enemy's pieces go
constexpr int PAWNS_BALANCE = 5;        // knights gain and rooks lose with pawns above this
constexpr int WEAK_UNITS = 9;           // without pawns and below this, a side may not win
constexpr int BARE_UNITS = 4;           // a lone minor piece or nothing
constexpr int CLOSE_UNITS = 4;          // an advantage of fewer units is hard to convert
constexpr int KPK_WIN = 400;            // less the steps the pawn needs

// The damping shift of colour C: 0, 2, 8 or 10.
template <int C>
int damping_shift() {
    constexpr int O = 1 - C;
    bool weak = piececount[BPAWN | C] == 0 && material[C] < WEAK_UNITS;
    if (!weak) return 0;
    bool bare = piececount[BKNIGHT | C] == 2 || material[C] < BARE_UNITS;
    return 2 * ((material[C] - material[O] < CLOSE_UNITS ? 1 : 0) + 4 * bare);
}

// Raw material of colour C in centipawns.
template <int C>
int raw_material() {
    return PAWN_VALUE * piececount[BPAWN | C] +
           MINOR_VALUE * (piececount[BKNIGHT | C] + piececount[BBISHOP | C]) +
           ROOK_VALUE * piececount[BROOK | C] + QUEEN_VALUE * piececount[BQUEEN | C];
}

// Colour C's raw material adjusted for the bishop pair and for the number of pawns on the board.
template <int C>
int adjusted_material(int raw) {
    constexpr int O = 1 - C;
    int pawns = piececount[BPAWN | C];
    int knights = piececount[BKNIGHT | C];
    int rooks = piececount[BROOK | C];
    int value = raw;
    if (piececount[BBISHOP | C] >= 2) value += BISHOP_PAIR;
    value += 3 * ((endgame_weight(material[O]) - PAWN_BASE_SCALE) * pawns +
                  2 * (knights - 2 * rooks) * (pawns - PAWNS_BALANCE));
    return value;
}

// Whether the defender's king stands diagonally in front of the pawn on p, one or more steps.
template <int C>
bool king_diagonally_ahead(int p, int king) {
    int step = ray_step[p - king];
    return step == FORWARD<C> - 1 || step == FORWARD<C> + 1;
}

// King and pawn against king, for the pawn of colour C on cell p.
template <int C>
int kpk(int p) {
    constexpr int O = 1 - C;
    constexpr int UP = FORWARD<C>;
    const int ak = kingsq[C];
    const int dk = kingsq[O];
    const int file = file_of(p);
    const int r = rel_rank<C>(p);
    const bool attacker_to_move = stm == C;
    const bool king_on_file = file_of(ak) == file;
    const int promotion = (C == WHITE ? A8 : A1) + file;

    int e = 8 - r;
    // From its start the pawn saves a step with a double step, unless its own king is in the way.
    if (r == 2 && ak != p + UP && ak != p + 2 * UP) e--;
    if (king_on_file && rel_rank<C>(ak) > r) e++;

    int d = distance[dk - promotion];
    if (d > e) return KPK_WIN - e;

    int a = distance[ak - p] - attacker_to_move;
    int b = distance[dk - p] + 1 + king_diagonally_ahead<C>(p, dk);
    if (b < a) return kpk_nowin;

    if (file == 0 || file == 7) {
        int m = distance[ak - promotion] - attacker_to_move;
        if (d - king_on_file - 1 < m) return kpk_nowin;
    }
    if (e > 3 || std::abs(file_of(ak) - file) >= 2) return kpk_nowin;

    int k = 8 - rel_rank<C>(ak);
    bool opposition = file_of(dk) == file_of(ak) && rel_rank<C>(dk) == rel_rank<C>(ak) + 2;

    if (e > k + 1) return KPK_WIN - e;
    if (e == k + 1) {
        if (k == 2) return KPK_WIN - e;
        if (k > 2) return opposition && attacker_to_move ? kpk_nowin : KPK_WIN - e;
    }
    if (e == k) {
        int t = k - (8 - rel_rank<C>(dk));
        if (attacker_to_move && (t < 2 || t > 4)) return KPK_WIN - e;
        if (!attacker_to_move && (t < 1 || t > 5)) return KPK_WIN - e;
        if (e == 2) {
            if (opposition) return kpk_nowin;
            return attacker_to_move ? KPK_WIN - 2 : kpk_nowin;
        }
    }
    if (e == 1 && k == 2 && (dk != promotion || (king_on_file && rel_rank<C>(ak) == 6)))
        return attacker_to_move ? KPK_WIN - 1 : kpk_nowin;
    return kpk_nowin;
}

// The first slot from 1 on of colour c's piece list that holds a pawn; 0 if none.
int find_pawn(int c) {
    for (int slot = 1; slot < 16; slot++) {
        int cell = piecelist[c][slot];
        if (cell != 0 && board[cell] == (BPAWN | c)) return cell;
    }
    return 0;
}

}  // namespace

// The lone pawn's value for its owner, judged from the owner's side of the board.
int kpk_value(int pawn_cell) {
    return (board[pawn_cell] & 1) == WHITE ? kpk<WHITE>(pawn_cell) : kpk<BLACK>(pawn_cell);
}

// Material White minus Black, damped for a side ahead without the means to win.
int material_balance(int& cannot_win) {
    int shift_white = damping_shift<WHITE>();
    int shift_black = damping_shift<BLACK>();
    cannot_win = (shift_white >= 8 ? WHITE_CANNOT_WIN : 0) | (shift_black >= 8 ? BLACK_CANNOT_WIN : 0);
    if (shift_white + shift_black >= 16) return 0;

    int raw_white = raw_material<WHITE>();
    int raw_black = raw_material<BLACK>();
    if (raw_white + raw_black == PAWN_VALUE) {
        int owner = piececount[WPAWN] == 1 ? WHITE : BLACK;
        int v = kpk_value(find_pawn(owner));
        if (v == kpk_nowin) return 0;
        return owner == WHITE ? v + PAWN_VALUE : -(v + PAWN_VALUE);
    }

    cannot_win = 0;
    int white = adjusted_material<WHITE>(raw_white);
    int black = adjusted_material<BLACK>(raw_black);
    eval_terms[WHITE][T_MATERIAL] = white;
    eval_terms[BLACK][T_MATERIAL] = black;
    int diff = white - black;
    int shift = white > black ? shift_white : shift_black;
    return shift == 0 ? diff : diff / (1 << shift);
}
