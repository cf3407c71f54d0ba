// Piece placement and king safety: menace, passive placement, open files, shelter and storm.
#include "eval/pieces.h"

#include <algorithm>

#include "eval/eval_tables.h"
#include "eval/geometry.h"

namespace {

constexpr int KNIGHT_ZONE_RANK = 4;     // a central knight menaces from this rank on
constexpr int BISHOP_ZONE_RANK = 5;
constexpr int MINOR_KING_RANGE = 4;     // a minor piece closer than this to the enemy king menaces
constexpr int QUEEN_KING_RANGE = 3;     // so does a queen closer than this
constexpr int OPEN_FILE_BONUS = 15;     // a rook on a file without pawns of either side
constexpr int TRAPPED_ROOK = 4;         // a rook shut in by its own uncastled king
constexpr int ROOK_SEVENTH = 8;         // menace of a rook on the enemy's pawn or king ranks
constexpr int QUEEN_SEVENTH = 4;
constexpr int QUEEN_CONTACT = 4;        // menace of a queen within two steps of the enemy king

// Passive points of a knight or bishop by its code and square, ranks as its owner sees them.
struct PassiveTable {
    int8_t v[16][64];
};

constexpr PassiveTable passive_table() {
    PassiveTable t{};
    for (int sq = 0; sq < 64; sq++) {
        int file = sq & 7;
        int edge = file == 0 || file == 7;
        for (int c = BLACK; c <= WHITE; c++) {
            int r = c == WHITE ? 8 - (sq >> 3) : (sq >> 3) + 1;
            t.v[BKNIGHT | c][sq] = static_cast<int8_t>(edge + (r == 8) + 2 * (r == 1));
            t.v[BBISHOP | c][sq] = static_cast<int8_t>(edge + 2 * (r == 1));
        }
    }
    return t;
}

constexpr PassiveTable passive_points_of = passive_table();

// By a king's square, the squares closer to it than the minor pieces' and the queen's
// menacing range.
struct KingRanges {
    uint64_t minor[64];
    uint64_t queen[64];
};

constexpr KingRanges king_ranges() {
    KingRanges t{};
    for (int k = 0; k < 64; k++)
        for (int sq = 0; sq < 64; sq++) {
            int dr = (sq >> 3) - (k >> 3), df = (sq & 7) - (k & 7);
            int d = std::max(dr < 0 ? -dr : dr, df < 0 ? -df : df);
            if (d < MINOR_KING_RANGE) t.minor[k] |= uint64_t{1} << sq;
            if (d < QUEEN_KING_RANGE) t.queen[k] |= uint64_t{1} << sq;
        }
    return t;
}

constexpr KingRanges king_range = king_ranges();

// By a king's file, the files within one of it.
struct FileSpans {
    uint64_t near[8];
};

constexpr FileSpans file_spans() {
    FileSpans t{};
    for (int k = 0; k < 8; k++)
        for (int f = 0; f < 8; f++)
            if (f - k <= 1 && k - f <= 1) t.near[k] |= FILE_A_BITS << f;
    return t;
}

constexpr FileSpans file_span = file_spans();

// The squares a pawn may stand on to chase or block a piece, by the piece's colour and square:
// ahead of it on its own file, and ahead of it on the two files beside it; and the two
// squares from which an own pawn defends it.
struct AheadMasks {
    uint64_t file[2][64];
    uint64_t sides[2][64];
    uint64_t guard[2][64];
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
                if (to_rank == rank - 1 && (files_apart == 1 || files_apart == -1))
                    t.guard[c][sq] |= uint64_t{1} << to;
                if (to_rank <= rank) continue;
                if (files_apart == 0) t.file[c][sq] |= uint64_t{1} << to;
                if (files_apart == 1 || files_apart == -1) t.sides[c][sq] |= uint64_t{1} << to;
            }
        }
    }
    return t;
}

constexpr AheadMasks ahead = ahead_masks();

// Whether colour O still has a pawn on its second rank.
template <int O>
bool home_pawn() {
    return (piece_bb[BPAWN | O] & rank_bits<O>(2, 2)) != 0;
}

// Calls rule(sq) for every square of a 64-square set.
template <typename Rule>
inline void for_each_square(uint64_t squares, Rule rule) {
    for (; squares; squares &= squares - 1) rule(__builtin_ctzll(squares));
}

// The menace of a knight or bishop on sq inside its menacing zone (central, or close to
// the enemy king): more when no enemy pawn can ever chase it, more again when an own pawn
// defends it.
template <int C>
int minor_menace(int sq) {
    constexpr int O = 1 - C;
    if (piece_bb[BPAWN | O] & ahead.sides[C][sq]) return 2;
    return (piece_bb[BPAWN | C] & ahead.guard[C][sq]) ? 5 : 4;
}

// The rook rules for an own rook on sq; near: within one file of the enemy king.
template <int C>
void rook_rules(SideEval& own, int sq, bool near, bool seventh) {
    constexpr int OWN_CASTLING = C == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ;
    int file = sq & 7;
    int r = sq_rank<C>(sq);
    uint64_t own_pawns = piece_bb[BPAWN | C] & FILE_A_BITS << file;
    bool enemy_pawn_ahead = (piece_bb[BPAWN | (1 - C)] & ahead.file[C][sq]) != 0;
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
    if (r >= 7 && seventh) own.menace += ROOK_SEVENTH;
}

// The queen rules for an own queen on sq, but for its closeness to the enemy king.
template <int C>
void queen_rules(SideEval& own, int sq, bool near, bool seventh) {
    int r = sq_rank<C>(sq);
    uint64_t own_pawns = piece_bb[BPAWN | C] & FILE_A_BITS << (sq & 7);
    bool enemy_pawn_ahead = (piece_bb[BPAWN | (1 - C)] & ahead.file[C][sq]) != 0;
    bool ahead_of_own_pawns = (own_pawns & rank_bits<C>(1, 6)) == 0 || (own_pawns & ahead.file[C][sq]) == 0;
    if (ahead_of_own_pawns && !enemy_pawn_ahead && near) own.menace += 1;
    if (r == 1) own.passive++;
    if (r >= 7 && seventh) own.menace += QUEEN_SEVENTH;
}

}  // namespace

// Menace, passive placement and open files of the knights, bishops, rooks and queens,
// and the bishops by square colour for the pawns' bad-bishop rule; the pawns' rules start
// the side's other accumulators.
template <int C>
void piece_terms(EvalState& st) {
    constexpr int O = 1 - C;
    constexpr uint64_t KNIGHT_ZONE = CENTRE_FILES & rank_bits<C>(KNIGHT_ZONE_RANK, 7);
    constexpr uint64_t BISHOP_ZONE = CENTRE_FILES & rank_bits<C>(BISHOP_ZONE_RANK, 7);
    const int enemy_king = cell_to_sq64(kingsq[O]);
    const uint64_t near_king = king_range.minor[enemy_king];
    const uint64_t near_files = file_span.near[enemy_king & 7];
    // Summed in a local, so that the accumulators can stay in registers; they then
    // start the side's.
    SideEval sums{};
    const uint64_t knight_zone = KNIGHT_ZONE | near_king;
    for_each_square(piece_bb[BKNIGHT | C], [&](int sq) {
        if (bit(knight_zone, sq)) sums.menace += minor_menace<C>(sq);
        sums.passive += passive_points_of.v[BKNIGHT | C][sq];
        sums.psq += pst_sq[BKNIGHT | C][sq];
    });
    const uint64_t bishop_zone = BISHOP_ZONE | near_king;
    int light_bishops = 0;
    for_each_square(piece_bb[BBISHOP | C], [&](int sq) {
        if (bit(bishop_zone, sq)) sums.menace += minor_menace<C>(sq);
        sums.passive += passive_points_of.v[BBISHOP | C][sq];
        light_bishops += bit(LIGHT_SQUARES, sq);
        sums.psq += pst_sq[BBISHOP | C][sq];
    });
    const uint64_t majors = piece_bb[BROOK | C] | piece_bb[BQUEEN | C];
    if (majors) {
        // For the rules of the seventh rank: the enemy still has a pawn on its home rank,
        // or its king stands far back.
        const bool home = home_pawn<O>();
        const int enemy_king_rank = sq_rank<C>(enemy_king);
        const bool rook_seventh = home || enemy_king_rank >= 7;
        const bool queen_seventh = home || enemy_king_rank >= 6;
        const uint64_t contact = king_range.queen[enemy_king];
        for_each_square(piece_bb[BROOK | C], [&](int sq) {
            rook_rules<C>(sums, sq, bit(near_files, sq), rook_seventh);
            sums.psq += pst_sq[BROOK | C][sq];
        });
        for_each_square(piece_bb[BQUEEN | C], [&](int sq) {
            queen_rules<C>(sums, sq, bit(near_files, sq), queen_seventh);
            sums.menace += QUEEN_CONTACT * bit(contact, sq);
            sums.psq += pst_sq[BQUEEN | C][sq];
        });
    }
    // Field by field: a copy of the whole record reads it back wider than the stores
    // that filled it, which stalls the loads.
    SideEval& own = st.side[C];
    own.psq = sums.psq;
    own.open_files = sums.open_files;
    own.passive = sums.passive;
    own.menace = sums.menace;
    own.bishops[0] = piececount[BBISHOP | C] - light_bishops;
    own.bishops[1] = light_bishops;
}

// The king's passive point, shelter and safety, which come with the pawn structure.
template <int C>
void king_terms(EvalState& st) {
    SideEval& own = st.side[C];
    own.passive += st.pawns->king_passive[C];
    own.shelter = st.pawns->shelter[C];
    own.safety = st.pawns->safety[C];
}

template void piece_terms<BLACK>(EvalState& st);
template void piece_terms<WHITE>(EvalState& st);
template void king_terms<BLACK>(EvalState& st);
template void king_terms<WHITE>(EvalState& st);
