#include "position/position_ok.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Whether code is one of the twelve piece codes.
bool is_piece(int code) { return code >= BPAWN && code <= WQUEEN && code != OFFBOARD && code != 9; }

bool is_king(int code) { return (code & 14) == BKING; }
bool is_pawn(int code) { return (code & 14) == BPAWN; }

// The board cells, the piece lists and slots, counts, material and king squares.
const char* pieces_fault() {
    int count[16] = {0};
    int units[2] = {0, 0};
    uint64_t bits[16] = {0};
    for (int c = 0; c < 256; c++) {
        const int code = board[c];
        if (!is_square(c)) {
            if (code != OFFBOARD) return "an off-board cell is written";
            continue;
        }
        if (code == EMPTY) {
            if (pslot[c] != 32) return "an empty square has a slot";
            continue;
        }
        if (!is_piece(code)) return "a square holds no piece code";
        const int s = pslot[c];
        if (s < 0 || s > 15 || piecelist[code & 1][s] != c) return "a piece is not in its slot";
        if (is_king(code) ? s != 0 || kingsq[code & 1] != c : s == 0) return "a king is not in slot 0";
        if (is_pawn(code) && (rank_of(c) == 1 || rank_of(c) == 8)) return "a pawn on the first or last rank";
        count[code]++;
        units[code & 1] += material_units[code];
        bits[code] |= cell_bit(c);
    }
    for (int k = 0; k < 2; k++) {
        if (piecelist[k][0] == 0) return "a king's slot is empty";
        for (int s = 0; s < 16; s++) {
            const int c = piecelist[k][s];
            if (c == 0) continue;
            if (c < 0 || c > 255 || !is_square(c) || board[c] == EMPTY || (board[c] & 1) != k || pslot[c] != s)
                return "a slot names no piece of its colour";
        }
    }
    for (int code = BPAWN; code < 16; code++)
        if (count[code] != piececount[code]) return "a piece count is wrong";
    for (int code = 0; code < 16; code++)
        if (bits[code] != piece_bb[code]) return "a piece bitboard differs from the board";
    if (count[BKING] != 1 || count[WKING] != 1) return "a side has not exactly one king";
    if (units[BLACK] != material[BLACK] || units[WHITE] != material[WHITE]) return "the material is wrong";
    return nullptr;
}

// Side to move, castling rights, the en-passant square, the clock and the key.
const char* state_fault() {
    if (stm != WHITE && stm != BLACK) return "no side to move";
    if (castle < 0 || castle > 15) return "castling rights out of range";
    if ((castle & (CASTLE_WK | CASTLE_WQ)) && board[E1] != WKING) return "a white right without the king on e1";
    if ((castle & CASTLE_WK) && board[H1] != WROOK) return "right K without the rook on h1";
    if ((castle & CASTLE_WQ) && board[A1] != WROOK) return "right Q without the rook on a1";
    if ((castle & (CASTLE_BK | CASTLE_BQ)) && board[E8] != BKING) return "a black right without the king on e8";
    if ((castle & CASTLE_BK) && board[H8] != BROOK) return "right k without the rook on h8";
    if ((castle & CASTLE_BQ) && board[A8] != BROOK) return "right q without the rook on a8";
    if (ep != 0) {
        // The square a pawn of the side not to move has just passed over.
        if (ep < 0 || ep > 255 || !is_square(ep) || board[ep] != EMPTY) return "the en-passant square is no empty square";
        const bool ok = stm == WHITE ? rank_of(ep) == 6 && board[ep + 16] == BPAWN
                                     : rank_of(ep) == 3 && board[ep - 16] == WPAWN;
        if (!ok) return "the en-passant square has no pawn in front of it";
    }
    if (fifty < 0) return "the half-move clock is negative";
    if (zobrist[OFFBOARD][0] != 0) return "the key of no en-passant square is not 0";
    if (hashkey != hash_full()) return "the key differs from its recomputation";
    if (pawnkey != pawn_key_full()) return "the pawn key differs from its recomputation";
    return nullptr;
}

// Whether the kind of the piece a move leaves on `to` fits its type.
bool piece_fits_type(const Move& m) {
    switch (m.type) {
    case MT_KING_CAPTURE:
    case MT_CASTLE_KING:
    case MT_CASTLE_QUEEN:
    case MT_KING_QUIET:
        return is_king(m.piece);
    case MT_EN_PASSANT:
    case MT_DOUBLE_STEP:
        return is_pawn(m.piece);
    case MT_PROMOTION:
        return !is_king(m.piece) && !is_pawn(m.piece);
    default:
        return !is_king(m.piece);
    }
}

// One record of a move made from a position with `mover` to move.
const char* record_fault(const UndoRecord& u, int mover) {
    const Move m = word_to_move(u.move);
    if (m.type > MT_KING_QUIET) return "a recorded move has no move type";
    if (!is_square(m.from) || !is_square(m.to) || m.from == m.to) return "a recorded move leaves the board";
    if (!is_piece(m.piece) || !piece_fits_type(m)) return "a recorded move has a wrong piece";
    if ((m.piece & 1) != mover) return "a recorded move is not by the side that was to move";
    if (u.castle < 0 || u.castle > 15) return "a recorded castling right is out of range";
    if (u.ep != 0 && !is_square(u.ep)) return "a recorded en-passant square is off the board";
    if (u.fifty < 0) return "a recorded half-move clock is negative";
    if (u.captured != 0 && (!is_piece(u.captured) || is_king(u.captured) || (u.captured & 1) == mover))
        return "a recorded capture takes no enemy piece";
    const bool capture_type = m.type == MT_CAPTURE || m.type == MT_KING_CAPTURE;
    if (capture_type ? u.captured == 0 : u.captured != 0 && m.type != MT_PROMOTION)
        return "a recorded capture does not fit the move type";
    const bool takes = u.captured != 0 || m.type == MT_EN_PASSANT;
    if (takes ? u.captured_slot < 1 || u.captured_slot > 15 : u.captured_slot != 32)
        return "a recorded capture has a wrong slot";
    return nullptr;
}

// The undo stack: its depth against ply, and every record of the game and the search.
const char* record_stack_fault() {
    if (undo_top < undo_stack || undo_top >= undo_stack + UNDO_STACK_SIZE) return "undo_top is outside the stack";
    // Between moves ply only has to stay inside the lists: a take-back of the game
    // passes below 1 before the root is refreshed, the book walks one past the last
    // list, and tests search from a ply they set by hand.
    if (ply > MAX_PLY) return "ply is beyond the move lists";
    if (listend[0] != movelist) return "the first move list does not start the move array";
    // Record k belongs to the position after k half-moves; the movers alternate back
    // from the side that is not to move now, and rights never return.
    int mover = stm ^ 1;
    int later_rights = castle;
    for (const UndoRecord* u = undo_top - 1; u >= undo_stack; u--, mover ^= 1) {
        if (u->move == 0) continue;  // a null move of the search
        if (const char* fault = record_fault(*u, mover)) return fault;
        if ((later_rights & ~u->castle) != 0) return "a castling right came back";
        later_rights = u->castle;
    }
    if (undo_top > undo_stack && undo_top[-1].move != 0) {
        // The latest move still stands on the board.
        const UndoRecord& u = undo_top[-1];
        const Move m = word_to_move(u.move);
        if (board[m.to] != m.piece || board[m.from] != EMPTY) return "the latest move is not on the board";
        if (fifty != 0 && fifty != u.fifty + 1) return "the half-move clock does not follow the latest move";
    }
    return nullptr;
}

}  // namespace

const char* position_fault() {
    if (const char* fault = pieces_fault()) return fault;
    if (const char* fault = state_fault()) return fault;
    return record_stack_fault();
}

// Recomputes every derived item from the board and the record and compares.
bool position_ok() { return position_fault() == nullptr; }

void assert_position(const char* file, int line, bool at_root) {
    const char* fault = position_fault();
    if (!fault && at_root && ply != 1) fault = "ply is not 1 at the root";
    if (!fault) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: position check failed: %s\n", file, line, fault);
    std::abort();
}
