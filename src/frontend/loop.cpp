// The command loop: reads lines, runs protocol and developer commands, plays moves.
#include "frontend/loop.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "frontend/analysis.h"
#include "frontend/book.h"
#include "frontend/display.h"
#include "frontend/engine_turn.h"
#include "frontend/fliptest.h"
#include "frontend/perft.h"
#include "frontend/runsuite.h"
#include "frontend/settings.h"
#include "frontend/setup.h"
#include "frontend/uci.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"
#include "position/fen.h"
#include "position/movetext.h"
#include "position/position.h"
#include "position/position_ok.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"

// engine_side when the engine plays neither colour.
constexpr int NO_SIDE = 2;
// Deepest search or perft the ply-indexed tables hold.
constexpr int MAX_SEARCH_DEPTH = MAX_PLY - 1;
// Depth limit after "st": one below the default so that the fixed time governs.
constexpr int ST_DEPTH = 62;
// Clock after "sd", in ms (about 9.3 hours): the depth governs.
constexpr int SD_CLOCK_MS = 33554432;
// "stress": the suite of that name, 30 s per position, full depth.
constexpr int STRESS_TIME_MS = 30000;
// Self-play clocks: no time and a 100 ms increment per move.
constexpr int SELFPLAY_INC = 100;
// A line holding one of these characters, not being a command, is no move either.
static const char* const non_move_chars = "ijklmopstuvwxyz90";
static const char* const bench_fen = "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -";

char line_buffer[LINE_BUFFER_SIZE];
int engine_side = NO_SIDE;
int mytime = 10000;
int optime = 10000;
int movetime = 10000;
int maxdepth = MAX_SEARCH_DEPTH;
int mps;
int inc;
int ponder;
int selfplay;
int draw_offers;
int start_parity;

namespace {

static_assert(LINE_BUFFER_SIZE == 256, "the scan widths below hold 255 characters");

char word[LINE_BUFFER_SIZE];  // first word of the current line
bool leave_loop;

// v held inside lo..hi.
long long clamp(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

// A number read off the line times a unit, kept inside the int range.
int scaled(long long v, int unit) {
    return static_cast<int>(clamp(clamp(v, INT_MIN, INT_MAX) * unit, INT_MIN, INT_MAX));
}

// Reads the one number of a command line; false when the line does not hold it.
bool read_number(const char* pattern, long long& v) { return std::sscanf(line_buffer, pattern, &v) == 1; }

// Prints a line the interface must see at once.
void print_flushed(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Hands the move to `side` for "white" or "black"; false when that would leave the
// side not to move in check. A change of side starts a new game record, as a
// set-up does: the records below were made with the other side to move, and a
// take-back across the change would unmake a move with the wrong colour. The
// en-passant square belongs to the side that was to move, so it goes too.
bool set_side_to_move(int side) {
    if (stm != side) {
        if (incheck(stm)) {
            std::printf("Error (the side not to move is in check): %s\n", word);
            std::fflush(stdout);
            return false;
        }
        hashkey = ~hashkey ^ zobrist[8][ep] ^ zobrist[8][0];
        ep = 0;
        stm = side;
        undo_top = undo_stack;
        start_parity = stm == BLACK;
    }
    refresh_root();
    return true;
}

// Takes back `count` half-moves if the game record holds them.
void take_back(int count) {
    if (game_plies() < count) return;
    for (int i = 0; i < count; i++) unmove();
    refresh_root();
    if (console_mode) show_board();
}

// Sets the position of "setboard <fen>", its half-move clock and parity; refuses a
// position in which the side to move could take the king.
void set_board() {
    const char* fen = line_buffer + std::strspn(line_buffer, " \t");
    fen += std::strcspn(fen, " \t\n");
    fen += std::strspn(fen, " \t");
    if (!fen_playable(fen) || !setup_position(fen)) return;
    long long clock = 0;
    if (std::sscanf(line_buffer, " %*s %*s %*s %*s %*s %lld", &clock) != 1) clock = 0;
    fifty = static_cast<int>(clamp(clock, 0, MAX_GAME_PLIES));
    start_parity = stm == BLACK;
}

// "perft <depth>": the count and the milliseconds it took.
void run_perft() {
    long long depth;
    if (!read_number("perft %lld", depth)) return;
    int start = get_ms();
    uint64_t count = perft(static_cast<int>(clamp(depth, INT_MIN, MAX_SEARCH_DEPTH)));
    std::printf("%llu %d\n", static_cast<unsigned long long>(count), get_ms() - start);
}

// "runsuite <name> <ms> <depth>"; nothing unless all three are given. The name is
// read whole, so that runsuite refuses a long one by name.
void run_suite() {
    char name[LINE_BUFFER_SIZE];
    long long time, depth;
    if (std::sscanf(line_buffer, "runsuite %255s %lld %lld", name, &time, &depth) != 3) return;
    runsuite(name, scaled(time, 1), static_cast<int>(clamp(depth, INT_MIN, MAX_SEARCH_DEPTH)));
}

// "level <moves> <base> <increment>"; the base, in minutes or min:sec, is not used.
void set_level() {
    long long moves, increment;
    int n = std::sscanf(line_buffer, "level %lld %*s %lld", &moves, &increment);
    if (n >= 1) mps = static_cast<int>(clamp(moves, 0, INT_MAX));
    if (n == 2) inc = scaled(increment, 10);
}

// "hashsize <MB>" or "ehashsize <MB>"; nothing without the number.
void resize_from_line(const char* pattern, HashTable table) {
    long long mb;
    if (read_number(pattern, mb)) resize_table(table, mb);
}

struct Command {
    const char* word;
    void (*run)();
};

// Protocol and game commands, then position and developer commands, in the
// order they are matched.
const Command commands[] = {
    {"time", [] { long long v; if (read_number("time %lld", v)) mytime = scaled(v, 10); }},
    {"otim", [] { long long v; if (read_number("otim %lld", v)) optime = scaled(v, 10); }},
    {"new", new_game},
    {"quit", [] { leave_loop = true; }},
    {"q", [] { leave_loop = true; }},
    {"exit", [] {
        if (!analysing) return;
        end_analysis();
        engine_side = NO_SIDE;
    }},
    {"force", [] { engine_side = NO_SIDE; }},
    {"white", [] { if (set_side_to_move(WHITE)) engine_side = BLACK; }},
    {"black", [] { if (set_side_to_move(BLACK)) engine_side = WHITE; }},
    {"st", [] {
        long long v;
        if (read_number("st %lld", v)) movetime = mytime = scaled(v, 1000);
        maxdepth = ST_DEPTH;
    }},
    {"sd", [] {
        long long v;
        if (read_number("sd %lld", v)) maxdepth = static_cast<int>(clamp(v, 1, MAX_SEARCH_DEPTH));
        movetime = mytime = SD_CLOCK_MS;
    }},
    {"go", [] { engine_side = stm; }},
    {"g", [] { engine_side = stm; }},
    // "?" has stopped the search that it arrived during, and its move is played; the
    // engine keeps its side. Between searches there is nothing to hurry.
    {"?", [] {}},
    {".", [] { if (analysing) print_analysis_status(); }},
    {"result", [] { engine_side = NO_SIDE; }},
    {"xboard", [] { console_mode = 0; }},
    {"hint", hint},
    {"analyze", [] {
        engine_side = NO_SIDE;
        start_analysis();
    }},
    {"undo", [] { take_back(1); }},
    {"remove", [] { take_back(2); }},
    {"post", [] {}},
    {"nopost", [] {}},
    {"protover", [] {
        print_flushed("feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 "
                      "myname=\"Corvane 090704 QX\" done=1\n");
    }},
    {"ping", [] {
        long long v;
        if (!read_number("ping %lld", v)) return;
        std::printf("pong %lld\n", v);
        std::fflush(stdout);
    }},
    {"computer", [] {}},
    {"random", [] {}},
    {"accepted", [] {}},
    {"level", set_level},
    {"hard", [] { ponder = 1; }},
    {"easy", [] { ponder = 0; }},

    {"eval", show_eval},
    {"d", show_board},
    {"setboard", set_board},
    {"flip", setup_flipped},
    {"bench", [] { setup_position(bench_fen); show_board(); }},
    {"list", [] { sort_moves(); show_moves(); }},
    {"perft", run_perft},
    {"hist", show_history},
    {"tally", [] { std::printf("%d\n", hash_tally()); }},
    {"hash", [] { std::printf("%u\n", static_cast<unsigned>(hash_full() & 0xFFFFFFFFu)); }},
    {"hashsize", [] { resize_from_line("hashsize %lld", TRANSPOSITION_TABLE); }},
    {"ehashsize", [] { resize_from_line("ehashsize %lld", EVAL_HASH); }},
    {"runsuite", run_suite},
    {"stress", [] { runsuite("stress", STRESS_TIME_MS, MAX_SEARCH_DEPTH); }},
    {"test", flip_test},
    {"pst", show_pst},
    {"name", [] {}},
    {"self", [] { selfplay = 1; engine_side = BLACK; }},
};

// Plays the move a line names, or says why it cannot.
void user_move() {
    if (std::strpbrk(line_buffer, non_move_chars)) {
        std::printf("Error (unknown command): %s\n", word);
        std::fflush(stdout);
        return;
    }
    char text[6] = {0};  // the move's five characters, NUL-padded when the line is shorter
    for (int i = 0; i < 5 && line_buffer[i]; i++) text[i] = line_buffer[i];
    Move* m = parse_move(text);
    if (!move_word(*m)) {
        std::printf("Error (illegal move): %s\n", word);
    } else if (game_plies() >= MAX_GAME_PLIES) {
        std::printf("Error (game record full): %s\n", word);
    } else if (!play_if_legal(*m)) {
        std::printf("Error (illegal move): %s King in check!\n", word);
    } else {
        if (console_mode) show_board();
        return;
    }
    std::fflush(stdout);
}

// Runs the command a line names, or takes the line as a move.
void dispatch() {
    for (const Command& c : commands) {
        if (std::strcmp(word, c.word) == 0) {
            c.run();
            return;
        }
    }
    user_move();
}

// The engine's turn, unless the game record has no room for more moves.
void engine_move() {
    if (game_plies() >= MAX_GAME_PLIES) {
        engine_side = NO_SIDE;
        print_flushed("telluser Game record full: the engine stops moving\n");
        return;
    }
    engine_turn();
}

// Signals, the start position, the book and the loop state before the first line.
void start_loop() {
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::printf("\n");
    setup_position(initial_fen);
    load_book();
    console_mode = 1;
    engine_side = NO_SIDE;
}

}  // namespace

// Sets the initial position and a new game: book, scores, offers, sides.
void new_game() {
    setup_position(initial_fen);
    load_book();
    std::memset(score_history, 0, sizeof score_history);
    draw_offers = 0;
    engine_side = BLACK;
    start_parity = 0;
    if (console_mode) show_board();
}

// After a change of the game position: ply 1, the check bit, the root list.
void refresh_root() {
    ply = 1;
    undo_top->flags = (undo_top->flags & ~FLAG_IN_CHECK) | (incheck(stm) ? FLAG_IN_CHECK : 0);
    gen();
}

bool play_if_legal(const Move& m) {
    const int mover = stm;
    domove(m);
    if (incheck(mover)) {
        unmove();
        return false;
    }
    refresh_root();
    return true;
}

// Reads and carries out commands until "quit", "q" or the end of input.
void command_loop() {
    start_loop();
    leave_loop = false;
    bool first_command = true;
    while (!leave_loop) {
        if (engine_side == NO_SIDE) {
            selfplay = 0;
        } else if (selfplay) {
            mytime = optime = mps = 0;
            inc = SELFPLAY_INC;
            engine_side = stm;
            engine_move();
            ASSERT_POSITION();
            continue;
        } else if (engine_side == stm) {
            engine_move();
            ASSERT_POSITION();
            continue;
        }
        // Searched even when a line waits: the search stops at its first look at the
        // input, and a status line then speaks of this position.
        if (analysis_due()) analyse();
        // Whatever was printed reaches the interface before the loop waits.
        std::fflush(stdout);
        if (!take_kept_line(line_buffer) && !read_line(line_buffer, LINE_BUFFER_SIZE)) return;
        if (std::sscanf(line_buffer, "%255s", word) != 1) continue;
        // An interface that opens with "uci" speaks UCI for the rest of the session.
        if (first_command && std::strcmp(word, "uci") == 0) {
            uci_loop();
            return;
        }
        first_command = false;
        dispatch();
        ASSERT_POSITION();
        // In analyze mode the engine plays neither side and searches on after every line.
        if (analysing) {
            engine_side = NO_SIDE;
            analysis_line_done(std::strcmp(word, ".") == 0);
        }
    }
}
