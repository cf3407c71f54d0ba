// Console displays: the board, the ordered move list, history sums, piece-square tables.
#include "frontend/display.h"

#include <cstdio>

#include "eval/geometry.h"
#include "position/fen.h"
#include "position/movetext.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

// Board letters by piece code: black pawns '#', white pawns 'o'.
static const char board_letters[17] = ".?#onNkK#?bBrRqQ";

// The piece-square tables shown, White's pieces (code 9 repeats the king's row).
static constexpr int shown_pst_codes[] = {3, 5, 7, 9, 11, 13, 15};

static const char* const board_frame = "                           ";  // 27 blanks

// Prints a rank break before the first square of every rank below the eighth.
static bool starts_lower_rank(int cell) { return file_of(cell) == 0 && cell != FIRST_SQUARE; }

// The ordering key of show_moves' selection: quiet moves count their history.
static long long list_key(const Move& m) {
    return m.score + (m.type > MT_CASTLE_QUEEN ? static_cast<long long>(history_value(m)) : 0);
}

// Prints the board, its FEN, the move that led here and the stored hash move.
void show_board() {
    std::printf("%s\n8  ", board_frame);
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c)) {
        if (starts_lower_rank(c)) std::printf(" \n%c  ", '0' + rank_of(c));
        std::printf(" %c ", board_letters[board[c] & 15]);
    }
    std::printf(" \n%s\n    a  b  c  d  e  f  g  h\n", board_frame);
    char fen[FEN_BUFFER_SIZE];
    write_fen(fen);
    std::printf("%s ", fen);
    print_move_coord(game_plies() > 0 ? undo_top[-1].move : 0);
    if (const HashEntry* e = hash_probe()) {
        std::printf(" ");
        print_move_coord(e->move);
    }
    std::printf("\n");
}

// Prints the root moves numbered, best first by score plus history of quiet moves.
void show_moves() {
    Move* end = listend[ply];
    int number = 1;
    for (Move* p = listend[ply - 1]; p < end; p++, number++) {
        std::printf("%d.", number);
        Move* best = p;
        for (Move* q = p + 1; q < end; q++)
            if (list_key(*q) > list_key(*best)) best = q;
        Move t = *p;
        *p = *best;
        *best = t;
        print_move_short(*p);
        std::printf("=%lld\t", p->score + static_cast<long long>(history_value(*p)));
    }
    std::printf("\n");
}

// Prints, per destination square, the side to move's history summed over all origins.
void show_history() {
    for (int to = FIRST_SQUARE; to < SQUARE_END; to = next_square(to)) {
        if (starts_lower_rank(to)) std::printf("\n");
        unsigned long long sum = 0;
        for (int from = 0; from < 64; from++) sum += history[stm][from][cell_to_sq64(to)];
        std::printf("%llu\t", sum);
    }
    std::printf("\n");
}

// Prints White's piece-square tables, one grid per piece.
void show_pst() {
    for (int code : shown_pst_codes) {
        for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c)) {
            if (starts_lower_rank(c)) std::printf("\n");
            std::printf("%5d", pst[code][c]);
        }
        std::printf("\n\n");
    }
}
