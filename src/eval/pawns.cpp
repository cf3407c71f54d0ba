// Pawn structure: passed pawns, weaknesses, shelter and storm, and the pawns' other shares.
#include "eval/pawns.h"

#include "eval/eval_tables.h"
#include "eval/geometry.h"

namespace {

constexpr int PAWNS_ONLY_BONUS = 10;        // a passer against a side with only pawns
constexpr int DOUBLED_PENALTY = 8;          // a pawn behind another of its own file
constexpr int BACKWARD_PENALTY = 10;        // lower than every own pawn on both neighbour files

constexpr int FULL_SHELTER = 96;        // three unmoved pawns ...
constexpr int FULL_SHELTER_VALUE = 72;  // ... are worth no more than this, so pawn moves stay free
constexpr int THIN_SHELTER = 31;        // below this the shelter costs extra
constexpr int THIN_SHELTER_PENALTY = 16;

// Entries of the pawn-structure cache; a power of two.
constexpr uint32_t PAWN_CACHE_ENTRIES = 32768;
PawnEntry pawn_cache[PAWN_CACHE_ENTRIES];
// The top 16 bits of each entry's key, small enough to stay in the core's cache: a
// mismatch is a miss known without waiting for the entry itself to arrive.
uint16_t pawn_tags[PAWN_CACHE_ENTRIES];

// By colour and square, a pawn's shares of the counts that depend on its square alone, one
// byte each, so that one add per pawn sums them all: menace (1 on rank 5 of the centre
// files, 2 on ranks 6 and 7), and the centre16 pawns on dark and on light squares.
struct PawnSquareCounts {
    uint32_t v[2][64];
};

constexpr int MENACE_BYTE = 0;
constexpr int DARK_BYTE = 8;
constexpr int LIGHT_BYTE = 16;

template <int C>
constexpr uint32_t pawn_square_counts(int sq) {
    const uint64_t menace_one = CENTRE_FILES & rank_bits<C>(5, 5);
    const uint64_t menace_two = CENTRE_FILES & rank_bits<C>(6, 7);
    const uint64_t centre = CENTRE_FILES & rank_bits<C>(3, 6);
    uint32_t menace = static_cast<uint32_t>(bit(menace_one, sq) + 2 * bit(menace_two, sq));
    uint32_t in_centre = static_cast<uint32_t>(bit(centre, sq));
    uint32_t colour_byte = bit(LIGHT_SQUARES, sq) ? LIGHT_BYTE : DARK_BYTE;
    return menace << MENACE_BYTE | in_centre << colour_byte;
}

constexpr PawnSquareCounts pawn_square_table() {
    PawnSquareCounts t{};
    for (int sq = 0; sq < 64; sq++) {
        t.v[BLACK][sq] = pawn_square_counts<BLACK>(sq);
        t.v[WHITE][sq] = pawn_square_counts<WHITE>(sq);
    }
    return t;
}

constexpr PawnSquareCounts pawn_square = pawn_square_table();

// One byte of a sum of PawnSquareCounts entries.
inline int count_byte(uint32_t sums, int shift) { return static_cast<int>(sums >> shift & 0xFF); }

// The squares that colour C sees behind a bit of b on its file: those with a bit of b
// somewhere ahead of them.
template <int C>
uint64_t behind(uint64_t b) {
    if (C == WHITE) {
        b <<= 8;
        b |= b << 8;
        b |= b << 16;
        return b | b << 32;
    }
    b >>= 8;
    b |= b >> 8;
    b |= b >> 16;
    return b | b >> 32;
}

// The squares beside the bits of b on the same rank.
inline uint64_t beside(uint64_t b) { return (b & ~FILE_H_BITS) << 1 | (b & ~FILE_A_BITS) >> 1; }

// The rank, as colour C sees it, of the least advanced of C's pawns b on one file; 8 if none.
template <int C>
int rear_rank(uint64_t b) {
    if (b == 0) return 8;
    return sq_rank<C>(C == WHITE ? 63 - __builtin_clzll(b) : __builtin_ctzll(b));
}

// The rank, as colour C sees it, of the most advanced of C's pawns b on one file; 1 if none.
template <int C>
int front_rank(uint64_t b) {
    if (b == 0) return 1;
    return sq_rank<C>(C == WHITE ? __builtin_ctzll(b) : 63 - __builtin_clzll(b));
}

// The pawn-only rules of colour C's pawns, and what its king's cell, shelter and storm
// give, into e.
template <int C>
void pawn_structure(PawnEntry& e) {
    constexpr int O = 1 - C;
    constexpr int UP = FORWARD<C>;
    constexpr uint64_t LAST_RANK = rank_bits<C>(8, 8);
    const int pawn = BPAWN | C;
    const uint64_t own = piece_bb[pawn];
    const uint64_t own_ahead = behind<C>(own);
    const uint64_t enemy_ahead = behind<C>(piece_bb[BPAWN | O]);
    // Passed: the front pawn of its file, with no enemy pawn ahead on it or beside it.
    e.passers |= own & ~own_ahead & ~(enemy_ahead | beside(enemy_ahead));
    // Behind another own pawn of its file; on a lower rank than every own pawn on the files
    // beside it (a pawn on its last rank never is).
    const uint64_t doubled = own & own_ahead;
    const uint64_t backward = own & ~LAST_RANK & ~beside(own | behind<O>(own));
    int weak = 0, psq = 0, tropism = 0;
    uint32_t counts = 0;
    for (uint64_t b = own; b; b &= b - 1) {
        int sq = __builtin_ctzll(b);
        int x = sq64_to_cell(sq);
        // A set-up may leave a pawn on its last rank; with no square in front it stops on itself.
        int stop = bit(LAST_RANK, sq) ? x : x + UP;
        weak += DOUBLED_PENALTY * bit(doubled, sq) + BACKWARD_PENALTY * bit(backward, sq);
        counts += pawn_square.v[C][sq];
        tropism += king_tropism[kingsq[C] - stop] - king_tropism[kingsq[O] - stop];
        psq += pst_sq[pawn][sq];
    }
    e.weak[C] = static_cast<int16_t>(weak);
    e.menace[C] = static_cast<int8_t>(count_byte(counts, MENACE_BYTE));
    e.psq[C] = static_cast<int16_t>(psq);
    e.offense[C] = static_cast<int16_t>(tropism + pst[BKING | C][kingsq[C]]);
    e.centre[C][0] = static_cast<int8_t>(count_byte(counts, DARK_BYTE));
    e.centre[C][1] = static_cast<int8_t>(count_byte(counts, LIGHT_BYTE));

    // A king on a wing shelters behind the b/g-file trio, a central one behind its own file.
    const int king = kingsq[C];
    const int king_file = file_of(king);
    e.king_passive[C] = king_file == 0 || king_file == 7 || rel_rank<C>(king) <= 2;
    int mid = king_file <= 2 ? 1 : king_file >= 5 ? 6 : king_file;
    int shelter = 0;
    int storm = 0;
    for (int f = mid - 1; f <= mid + 1; f++) {
        const uint64_t file = FILE_A_BITS << f;
        shelter += shield_value[rear_rank<C>(own & file) - 1];
        storm += storm_value[front_rank<O>(piece_bb[BPAWN | O] & file) - 1];
    }
    if (shelter == FULL_SHELTER) shelter = FULL_SHELTER_VALUE;
    if (shelter < THIN_SHELTER) shelter -= THIN_SHELTER_PENALTY;
    e.shelter[C] = static_cast<int8_t>(shelter);
    e.safety[C] = static_cast<int16_t>(shelter - storm - king_exposure[C][king]);
}

// Whether an own rook stands behind the own pawn on x, rank r, on its file.
template <int C>
bool rook_behind(int x, int r) {
    for (uint64_t b = piece_bb[BROOK | C] & (FILE_A_BITS << file_of(x)); b; b &= b - 1)
        if (rel_rank<C>(sq64_to_cell(__builtin_ctzll(b))) < r) return true;
    return false;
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
    if (rook_behind<C>(x, r)) bonus += 2 * (r + 3);
    if (distance[kingsq[C] - stop] == 1)
        bonus += material[O] == 0 ? 2 * passer_king[k] : passer_king[k];
    if (distance[kingsq[O] - stop] <= 1)
        bonus -= material[C] == 0 ? 2 * passer_king[k] : passer_king[k];
    return bonus;
}

// The index of the cache entry of the current pawns and kings, found or not.
uint32_t pawn_index_of(uint64_t& key) {
    key = pawnkey ^ zobrist[BKING][kingsq[BLACK]] ^ zobrist[WKING][kingsq[WHITE]];
    return static_cast<uint32_t>(key) & (PAWN_CACHE_ENTRIES - 1);
}

// The tag of a key: its top bits, which the index does not use.
uint16_t tag_of(uint64_t key) { return static_cast<uint16_t>(key >> 48); }

// Writes the key of entry i, and its tag with it.
void set_key(uint32_t i, uint64_t key) {
    pawn_cache[i].key = key;
    pawn_tags[i] = tag_of(key);
}

}  // namespace

PawnEntry* pawn_entry_prefetch(uint64_t& key) {
    const uint32_t i = pawn_index_of(key);
    __builtin_prefetch(&pawn_tags[i]);
    __builtin_prefetch(&pawn_cache[i]);
    return &pawn_cache[i];
}

void pawn_entry_forget() {
    uint64_t key;
    const uint32_t i = pawn_index_of(key);
    if (pawn_cache[i].key == key) set_key(i, ~key);
}

// Takes the cache entry of the pawns and kings; on a miss the entry is built.
void build_pawn_files(EvalState& st, PawnEntry& e, uint64_t key) {
    st.pawns = &e;
    const uint32_t i = static_cast<uint32_t>(&e - pawn_cache);
    if (pawn_tags[i] == tag_of(key) && e.key == key) return;
    e.passers = 0;
    pawn_structure<BLACK>(e);
    pawn_structure<WHITE>(e);
    set_key(i, key);
}

// Passers, weakness, bad bishops and offense, and the pawns' shares of passive, menace
// and the piece-square sum.
template <int C>
void pawn_terms(EvalState& st) {
    constexpr int O = 1 - C;
    constexpr int UP = FORWARD<C>;
    SideEval& own = st.side[C];
    const PawnEntry& e = *st.pawns;
    const int pawn = BPAWN | C;
    own.weak = e.weak[C];
    own.menace += e.menace[C];
    own.psq += e.psq[C];
    own.offense = e.offense[C];
    own.passer = 0;
    // Each bishop counts the centre pawns on its square colour.
    own.bad_bishop = own.bishops[0] * e.centre[C][0] + own.bishops[1] * e.centre[C][1];

    uint64_t passers = e.passers & piece_bb[pawn];
    if (passers == 0) return;
    auto add_passer = [&own](int x) {
        int r = rel_rank<C>(x);
        own.passer += passer_bonus<C>(own, x, r, r == 8 ? x : x + UP);
    };
    // Against pawns alone a bonus reads the passers before it: piece-list order then.
    if (material[O] == 0 && (passers & (passers - 1))) {
        for (int slot = 1; slot < 16; slot++) {
            int x = piecelist[C][slot];
            if (x != 0 && board[x] == pawn && (passers >> cell_to_sq64(x) & 1)) add_passer(x);
        }
        return;
    }
    for (; passers; passers &= passers - 1) add_passer(sq64_to_cell(__builtin_ctzll(passers)));
}

// An unmoved d- or e-pawn that cannot advance shuts in its own pieces: a passive point
// each. It needs nothing of the pawn cache entry, so it runs before the entry is read.
template <int C>
void shut_in_pieces(EvalState& st) {
    constexpr int UP = FORWARD<C>;
    constexpr int D_PAWN = (C == WHITE ? D1 : D8) + UP;
    const int pawn = BPAWN | C;
    st.side[C].passive += (board[D_PAWN] == pawn && board[D_PAWN + UP] != EMPTY) +
                          (board[D_PAWN + 1] == pawn && board[D_PAWN + 1 + UP] != EMPTY);
}

template void pawn_terms<BLACK>(EvalState& st);
template void pawn_terms<WHITE>(EvalState& st);
template void shut_in_pieces<BLACK>(EvalState& st);
template void shut_in_pieces<WHITE>(EvalState& st);
