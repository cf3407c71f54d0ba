// Move text: coordinate notation read and written, short algebraic text written.
#include "position/movetext.h"

#include <cstdio>

// Piece letters by code for the short text (pawns are never named), for the
// promotion suffix of coordinate text.
static const char short_letters[17] = "  PPNNKK  BBRRQQ";
static const char promotion_letters[17] = "    nn    bbrrqq";

Move no_move;

static char file_letter(int cell) { return static_cast<char>('a' + file_of(cell)); }
static char rank_digit(int cell) { return static_cast<char>('8' - ((cell - FIRST_SQUARE) >> 4)); }

// The cell named by a file character and a rank character; capitals work as
// well as small letters because only the low bits of the file are used.
static int cell_of(signed char file, signed char rank) {
    return 16 * (60 - rank) + ((file - 1) & 7);
}

// The piece code a promotion letter asks for, or 0 when c is no promotion letter.
static int promotion_code(char c) {
    switch (c) {
    case 'q': case 'Q': return BQUEEN + stm;
    case 'r': case 'R': return BROOK + stm;
    case 'b': case 'B': return BBISHOP + stm;
    case 'n': case 'N': return BKNIGHT + stm;
    default: return 0;
    }
}

// Which root move the first five characters of text name; no_move when none.
Move* parse_move(const char* text) {
    const signed char* c = reinterpret_cast<const signed char*>(text);
    int from = cell_of(c[0], c[1]);
    int to = cell_of(c[2], c[3]);
    int promotion = promotion_code(text[4]);
    for (Move* m = listend[ply - 1]; m < listend[ply]; m++) {
        if (m->from != from || m->to != to) continue;
        if (promotion && (m->type != MT_PROMOTION || m->piece != promotion)) continue;
        return m;
    }
    return &no_move;
}

// Writes the coordinate text of a move word (e2e4, e7e8q, e1g1); empty for no move.
void format_move_coord(uint32_t move, char* buf) {
    char* p = buf;
    if (move) {
        Move m = word_to_move(move);
        *p++ = file_letter(m.from);
        *p++ = rank_digit(m.from);
        *p++ = file_letter(m.to);
        *p++ = rank_digit(m.to);
        if (m.type == MT_PROMOTION) *p++ = promotion_letters[m.piece & 15];
    }
    *p = 0;
}

// Prints the coordinate text of a move word, NULL for no move.
void print_move_coord(uint32_t move) {
    char buf[SHORT_MOVE_SIZE];
    format_move_coord(move, buf);
    std::fputs(move ? buf : "NULL", stdout);
}

// Writes the short algebraic text of an unplayed move of the current position.
void format_move_short(const Move& m, char* buf) {
    char* p = buf;
    if (!move_word(m)) {
        *p = 0;
        return;
    }
    if (m.type == MT_CASTLE_KING || m.type == MT_CASTLE_QUEEN) {
        std::snprintf(buf, SHORT_MOVE_SIZE, "%s", m.type == MT_CASTLE_KING ? "OO" : "OOO");
        return;
    }
    int mover = board[m.from] & 15;
    bool is_pawn = mover <= WPAWN;
    if (!is_pawn) *p++ = short_letters[mover];
    if (board[m.to] != EMPTY || m.type == MT_EN_PASSANT) {
        if (is_pawn) *p++ = file_letter(m.from);
        *p++ = 'x';
    }
    *p++ = file_letter(m.to);
    *p++ = rank_digit(m.to);
    if (m.type == MT_PROMOTION) {
        *p++ = '=';
        *p++ = short_letters[m.piece & 15];
    } else if (m.type == MT_EN_PASSANT) {
        *p++ = '/';
        *p++ = 'e';
        *p++ = 'p';
    }
    *p = 0;
}

// Prints the short algebraic text of an unplayed move, NULL for no move.
void print_move_short(const Move& m) {
    char buf[SHORT_MOVE_SIZE];
    format_move_short(m, buf);
    std::fputs(move_word(m) ? buf : "NULL", stdout);
}
