#include "position/domove.h"

#include <array>
#include <cassert>
#include <cstdio>

#include "position/movetext.h"
#include "position/position_ok.h"

// cell_bit by cell (0 off the board): one load where the arithmetic would run on
// every move made and taken back.
static constexpr std::array<uint64_t, 256> make_square_bits() {
    std::array<uint64_t, 256> t{};
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c)) t[c] = cell_bit(c);
    return t;
}
static constexpr std::array<uint64_t, 256> square_bit = make_square_bits();

static inline int pawn_of(int colour) { return BPAWN + colour; }

// Moves the castling rook with its slot and key.
static inline void move_rook(int from, int to, int rook) {
    pslot[to] = pslot[from];
    piecelist[rook & 1][pslot[to]] = to;
    pslot[from] = 32;
    board[to] = rook;
    board[from] = EMPTY;
    piece_bb[rook] ^= cell_bit(from) | cell_bit(to);
    hashkey ^= zobrist[rook][from] ^ zobrist[rook][to];
}

// The keys, counts, rights and clocks of a capture on `to` (the cells are moved already).
static inline void take_captured(int from, int to, int piece, int colour) {
    piececount[captured]--;
    material[colour] -= material_units[captured];
    hashkey ^= zobrist[captured][to] ^ zobrist[piece][from] ^ zobrist[piece][to];
    if ((captured & 14) == BPAWN) pawnkey ^= zobrist[captured][to];
    if ((piece & 14) == BPAWN) pawnkey ^= zobrist[piece][from] ^ zobrist[piece][to];
    castle &= castle_mask[from] & castle_mask[to];
    ep = 0;
    fifty = 0;
}

// Puts the piece taken on `to` back into its colour's list, count and material.
static inline void restore_captured(int colour, int to) {
    piececount[captured]++;
    material[colour] += material_units[captured];
    piecelist[colour][captured_slot] = to;
    pslot[to] = captured_slot;
}

static void report_bad_move(const char* what, const Move& m) {
    std::printf("\n%s", what);
    print_move_short(m);
    std::printf("\n");
    std::fflush(stdout);
}

// Plays m on the board, updating every derived item and pushing an undo record.
void domove(const Move& m) {
    assert(undo_top < undo_stack + UNDO_STACK_SIZE - 1);
    const int from = m.from, to = m.to, piece = m.piece;
    const int them = stm ^ 1;

    captured = board[to];
    if (captured) {
        int s = pslot[to];
        piecelist[them][s] = 0;
        captured_slot = s;
    } else {
        captured_slot = 32;
    }

    UndoRecord* u = undo_top;
    u->key = hashkey;
    u->move = move_word(m);
    u->captured = captured;
    u->captured_slot = static_cast<int16_t>(captured_slot);
    const int slot = pslot[from];
    u->mover_slot = static_cast<int16_t>(slot);
    u->fifty = fifty;
    u->ep = ep;
    u->castle = castle;
    u->pawn_key = pawnkey;

    pslot[to] = slot;
    piecelist[stm][slot] = to;
    pslot[from] = 32;
    board[to] = piece;
    board[from] = EMPTY;
    const uint64_t from_bit = square_bit[from], to_bit = square_bit[to];
    piece_bb[piece] ^= from_bit | to_bit;  // a promotion puts the pawn right below
    piece_bb[captured] ^= captured ? to_bit : 0;

    const int old_castle = castle, old_ep = ep;
    undo_top++;

    if (m.type == MT_QUIET) {
        const uint64_t change = zobrist[piece][from] ^ zobrist[piece][to];
        hashkey ^= change;
        castle &= castle_mask[from] & castle_mask[to];
        ep = 0;
        if ((piece & 14) == BPAWN) {
            pawnkey ^= change;
            fifty = 0;
        } else {
            fifty++;
        }
    } else if (m.type == MT_CAPTURE) {  // the most frequent of the others
        take_captured(from, to, piece, them);
    } else {
        switch (m.type) {
        case MT_KING_QUIET:
            kingsq[stm] = to;
            hashkey ^= zobrist[piece][from] ^ zobrist[piece][to];
            castle &= castle_mask[from] & castle_mask[to];
            ep = 0;
            fifty++;
            break;
        case MT_DOUBLE_STEP:
            hashkey ^= zobrist[piece][from] ^ zobrist[piece][to];
            pawnkey ^= zobrist[piece][from] ^ zobrist[piece][to];
            fifty = 0;
            ep = 0;
            // A double step sets the en-passant square only when a capture is possible.
            if (stm == WHITE) {
                if (board[to - 1] == BPAWN || board[to + 1] == BPAWN) ep = to + 16;
            } else {
                if (board[to - 1] == WPAWN || board[to + 1] == WPAWN) ep = to - 16;
            }
            break;
        case MT_KING_CAPTURE:
            kingsq[stm] = to;
            take_captured(from, to, piece, them);
            break;
        case MT_PROMOTION:
            if (captured) {
                piececount[captured]--;
                material[them] -= material_units[captured];
                hashkey ^= zobrist[captured][to];
                if ((captured & 14) == BPAWN) pawnkey ^= zobrist[captured][to];
            }
            pawnkey ^= zobrist[pawn_of(stm)][from];
            piececount[pawn_of(stm)]--;
            piececount[piece]++;
            piece_bb[piece] ^= from_bit;
            piece_bb[pawn_of(stm)] ^= from_bit;
            material[stm] += material_units[piece];
            hashkey ^= zobrist[piece][to] ^ zobrist[pawn_of(stm)][from];
            castle &= castle_mask[from] & castle_mask[to];
            ep = 0;
            fifty = 0;
            break;
        case MT_EN_PASSANT: {
            int x = stm == WHITE ? ep + 16 : ep - 16;
            piececount[pawn_of(them)]--;
            hashkey ^= zobrist[piece][from] ^ zobrist[piece][to];
            captured = board[x];
            captured_slot = pslot[x];
            u->captured_slot = static_cast<int16_t>(captured_slot);
            piecelist[them][captured_slot] = 0;
            hashkey ^= zobrist[captured][x];
            pawnkey ^= zobrist[piece][from] ^ zobrist[piece][to] ^ zobrist[captured][x];
            piece_bb[captured] ^= cell_bit(x);
            board[x] = EMPTY;
            pslot[x] = 32;
            ep = 0;
            fifty = 0;
            break;
        }
        case MT_CASTLE_KING:
        case MT_CASTLE_QUEEN: {
            hashkey ^= zobrist[piece][from] ^ zobrist[piece][to];
            ep = 0;
            fifty = 0;
            bool king_side = m.type == MT_CASTLE_KING;
            if (stm == WHITE) {
                kingsq[WHITE] = king_side ? G1 : C1;
                if (king_side) move_rook(H1, F1, WROOK);
                else move_rook(A1, D1, WROOK);
                castle &= 3;
            } else {
                kingsq[BLACK] = king_side ? G8 : C8;
                if (king_side) move_rook(H8, F8, BROOK);
                else move_rook(A8, D8, BROOK);
                castle &= 12;
            }
            break;
        }
        default:
            report_bad_move("domove()-ing: ", m);
            break;
        }
    }

    // The rights' and en-passant keys change only when the rights or the square do,
    // which most moves leave alone.
    if (castle != old_castle || ep != old_ep)
        hashkey ^= zobrist[9][64 + old_castle] ^ zobrist[8][old_ep] ^ zobrist[9][64 + castle] ^ zobrist[8][ep];
    hashkey = ~hashkey;
    stm ^= 1;
    ply++;
    ASSERT_POSITION_MOVE();
}

// The rest of taking back a promotion, an en-passant capture or castling, once the
// cells, the record's items and the side are restored. Out of line, so that the frequent
// moves keep their values in registers.
[[gnu::noinline]] static void unmove_special(int type, int from, int to, int piece) {
    const int them = stm ^ 1;
    switch (type) {
    case MT_PROMOTION: {
        const uint64_t from_bit = square_bit[from];
        board[from] = pawn_of(stm);
        piece_bb[piece] ^= from_bit;
        piece_bb[pawn_of(stm)] ^= from_bit;
        piececount[pawn_of(stm)]++;
        piececount[piece]--;
        material[stm] -= material_units[piece];
        if (captured) restore_captured(them, to);
        break;
    }
    case MT_EN_PASSANT: {
        board[from] = pawn_of(stm);
        board[to] = EMPTY;
        int x = stm * 32 + ep - 16;
        board[x] = pawn_of(them);
        piece_bb[pawn_of(them)] ^= cell_bit(x);
        piecelist[them][captured_slot] = x;
        pslot[x] = captured_slot;
        piececount[pawn_of(them)]++;
        break;
    }
    default:  // castling
        kingsq[stm] = from;
        if (stm == WHITE) {
            if (type == MT_CASTLE_KING) move_rook(F1, H1, WROOK);
            else move_rook(D1, A1, WROOK);
        } else {
            if (type == MT_CASTLE_KING) move_rook(F8, H8, BROOK);
            else move_rook(D8, A8, BROOK);
        }
        hashkey = undo_top->key;  // move_rook touched the key; the record holds the old one
        break;
    }
}

// Takes back the move in the record below undo_top.
void unmove() {
    assert(undo_top > undo_stack);
    ply--;
    undo_top--;
    const UndoRecord* u = undo_top;
    hashkey = u->key;
    pawnkey = u->pawn_key;
    fifty = u->fifty;
    ep = u->ep;
    castle = u->castle;
    stm ^= 1;
    captured = u->captured;
    captured_slot = u->captured_slot;

    const Move m = word_to_move(u->move);
    const int type = m.type, from = m.from, to = m.to, piece = m.piece;
    const int them = stm ^ 1;

    if (type > MT_KING_QUIET) {
        report_bad_move("unmove()-ing: ", word_to_move(u->move));  // a copy: m stays in registers
        return;
    }

    const int slot = u->mover_slot;
    pslot[from] = slot;
    piecelist[stm][slot] = from;
    board[from] = piece;
    board[to] = captured;
    pslot[to] = 32;
    const uint64_t from_bit = square_bit[from], to_bit = square_bit[to];
    piece_bb[piece] ^= from_bit | to_bit;  // a promotion puts the pawn right below
    piece_bb[captured] ^= captured ? to_bit : 0;

    // A king's cell is restored for every move without a branch (a king move other than
    // castling changes nothing else), so that only the captures and the rare moves
    // that touch further cells are told apart.
    const int king = BKING + stm;
    kingsq[stm] = piece == king ? from : kingsq[stm];
    if (type <= MT_KING_CAPTURE) restore_captured(them, to);
    else if (type < MT_DOUBLE_STEP) unmove_special(type, from, to, piece);
    ASSERT_POSITION_MOVE();
}
