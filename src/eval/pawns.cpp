// Pawn structure: the per-file summary, passed pawns, weaknesses and the pawns' other shares.
#include "eval/pawns.h"

#include "eval/eval_tables.h"
#include "eval/geometry.h"

namespace {

constexpr int PAWNS_ONLY_BONUS = 10;        // a passer against a side with only pawns
constexpr int DOUBLED_PENALTY = 8;          // a pawn behind another of its own file
constexpr int BACKWARD_PENALTY = 10;        // lower than every own pawn on both neighbour files

// A side before its pieces are counted: every file reads as holding no pawn and no rook.
constexpr SideEval empty_side() {
    SideEval s{};
    for (int f = 0; f < FILE_SLOTS; f++) {
        s.front[f] = 1;
        s.rear[f] = 8;
        s.rook[f] = 8;
    }
    return s;
}

// Copied rather than built, since each evaluation starts from it.
constexpr SideEval NO_PAWNS = empty_side();

// Fills one colour's summary from its piece list.
template <int C>
void summarise(EvalState& st) {
    SideEval& own = st.side[C];
    CellList& pawns = st.pawns[C];
    CellList& pieces = st.pieces[C];
    pawns.count = 0;
    pieces.count = 0;
    for (int slot = 1; slot < 16; slot++) {  // slot 0 is the king
        int cell = piecelist[C][slot];
        if (cell == 0) continue;
        int code = board[cell];
        int f = file_of(cell) + 1;
        int r = rel_rank<C>(cell);
        if (code == (BPAWN | C)) {
            if (r > own.front[f]) own.front[f] = r;
            if (r < own.rear[f]) own.rear[f] = r;
            if (r == 2) own.home_pawn = true;
            pawns.cells[pawns.count++] = cell;
            continue;
        }
        if (code == (BBISHOP | C)) own.bishops[square_colour[cell]]++;
        else if (code == (BROOK | C) && r < own.rook[f]) own.rook[f] = r;
        pieces.cells[pieces.count++] = cell;
    }
}

// The passed-pawn bonus of an own pawn on cell x, rank r, which the caller knows to be passed.
template <int C>
int passer_bonus(const SideEval& own, int x, int r, int stop) {
    constexpr int O = 1 - C;
    constexpr int UP = FORWARD<C>;
    int k = r - 1;
    int promotion = (C == WHITE ? A8 : A1) + file_of(x);
    int pawn = BPAWN | C;
    int bonus = 0;
    // Against pawns alone a second passer is worth more; this reads the passers visited so far.
    if (material[O] == 0 && own.passer > 0) bonus += PAWNS_ONLY_BONUS;
    if (material[O] == 0 && piececount[pawn] != 1) bonus += PAWNS_ONLY_BONUS;
    bonus += passer_base[k];
    // The enemy king is outside the pawn's square.
    if (8 - r < distance[kingsq[O] - promotion]) bonus += 2 * k;
    if (board[x - 1] == pawn || board[x + 1] == pawn ||
        board[x - UP - 1] == pawn || board[x - UP + 1] == pawn)
        bonus += passer_connected[k];
    if (is_colour(board[stop], O)) bonus -= passer_blocked[k];
    if (own.rook[file_of(x) + 1] < r) bonus += 2 * (r + 3);
    if (distance[kingsq[C] - stop] == 1)
        bonus += material[O] == 0 ? 2 * passer_king[k] : passer_king[k];
    if (distance[kingsq[O] - stop] <= 1)
        bonus -= material[C] == 0 ? 2 * passer_king[k] : passer_king[k];
    return bonus;
}

}  // namespace

// Starts every accumulator at zero and summarises both colours, black first.
void build_pawn_files(EvalState& st) {
    st.side[BLACK] = NO_PAWNS;
    st.side[WHITE] = NO_PAWNS;
    summarise<BLACK>(st);
    summarise<WHITE>(st);
}

// Passers, weaknesses and the pawns' shares of passive, menace, bad bishop and tropism.
template <int C>
void pawn_terms(EvalState& st) {
    constexpr int O = 1 - C;
    constexpr int UP = FORWARD<C>;
    SideEval& own = st.side[C];
    const SideEval& enemy = st.side[O];
    const int pawn = BPAWN | C;
    const CellList& pawns = st.pawns[C];
    for (int i = 0; i < pawns.count; i++) {
        int x = pawns.cells[i];
        int r = rel_rank<C>(x);
        int file = file_of(x);
        int f = file + 1;
        // A set-up may leave a pawn on its last rank; with no square in front it stops on itself.
        int stop = r == 8 ? x : x + UP;

        bool front = r == own.front[f];
        if (front && enemy_top(enemy, f - 1) <= r && enemy_top(enemy, f + 1) <= r &&
            enemy_top(enemy, f) < r)
            own.passer += passer_bonus<C>(own, x, r, stop);

        if (!front) own.weak += DOUBLED_PENALTY;
        if (r < own.rear[f - 1] && r < own.rear[f + 1]) own.weak += BACKWARD_PENALTY;

        // An unmoved d- or e-pawn that cannot advance shuts in its own pieces.
        if (r == 2 && (file == 3 || file == 4) && board[stop] != EMPTY) own.passive++;

        if (file >= 2 && file <= 5) {
            if (r == 6 || r == 7) own.menace += 2;
            else if (r == 5) own.menace += 1;
        }

        own.bad_bishop += own.bishops[square_colour[x]] * centre16[x];
        own.tropism += tropism_weight[distance[kingsq[C] - stop]] -
                       tropism_weight[distance[kingsq[O] - stop]];
        own.psq += pst[pawn][x];
    }
}

template void pawn_terms<BLACK>(EvalState& st);
template void pawn_terms<WHITE>(EvalState& st);
