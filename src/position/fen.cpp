#include "position/fen.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "position/position.h"
#include "position/position_ok.h"

const char* const initial_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

namespace {

// A position as read from the text, before it replaces the current one.
struct FenImage {
    int cells[64];  // piece code per square, a8 first
    int side;
    int rights;
    int ep_cell;
};

int code_of_letter(char c) {
    const char* p = std::strchr(piece_letters, c);
    if (!p || c == '.' || c == '?' || c == '#' || c == 0) return -1;
    return static_cast<int>(p - piece_letters);
}

int image_at(const FenImage& img, int cell) { return img.cells[cell_to_sq64(cell)]; }

// Whether the king of `side` stands attacked on the image. The image is not the
// board yet, so the test walks a board of its own, off-board cells included.
bool image_king_attacked(const FenImage& img, int side) {
    int cells[256];
    int king = 0;
    for (int c = 0; c < 256; c++) {
        cells[c] = is_square(c) ? image_at(img, c) : OFFBOARD;
        if (cells[c] == BKING + side) king = c;
    }
    const int them = side ^ 1;
    const int pawn_dir = them == WHITE ? 16 : -16;  // pawns capture towards the far side
    if (cells[king + pawn_dir - 1] == BPAWN + them || cells[king + pawn_dir + 1] == BPAWN + them) return true;
    for (int o : knight_offsets)
        if (cells[king + o] == BKNIGHT + them) return true;
    // The first four king steps are the diagonals, the last four the lines.
    for (int i = 0; i < 8; i++) {
        const int step = king_offsets[i];
        if (cells[king + step] == BKING + them) return true;
        int t = king + step;
        while (cells[t] == EMPTY) t += step;
        const int code = cells[t];
        if (code == OFFBOARD || (code & 1) != them) continue;
        if ((code & 14) == BQUEEN || (code & 14) == (i < 4 ? BBISHOP : BROOK)) return true;
    }
    return false;
}

// Reads the four fields; on an error prints its line and returns false.
bool read_fen(const char* text, FenImage& img) {
    std::memset(img.cells, 0, sizeof img.cells);
    img.side = stm;
    img.rights = 0;
    img.ep_cell = 0;
    int field = 0, row = 0, file = 0;
    int pieces[2] = {0, 0}, kings[2] = {0, 0};
    for (const char* p = text; *p && *p != '\n'; p++) {
        char c = *p;
        if (c == ' ') {
            field++;
            continue;
        }
        if (c == ';' || c == '\r') continue;
        switch (field) {
        case 0:
            if (c == '/') {
                row++;
                file = 0;
                if (row > 7) {
                    message("error in fen: more than 8 ranks\n");
                    return false;
                }
            } else if (c >= '1' && c <= '8') {
                file += c - '0';
                if (file > 8) {
                    message("error in fen: more than 8 squares in a rank\n");
                    return false;
                }
            } else {
                int code = code_of_letter(c);
                if (code < 0) {
                    message("error in fen: bad character '%c'\n", c);
                    return false;
                }
                if (file > 7) {
                    message("error in fen: more than 8 squares in a rank\n");
                    return false;
                }
                if ((code & 14) == BPAWN && (row == 0 || row == 7)) {
                    message("error in fen: pawn on the first or last rank\n");
                    return false;
                }
                if ((code & 14) == BKING) kings[code & 1]++;
                else if (++pieces[code & 1] > 15) {
                    message("error in fen: more than 15 pieces besides the king\n");
                    return false;
                }
                img.cells[8 * row + file++] = code;
            }
            break;
        case 1:
            if (c == 'w') img.side = WHITE;
            else if (c == 'b') img.side = BLACK;
            else {
                message("error in fen: no stm\n");
                return false;
            }
            break;
        case 2:
            if (c == '-') img.rights = 0;
            else if (c == 'K') img.rights |= CASTLE_WK;
            else if (c == 'Q') img.rights |= CASTLE_WQ;
            else if (c == 'k') img.rights |= CASTLE_BK;
            else if (c == 'q') img.rights |= CASTLE_BQ;
            else {
                message("error in fen: castle rights\n");
                return false;
            }
            break;
        case 3:
            if (c >= 'a' && c <= 'h') img.ep_cell = A1 + (c - 'a');
            else if (c >= '1' && c <= '8' && img.ep_cell) img.ep_cell -= 16 * (c - '1');
            else if (c == '-') img.ep_cell = 0;
            else {
                message("error in fen: ep sq\n");
                return false;
            }
            break;
        default:
            break;
        }
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1) {
        message("error in fen: each side needs exactly one king\n");
        return false;
    }
    return true;
}


// Drops rights whose king and rook are not at home, and an en-passant square that
// no double step can have produced, so that no move can act on a missing piece.
void sanitize(FenImage& img) {
    if (image_at(img, E1) != WKING) img.rights &= ~(CASTLE_WK | CASTLE_WQ);
    if (image_at(img, H1) != WROOK) img.rights &= ~CASTLE_WK;
    if (image_at(img, A1) != WROOK) img.rights &= ~CASTLE_WQ;
    if (image_at(img, E8) != BKING) img.rights &= ~(CASTLE_BK | CASTLE_BQ);
    if (image_at(img, H8) != BROOK) img.rights &= ~CASTLE_BK;
    if (image_at(img, A8) != BROOK) img.rights &= ~CASTLE_BQ;
    int e = img.ep_cell;
    if (e) {
        bool ok = img.side == WHITE
            ? rank_of(e) == 6 && image_at(img, e + 16) == BPAWN
            : rank_of(e) == 3 && image_at(img, e - 16) == WPAWN;
        if (!ok || image_at(img, e) != EMPTY) img.ep_cell = 0;
    }
}

}  // namespace

// Whether the text is a FEN of a position that a game can reach, as far as the kings
// go: the side to move cannot take the other king. Prints the error line if not.
bool fen_playable(const char* text) {
    FenImage img;
    if (!read_fen(text, img)) return false;
    if (!image_king_attacked(img, img.side ^ 1)) return true;
    message("error in fen: the side not to move is in check\n");
    return false;
}

// Replaces the position by the one the text describes and starts a new game record.
bool setup_fen(const char* text) {
    FenImage img;
    if (!read_fen(text, img)) return false;
    sanitize(img);

    for (int c = 0; c < 256; c++) {
        board[c] = is_square(c) ? EMPTY : OFFBOARD;
        pslot[c] = 32;
    }
    std::memset(piecelist, 0, sizeof piecelist);
    std::memset(piececount, 0, sizeof piececount);
    material[0] = material[1] = 0;
    hashkey = 0;
    for (uint64_t& b : piece_bb) b = 0;
    fifty = 0;

    int next_slot[2] = {1, 1};
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c)) {
        int k = image_at(img, c);
        if (!k) continue;
        int colour = k & 1;
        piececount[k]++;
        material[colour] += material_units[k];
        hashkey ^= zobrist[k][c];
        piece_bb[k] |= cell_bit(c);
        board[c] = k;
        if ((k & 14) == BKING) {
            piecelist[colour][0] = c;
            kingsq[colour] = c;
            pslot[c] = 0;
        } else {
            int n = next_slot[colour]++;
            piecelist[colour][n] = c;
            pslot[c] = n;
        }
    }
    stm = img.side;
    castle = img.rights;
    ep = img.ep_cell;
    hashkey ^= zobrist[9][64 + castle] ^ zobrist[8][ep];
    if (stm == BLACK) hashkey = ~hashkey;

    pawnkey = pawn_key_full();
    undo_top = undo_stack;
    ply = 1;
    listend[0] = movelist;
    // The check bit and the root list are the caller's: they need the attack tests.
    undo_top->flags = 0;
    ASSERT_POSITION();
    return true;
}

// Writes the FEN text of the current position into buf.
void write_fen(char* buf) {
    char* p = buf;
    int empty = 0;
    for (int c = FIRST_SQUARE; c < SQUARE_END; c++) {
        if (!is_square(c)) continue;
        if (board[c] == EMPTY) empty++;
        else {
            if (empty) *p++ = static_cast<char>('0' + empty);
            empty = 0;
            *p++ = piece_letters[board[c]];
        }
        if (file_of(c) == 7) {
            if (empty) *p++ = static_cast<char>('0' + empty);
            empty = 0;
            if (c != H1) *p++ = '/';
        }
    }
    *p++ = ' ';
    *p++ = stm == WHITE ? 'w' : 'b';
    *p++ = ' ';
    if ((castle & 15) == 0) *p++ = '-';
    if (castle & CASTLE_WK) *p++ = 'K';
    if (castle & CASTLE_WQ) *p++ = 'Q';
    if (castle & CASTLE_BK) *p++ = 'k';
    if (castle & CASTLE_BQ) *p++ = 'q';
    *p++ = ' ';
    if (ep) {
        *p++ = static_cast<char>('a' + (ep & 7));
        *p++ = static_cast<char>('0' + 12 - (ep >> 4));
    } else {
        *p++ = '-';
    }
    // A clock of 100 or more is written in full; below that as two digits.
    std::snprintf(p, 8, fifty >= 100 ? " %d" : " %02d", fifty);
}

// Turns the position into its colour mirror and sets it up afresh (as setup_fen).
void flip_position() {
    for (int c = FIRST_SQUARE; c < 128; c = next_square(c)) {
        int m = mirror_square(c);
        int a = board[c], b = board[m];
        board[c] = b ? b ^ 1 : 0;
        board[m] = a ? a ^ 1 : 0;
    }
    stm = 1 - stm;
    castle = ((castle >> 2) & 3) | ((castle & 3) << 2);
    if (ep) ep = mirror_square(ep);
    char buf[FEN_BUFFER_SIZE];
    write_fen(buf);
    setup_fen(buf);
}
