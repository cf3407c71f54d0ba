// Piece placement and king safety: menace, passive placement, open files, shelter and storm.
#include "eval/pieces.h"

#include <cstdlib>

#include "eval/eval_tables.h"
#include "eval/geometry.h"

namespace {

constexpr int KNIGHT_ZONE_RANK = 4;     // a central knight menaces from this rank on
constexpr int BISHOP_ZONE_RANK = 5;
constexpr int MINOR_KING_RANGE = 4;     // a minor piece closer than this to the enemy king menaces
constexpr int OPEN_FILE_BONUS = 15;     // a rook on a file without pawns of either side
constexpr int TRAPPED_ROOK = 4;         // a rook shut in by its own uncastled king
constexpr int ROOK_SEVENTH = 8;         // menace of a rook on the enemy's pawn or king ranks
constexpr int QUEEN_SEVENTH = 4;
constexpr int QUEEN_CONTACT = 4;        // menace of a queen within two steps of the enemy king

// Whether a piece on file `file` stands within one file of the enemy king.
template <int C>
bool near_enemy_king(int file) {
    return std::abs(file - file_of(kingsq[1 - C])) <= 1;
}

// The menace of a knight or bishop on x that is central from rank `min_rank` on, or close to
// the enemy king; more when no enemy pawn can chase it and an own pawn defends it.
template <int C>
int minor_menace(const PawnEntry& e, int x, int r, int min_rank) {
    constexpr int UP = FORWARD<C>;
    int file = file_of(x);
    bool central = file >= 2 && file <= 5 && r >= min_rank && r <= 7;
    if (!central && distance[x - kingsq[1 - C]] >= MINOR_KING_RANGE) return 0;
    int menace = 2;
    int f = file + 1;
    if (enemy_top(e, 1 - C, f - 1) <= r && enemy_top(e, 1 - C, f + 1) <= r) {
        menace += 2;
        int pawn = BPAWN | C;
        if (board[x - UP - 1] == pawn || board[x - UP + 1] == pawn) menace += 1;
    }
    return menace;
}

// The rook rules for an own rook on x.
template <int C>
void rook_rules(SideEval& own, const PawnEntry& e, int x, int r) {
    constexpr int O = 1 - C;
    constexpr int OWN_CASTLING = C == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ;
    int file = file_of(x);
    int f = file + 1;
    bool near = near_enemy_king<C>(file);
    bool enemy_pawn_ahead = enemy_top(e, O, f) > r;
    if (e.rear[C][f] >= 7) {
        if (enemy_pawn_ahead) {
            if (near) own.menace += 1;
        } else {
            own.open_files += OPEN_FILE_BONUS;
            if (near) own.menace += 3;
        }
    } else if (e.rear[C][f] >= 5) {
        own.passive++;
    } else if (e.front[C][f] > r) {
        own.passive++;
        if ((castle & OWN_CASTLING) == 0 && r <= 2) {
            int king_file = file_of(kingsq[C]);
            if (king_file > 3 && file > king_file) own.passive += TRAPPED_ROOK;
            if (king_file < 5 && file < king_file) own.passive += TRAPPED_ROOK;
        }
    } else if (near) {
        own.menace += enemy_pawn_ahead ? 1 : 3;
    }
    if (r >= 7 && (e.home_pawn[O] || rel_rank<C>(kingsq[O]) >= 7)) own.menace += ROOK_SEVENTH;
}

// The queen rules for an own queen on x.
template <int C>
void queen_rules(SideEval& own, const PawnEntry& e, int x, int r) {
    constexpr int O = 1 - C;
    int file = file_of(x);
    int f = file + 1;
    bool near = near_enemy_king<C>(file);
    bool enemy_pawn_ahead = enemy_top(e, O, f) > r;
    bool ahead_of_own_pawns = e.rear[C][f] >= 7 || r >= e.front[C][f];
    if (ahead_of_own_pawns && !enemy_pawn_ahead && near) own.menace += 1;
    if (r == 1) own.passive++;
    if (r >= 7 && (e.home_pawn[O] || rel_rank<C>(kingsq[O]) >= 6)) own.menace += QUEEN_SEVENTH;
    if (distance[x - kingsq[O]] < 3) own.menace += QUEEN_CONTACT;
}

// Calls rule(cell) for every cell of a 64-square set.
template <typename Rule>
inline void for_each_cell(uint64_t cells, Rule rule) {
    for (; cells; cells &= cells - 1) rule(sq64_to_cell(__builtin_ctzll(cells)));
}

}  // namespace

// Menace, passive placement, open files and bad bishops of the knights, bishops, rooks
// and queens.
template <int C>
void piece_terms(EvalState& st) {
    SideEval& own = st.side[C];
    const PawnEntry& e = *st.pawns;
    for_each_cell(piece_bb[BKNIGHT | C], [&](int x) {
        int r = rel_rank<C>(x);
        int file = file_of(x);
        own.menace += minor_menace<C>(e, x, r, KNIGHT_ZONE_RANK);
        own.passive += (file == 0 || file == 7) + (r == 8) + 2 * (r == 1);
        own.psq += pst[BKNIGHT | C][x];
    });
    for_each_cell(piece_bb[BBISHOP | C], [&](int x) {
        int r = rel_rank<C>(x);
        int file = file_of(x);
        own.menace += minor_menace<C>(e, x, r, BISHOP_ZONE_RANK);
        own.passive += (file == 0 || file == 7) + 2 * (r == 1);
        own.bad_bishop += e.centre[C][square_colour[x]];
        own.psq += pst[BBISHOP | C][x];
    });
    for_each_cell(piece_bb[BROOK | C], [&](int x) {
        rook_rules<C>(own, e, x, rel_rank<C>(x));
        own.psq += pst[BROOK | C][x];
    });
    for_each_cell(piece_bb[BQUEEN | C], [&](int x) {
        queen_rules<C>(own, e, x, rel_rank<C>(x));
        own.psq += pst[BQUEEN | C][x];
    });
}

// The king's passive point; its shelter and storm come with the pawn structure.
template <int C>
void king_terms(EvalState& st) {
    SideEval& own = st.side[C];
    int k = kingsq[C];
    int file = file_of(k);
    if (file == 0 || file == 7 || rel_rank<C>(k) <= 2) own.passive++;
    own.shelter = st.pawns->shelter[C];
    own.storm = st.pawns->storm[C];
}

template void piece_terms<BLACK>(EvalState& st);
template void piece_terms<WHITE>(EvalState& st);
template void king_terms<BLACK>(EvalState& st);
template void king_terms<WHITE>(EvalState& st);
