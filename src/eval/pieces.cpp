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

// What a knight, bishop or king earns on a cell by its placement alone, by piece code.
struct PlacementTable {
    int8_t passive[16][192];   // passive points
    bool central[16][192];     // a minor piece in the centre, far enough up to menace
};

// Fills the placement rules for both colours; ranks as the owner sees them.
constexpr PlacementTable placement_table() {
    PlacementTable t{};
    for (int sq = 0; sq < 64; sq++) {
        int cell = sq64_to_cell(sq);
        int file = file_of(cell);
        int edge = file == 0 || file == 7;
        bool centre_file = file >= 2 && file <= 5;
        for (int c = BLACK; c <= WHITE; c++) {
            int r = c == WHITE ? rank_of(cell) : 9 - rank_of(cell);
            t.passive[BKNIGHT | c][cell] = static_cast<int8_t>(edge + (r == 8) + 2 * (r == 1));
            t.passive[BBISHOP | c][cell] = static_cast<int8_t>(edge + 2 * (r == 1));
            t.passive[BKING | c][cell] = edge || r <= 2;
            t.central[BKNIGHT | c][cell] = centre_file && r >= KNIGHT_ZONE_RANK && r <= 7;
            t.central[BBISHOP | c][cell] = centre_file && r >= BISHOP_ZONE_RANK && r <= 7;
        }
    }
    return t;
}

constexpr PlacementTable placement = placement_table();

// The squares a pawn may stand on to chase or block a piece, by the piece's colour and square:
// ahead of it on its own file, and ahead of it on the two files beside it.
struct AheadMasks {
    uint64_t file[2][64];
    uint64_t sides[2][64];
};

// Fills the masks for both colours; ranks as the piece's owner sees them.
constexpr AheadMasks ahead_masks() {
    AheadMasks t{};
    for (int c = BLACK; c <= WHITE; c++) {
        for (int sq = 0; sq < 64; sq++) {
            int rank = c == WHITE ? 8 - (sq >> 3) : (sq >> 3) + 1;
            for (int to = 0; to < 64; to++) {
                int to_rank = c == WHITE ? 8 - (to >> 3) : (to >> 3) + 1;
                int files_apart = (to & 7) - (sq & 7);
                if (to_rank <= rank) continue;
                if (files_apart == 0) t.file[c][sq] |= uint64_t{1} << to;
                if (files_apart == 1 || files_apart == -1) t.sides[c][sq] |= uint64_t{1} << to;
            }
        }
    }
    return t;
}

constexpr AheadMasks ahead = ahead_masks();

// Whether a piece on file `file` stands within one file of the enemy king.
template <int C>
bool near_enemy_king(int file) {
    return std::abs(file - file_of(kingsq[1 - C])) <= 1;
}

// The menace of a knight or bishop (code `minor`) on x that is central, or close to the
// enemy king; more when no enemy pawn can chase it and an own pawn defends it.
template <int C>
int minor_menace(int minor, int x) {
    constexpr int UP = FORWARD<C>;
    if (!placement.central[minor][x] && distance[x - kingsq[1 - C]] >= MINOR_KING_RANGE) return 0;
    int menace = 2;
    if ((piece_bb[BPAWN | (1 - C)] & ahead.sides[C][cell_to_sq64(x)]) == 0) {
        menace += 2;
        int pawn = BPAWN | C;
        if (board[x - UP - 1] == pawn || board[x - UP + 1] == pawn) menace += 1;
    }
    return menace;
}

// Whether colour O still has a pawn on its second rank.
template <int O>
bool home_pawn() {
    return (piece_bb[BPAWN | O] & rank_bits<O>(2, 2)) != 0;
}

// The rook rules for an own rook on x.
template <int C>
void rook_rules(SideEval& own, int x, int r) {
    constexpr int O = 1 - C;
    constexpr int OWN_CASTLING = C == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ;
    int file = file_of(x);
    int sq = cell_to_sq64(x);
    uint64_t own_pawns = piece_bb[BPAWN | C] & FILE_A_BITS << file;
    bool near = near_enemy_king<C>(file);
    bool enemy_pawn_ahead = (piece_bb[BPAWN | O] & ahead.file[C][sq]) != 0;
    if ((own_pawns & rank_bits<C>(1, 6)) == 0) {
        if (enemy_pawn_ahead) {
            if (near) own.menace += 1;
        } else {
            own.open_files += OPEN_FILE_BONUS;
            if (near) own.menace += 3;
        }
    } else if ((own_pawns & rank_bits<C>(1, 4)) == 0) {
        own.passive++;
    } else if (own_pawns & ahead.file[C][sq]) {
        own.passive++;
        if ((castle & OWN_CASTLING) == 0 && r <= 2) {
            int king_file = file_of(kingsq[C]);
            if (king_file > 3 && file > king_file) own.passive += TRAPPED_ROOK;
            if (king_file < 5 && file < king_file) own.passive += TRAPPED_ROOK;
        }
    } else if (near) {
        own.menace += enemy_pawn_ahead ? 1 : 3;
    }
    if (r >= 7 && (home_pawn<O>() || rel_rank<C>(kingsq[O]) >= 7)) own.menace += ROOK_SEVENTH;
}

// The queen rules for an own queen on x.
template <int C>
void queen_rules(SideEval& own, int x, int r) {
    constexpr int O = 1 - C;
    int file = file_of(x);
    int sq = cell_to_sq64(x);
    uint64_t own_pawns = piece_bb[BPAWN | C] & FILE_A_BITS << file;
    bool near = near_enemy_king<C>(file);
    bool enemy_pawn_ahead = (piece_bb[BPAWN | O] & ahead.file[C][sq]) != 0;
    bool ahead_of_own_pawns = (own_pawns & rank_bits<C>(1, 6)) == 0 || (own_pawns & ahead.file[C][sq]) == 0;
    if (ahead_of_own_pawns && !enemy_pawn_ahead && near) own.menace += 1;
    if (r == 1) own.passive++;
    if (r >= 7 && (home_pawn<O>() || rel_rank<C>(kingsq[O]) >= 6)) own.menace += QUEEN_SEVENTH;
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
    const PawnEntry& e = *st.pawns;
    // Summed apart from the other accumulators, so that they can stay in registers.
    SideEval sums{};
    for_each_cell(piece_bb[BKNIGHT | C], [&](int x) {
        sums.menace += minor_menace<C>(BKNIGHT | C, x);
        sums.passive += placement.passive[BKNIGHT | C][x];
        sums.psq += pst[BKNIGHT | C][x];
    });
    for_each_cell(piece_bb[BBISHOP | C], [&](int x) {
        sums.menace += minor_menace<C>(BBISHOP | C, x);
        sums.passive += placement.passive[BBISHOP | C][x];
        sums.bad_bishop += e.centre[C][square_colour[x]];
        sums.psq += pst[BBISHOP | C][x];
    });
    for_each_cell(piece_bb[BROOK | C], [&](int x) {
        rook_rules<C>(sums, x, rel_rank<C>(x));
        sums.psq += pst[BROOK | C][x];
    });
    for_each_cell(piece_bb[BQUEEN | C], [&](int x) {
        queen_rules<C>(sums, x, rel_rank<C>(x));
        sums.psq += pst[BQUEEN | C][x];
    });
    SideEval& own = st.side[C];
    own.menace += sums.menace;
    own.passive += sums.passive;
    own.psq += sums.psq;
    own.open_files += sums.open_files;
    own.bad_bishop += sums.bad_bishop;
}

// The king's passive point; its shelter and storm come with the pawn structure.
template <int C>
void king_terms(EvalState& st) {
    SideEval& own = st.side[C];
    own.passive += placement.passive[BKING | C][kingsq[C]];
    own.shelter = st.pawns->shelter[C];
    own.storm = st.pawns->storm[C];
}

template void piece_terms<BLACK>(EvalState& st);
template void piece_terms<WHITE>(EvalState& st);
template void king_terms<BLACK>(EvalState& st);
template void king_terms<WHITE>(EvalState& st);
