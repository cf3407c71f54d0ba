// The opening book. Its lines are played on the board once and every position
// reached is marked in the transposition table; on the engine's turn a root move
// is a book move when it leads to a marked position, whatever the move order.
#include "frontend/book.h"

#include <cstdio>
#include <cstring>

#include "frontend/display.h"
#include "frontend/uci.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "position/domove.h"
#include "position/movetext.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr const char* BOOK_FILE = "obook.txt";
constexpr int BOOK_LINE_SIZE = 1790;      // longer lines are read as several
constexpr int MOVE_STRIDE = 5;            // four move characters and a separator
constexpr int BOOK_PLY_LIMIT = MAX_PLY;   // a line stops when ply reaches it
constexpr int CANDIDATE_SLOTS = 64;       // root moves beyond them are no candidates
constexpr int CANDIDATE = MATE;
constexpr int NO_CANDIDATE = -MATE;
constexpr int MARK_SCORE_MARGIN = 10;     // a mark's score counts from this size on
constexpr int PICK_CHANCE = 3276;         // out of RANDOM_MAX + 1: about one in ten per visit
// The candidate list: a short move text and its mark's score for every root move.
constexpr int CANDIDATE_LIST_SIZE = MAX_PLY_MOVES * (SHORT_MOVE_SIZE + 16);

struct Candidate {
    uint32_t move;
    int mark;
};

Candidate candidate_table[CANDIDATE_SLOTS];

// The character at i of a line of len characters; a blank past its end.
char line_char(const char* line, int len, int i) { return i < len ? line[i] : ' '; }

// Reports a book move that the position does not have; a person at a terminal
// gets a pause to read it, an interface must not lose its next command to it. A
// UCI interface reads only the message line.
void report_bad_move(const char* text) {
    message("Bad move in book: %c%c%c%c\n", text[0], text[1], text[2], text[3]);
    if (uci_session()) return;
    show_board();
    show_moves();
    printf("\n");
    fflush(stdout);
    if (input_is_terminal()) read_char();
}

// Sets the check bit of the position reached and generates its move list.
void prepare_position() {
    undo_top->flags = (undo_top->flags & ~FLAG_IN_CHECK) | (incheck(stm) ? FLAG_IN_CHECK : 0);
    gen();
}

// Plays the moves of one book line from the current position, as far as they go.
void play_line(const char* line) {
    int len = static_cast<int>(strlen(line));
    for (int c = 0; c < len; c += MOVE_STRIDE) {
        if (line[c] > 'h' || ply >= BOOK_PLY_LIMIT) return;
        // The separator is no promotion letter: book moves carry none.
        char text[6] = {line[c], line_char(line, len, c + 1), line_char(line, len, c + 2),
                        line_char(line, len, c + 3), ' ', '\0'};
        Move* m = parse_move(text);
        if (move_word(*m) == 0) {
            report_bad_move(text);
            return;
        }
        domove(*m);
        if (ply >= BOOK_PLY_LIMIT) return;  // no move list past the last ply
        prepare_position();
        if (line_char(line, len, c + MOVE_STRIDE) < 'a') return;
    }
}

// Marks every position of the game record while taking its moves back.
void mark_and_unwind() {
    while (game_plies() > 0) {
        hash_mark();
        unmove();
    }
}

// Whether the mark's score lets the mover take it: a mark scored clearly for the
// other side is no candidate.
bool mark_suits_mover(int mark_score, int mover) {
    int sign = mark_score >= MARK_SCORE_MARGIN ? 1 : mark_score <= -MARK_SCORE_MARGIN ? -1 : 0;
    return mover == WHITE ? sign >= 0 : sign <= 0;
}

}  // namespace

// Plays every line of obook.txt and marks each position reached in the transposition table.
void load_book() {
    FILE* f = fopen(BOOK_FILE, "r");
    if (!f) {
        message("Cannot open book.txt \n");
        return;
    }
    char line[BOOK_LINE_SIZE];
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] < 'a') continue;
        play_line(line);
        mark_and_unwind();
    }
    fclose(f);
}

// Lists the root moves that lead to book positions and picks one of them at random.
bool book_choice() {
    sort_moves();
    char list[CANDIDATE_LIST_SIZE];
    int len = std::snprintf(list, sizeof list, "( ");
    Move* first = listend[ply - 1];
    int count = static_cast<int>(listend[ply] - first);
    bool found = false;
    for (int i = 0; i < count; i++) {
        Move& m = first[i];
        int mover = stm;
        if (i < CANDIDATE_SLOTS) candidate_table[i] = {move_word(m), NO_CANDIDATE};
        domove(m);
        HashEntry* e = incheck(mover) ? nullptr : hash_probe();
        if (e && e->info == 0) {
            if (i < CANDIDATE_SLOTS && mark_suits_mover(e->score, mover)) {
                candidate_table[i].mark = CANDIDATE;
                found = true;
            }
            int score = e->score;
            unmove();
            char text[SHORT_MOVE_SIZE];
            format_move_short(m, text);
            len += std::snprintf(list + len, sizeof list - len, "%s=%d ", text, score);
            domove(m);
        }
        unmove();
    }
    message("%s)\n", list);
    fflush(stdout);
    best_move = 0;
    if (!found) return false;
    int slots = count < CANDIDATE_SLOTS ? count : CANDIDATE_SLOTS;
    for (;;) {
        for (int i = 0; i < slots; i++) {
            if (candidate_table[i].mark != CANDIDATE) continue;
            if (random_next() < PICK_CHANCE) {
                best_move = candidate_table[i].move;
                return true;
            }
        }
    }
}
