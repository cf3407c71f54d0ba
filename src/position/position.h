// Board, pieces and the state of the current position and of the half-moves that led to it.
#pragma once

#include <cstdint>
#include <cstring>

// Piece codes: the low bit is the colour (1 white, 0 black), code & 14 the kind.
enum : int {
    EMPTY = 0,
    BPAWN = 2, WPAWN = 3,
    BKNIGHT = 4, WKNIGHT = 5,
    BKING = 6, WKING = 7,
    OFFBOARD = 8,
    BBISHOP = 10, WBISHOP = 11,
    BROOK = 12, WROOK = 13,
    BQUEEN = 14, WQUEEN = 15
};

enum : int { BLACK = 0, WHITE = 1 };

// Move types; the order of the values is relied on (type > 5 means a quiet move).
enum : uint8_t {
    MT_CAPTURE = 0,
    MT_KING_CAPTURE = 1,
    MT_PROMOTION = 2,
    MT_EN_PASSANT = 3,
    MT_CASTLE_KING = 4,
    MT_CASTLE_QUEEN = 5,
    MT_DOUBLE_STEP = 6,
    MT_QUIET = 7,
    MT_KING_QUIET = 8
};

// Castling right bits.
enum : int { CASTLE_BK = 1, CASTLE_BQ = 2, CASTLE_WK = 4, CASTLE_WQ = 8 };

// Bit 0 of UndoRecord::flags: the side to move is in check.
constexpr uint32_t FLAG_IN_CHECK = 1;

// Named cells of the 16 x 16 board (rank 8 is row 4, rank 1 is row 11).
enum : int {
    A8 = 64, B8 = 65, C8 = 66, D8 = 67, E8 = 68, F8 = 69, G8 = 70, H8 = 71,
    A1 = 176, B1 = 177, C1 = 178, D1 = 179, E1 = 180, F1 = 181, G1 = 182, H1 = 183
};

constexpr int FIRST_SQUARE = 64;
constexpr int SQUARE_END = 184;  // one past h1

// Capacities. A ply list never holds more than MAX_PLY_MOVES pseudo-legal moves
// (fifteen queens and a king), so the lists of all plies fit in movelist.
constexpr int MAX_PLY = 64;                   // entries of listend
constexpr int MAX_PLY_MOVES = 448;
constexpr int MOVELIST_SIZE = MAX_PLY * MAX_PLY_MOVES;
constexpr int MAX_GAME_PLIES = 8192;          // half-moves the game record accepts
constexpr int UNDO_STACK_SIZE = MAX_GAME_PLIES + 2 * MAX_PLY;

struct Move {
    uint8_t type;
    uint8_t from;
    uint8_t to;
    uint8_t piece;
    int32_t score;
};
static_assert(sizeof(Move) == 8, "Move is 8 bytes");

struct UndoRecord {
    uint64_t key;
    uint32_t move;
    int32_t captured;
    int16_t captured_slot;
    int16_t mover_slot;  // the moved piece's slot, so that unmove need not look it up
    int32_t fifty;
    int32_t ep;
    int32_t castle;
    uint32_t flags;
    int32_t spare;
    uint64_t pawn_key;
};
static_assert(sizeof(UndoRecord) == 48, "UndoRecord is 48 bytes");

// The first four bytes of a Move as one word; 0 is no move.
inline uint32_t move_word(const Move& m) {
    uint32_t w;
    std::memcpy(&w, &m, 4);
    return w;
}

inline Move word_to_move(uint32_t w) {
    Move m;
    std::memcpy(&m, &w, 4);
    m.score = 0;
    return m;
}

// A cell is a square exactly when it lies in rows 4 to 11 and columns 0 to 7.
constexpr bool is_square(int cell) { return cell >= FIRST_SQUARE && cell < SQUARE_END && (cell & 8) == 0; }
constexpr int next_square(int cell) { return cell + 1 + ((cell + 1) & 8); }
constexpr int file_of(int cell) { return cell & 7; }
constexpr int rank_of(int cell) { return 12 - (cell >> 4); }
constexpr int mirror_square(int cell) { return ((cell - FIRST_SQUARE) ^ 0x70) + FIRST_SQUARE; }

// The one pair of conversions between cells and 0..63 squares (a8 = 0, h1 = 63).
constexpr int cell_to_sq64(int cell) { return 8 * ((cell >> 4) - 4) + (cell & 7); }
constexpr int sq64_to_cell(int sq) { return sq + (sq & ~7) + 64; }  // 16 * (row + 4) + column, in two steps
constexpr uint64_t cell_bit(int cell) { return uint64_t{1} << cell_to_sq64(cell); }

// A table indexed by the difference of two cells, -119 to +120.
template <typename T>
struct DiffTable {
    T v[240];
    T operator[](int d) const { return v[d + 119]; }
    T& operator[](int d) { return v[d + 119]; }
};

extern const char piece_letters[17];
extern const int piece_value[16];
extern const int capture_value[16];
extern const int material_units[16];
// Known to the compiler, so that the loops over them unroll with constant steps.
inline constexpr int knight_offsets[8] = {-33, -31, -14, 18, 33, 31, 14, -18};
inline constexpr int king_offsets[8] = {-17, -15, 17, 15, -16, 1, 16, -1};
extern DiffTable<int> ray_step;
extern int castle_mask[256];

extern int board[256];
extern int stm;
extern int castle;
extern int ep;
extern int fifty;
extern int kingsq[2];
extern int piecelist[2][16];
extern int pslot[256];
extern int piececount[16];
extern int material[2];
extern uint64_t hashkey;
// The keys of the pawns alone (both colours), for the pawn-structure cache.
extern uint64_t pawnkey;
// By piece code, the 64-square bits of the cells it stands on; beside the board, so
// that attack tests can skip lines and jumps where no such piece stands.
extern uint64_t piece_bb[16];
extern int ply;
extern int captured;
extern int captured_slot;

extern Move movelist[MOVELIST_SIZE];
extern Move* listend[MAX_PLY];

extern UndoRecord undo_stack[UNDO_STACK_SIZE];
extern UndoRecord* undo_top;

extern uint64_t zobrist[16][192];

// Half-moves in the game record since the last set-up.
inline int game_plies() { return static_cast<int>(undo_top - undo_stack); }

void init_zobrist();
uint64_t hash_full();
uint64_t pawn_key_full();
// Recomputes every derived item from the board and compares; for debug checks and tests.
bool position_ok();
