// The UCI front end. It sets positions and games up, plans the time and runs the
// search with the same procedures as the xboard command loop; what differs is the
// text: "info" lines instead of thinking lines, "bestmove" instead of "move", and
// no draw claims, offers or resignations (the interface adjudicates). During a
// search it reads the input: "isready" is answered at once and the search goes on.
#include "frontend/uci.h"

#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/ehash.h"
#include "frontend/book.h"
#include "frontend/engine_turn.h"
#include "frontend/loop.h"
#include "frontend/settings.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "platform/platform.h"
#include "position/domove.h"
#include "position/fen.h"
#include "position/movetext.h"
#include "position/position.h"
#include "search/info.h"
#include "search/interrupt.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// A "position" line that carries a whole game's moves fits.
constexpr int UCI_LINE_SIZE = 65536;
// Room for the lines that arrive during a search and wait until it has answered.
constexpr int KEPT_SIZE = 2 * UCI_LINE_SIZE;
// Kept back from "movetime" for the way of the answer to the interface; a
// shorter movetime keeps half of itself back instead.
constexpr int MOVETIME_MARGIN = 50;
// Only depth, nodes or "stop" end a search given this time.
constexpr int NO_TIME_LIMIT = INT_MAX;
constexpr int FULL_DEPTH = 63;
// The time budget counts the increment as "level" gives it, in tenths of a second.
constexpr long long MS_PER_INCREMENT_UNIT = 100;
constexpr int OPTION_NAME_SIZE = 64;
constexpr int WORD_SIZE = 16;
constexpr int COORD_SIZE = 8;

const char* const blanks = " \t\r\n";

char line[UCI_LINE_SIZE + 1];  // a kept line may have gained a newline
char scratch[UCI_LINE_SIZE];
// Lines read during a search that are no search command, each with its newline.
char kept[KEPT_SIZE];
int kept_len;
// The arguments of the last "position" command that held, to fall back on.
char sound[UCI_LINE_SIZE] = "startpos";

bool in_uci;
bool own_book = true;
// The interface decides when to ponder; the option only tells it that the engine can.
bool ponder_option;

// The running "go".
bool stop_requested;  // by "stop", "quit", the end of input or the node limit
bool quit_requested;
bool pondering;       // on the opponent's time until "ponderhit"
bool ponder_timed;    // "ponderhit" starts the clock of ponder_plan
TimeBudget ponder_plan;
uint32_t node_limit;  // 0: none

// Cuts the next blank-separated word off the text; null when none is left.
char* next_word(char*& p) {
    p += std::strspn(p, blanks);
    if (!*p) return nullptr;
    char* w = p;
    p += std::strcspn(p, blanks);
    if (*p) *p++ = 0;
    return w;
}

// Whether the text is a whole decimal number, read into v.
bool read_number(const char* text, long long& v) {
    if (!text || !*text) return false;
    char* end;
    v = std::strtoll(text, &end, 10);
    return *end == 0;
}

// v held inside lo..hi.
long long clamp(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

// Prints a line the interface waits for.
void answer(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Whether a word has the shape of a move in coordinates.
bool is_coord(const char* w) {
    const size_t n = std::strlen(w);
    if (n < 4 || n > 5 || (n == 5 && !std::strchr("qrbnQRBN", w[4]))) return false;
    for (int i = 0; i < 4; i++)
        if (i % 2 == 0 ? w[i] < 'a' || w[i] > 'h' : w[i] < '1' || w[i] > '8') return false;
    return true;
}

// Plays one move of a "position" command; false when the text is no legal move.
bool play_coord(const char* text) {
    const size_t n = std::strlen(text);
    if (!is_coord(text)) return false;
    if (game_plies() >= MAX_GAME_PLIES) return false;
    char padded[6] = {0};
    std::memcpy(padded, text, n);
    Move* m = parse_move(padded);
    // A promotion names its piece.
    if (!move_word(*m) || (m->type == MT_PROMOTION && n == 4)) return false;
    return play_if_legal(*m);
}

// Sets up the game that "position" arguments describe: the start position, its
// half-move clock and every move, so that the draw rules see the whole line.
// False, after saying why, when the text is bad; the position may then be
// anything and the caller sets up a sound one.
bool set_up_game(const char* args) {
    std::snprintf(scratch, sizeof scratch, "%s", args);
    char* p = scratch;
    const char* kind = next_word(p);
    char* moves = std::strstr(p, "moves");
    if (moves) *moves = 0;
    const char* fen;
    if (kind && std::strcmp(kind, "startpos") == 0) {
        fen = initial_fen;
    } else if (kind && std::strcmp(kind, "fen") == 0) {
        fen = p + std::strspn(p, blanks);
        for (char* end = p + std::strlen(p); end > fen && std::strchr(blanks, end[-1]); end--) end[-1] = 0;
    } else {
        message("position needs startpos or fen: %s\n", args);
        return false;
    }
    if (!fen_playable(fen) || !setup_fen(fen)) {
        message("bad FEN: %s\n", fen);
        return false;
    }
    long long clock = 0;
    if (std::sscanf(fen, "%*s %*s %*s %*s %lld", &clock) != 1) clock = 0;
    fifty = static_cast<int>(clamp(clock, 0, MAX_GAME_PLIES));
    refresh_root();
    if (!moves) return true;
    p = moves + std::strlen("moves");
    while (const char* w = next_word(p)) {
        if (!play_coord(w)) {
            message("illegal move in position command: %s\n", w);
            return false;
        }
    }
    return true;
}

// "position ...": the game it describes, or the last sound one.
void set_position(char* args) {
    args[std::strcspn(args, "\r\n")] = 0;
    if (set_up_game(args)) {
        std::snprintf(sound, sizeof sound, "%s", args);
        return;
    }
    set_up_game(sound);
}

// The book's marks live in the transposition table: after the table was emptied
// they are made again from the initial position, and the game is set up again.
void refill_book() {
    setup_position(initial_fen);
    load_book();
    set_up_game(sound);
}

// A table size in megabytes from its entry count.
int table_mb(uint64_t entries, uint64_t entry_size) { return static_cast<int>((entries * entry_size) >> 20); }

// "uci": the engine's name, its options and "uciok".
void identify() {
    std::printf("id name Corvane 090704 QX\n");
    std::printf("id author the Corvane developers\n");
    std::printf("option name Hash type spin default %d min 1 max 1024\n", table_mb(hash_entries, sizeof(HashEntry)));
    std::printf("option name Eval Cache type spin default %d min 1 max 1024\n",
                table_mb(ehash_entries, sizeof(EvalHashEntry)));
    std::printf("option name OwnBook type check default true\n");
    std::printf("option name Ponder type check default false\n");
    std::printf("option name Clear Hash type button\n");
    answer("uciok\n");
}

// Reads "true" or "false" into flag; says so when the value is neither.
void set_check(const char* name, const char* value, bool& flag) {
    if (value && strcasecmp(value, "true") == 0)
        flag = true;
    else if (value && strcasecmp(value, "false") == 0)
        flag = false;
    else
        message("bad value for %s: %s\n", name, value ? value : "(none)");
}

// A new size for a table; the old one stays when the value is bad.
bool set_table(const char* name, const char* value, HashTable table) {
    long long mb;
    if (!read_number(value, mb)) {
        message("bad value for %s: %s\n", name, value ? value : "(none)");
        return false;
    }
    return resize_table(table, mb);
}

// "setoption name <name> [value <value>]"; option names ignore case.
void set_option(char* args) {
    char* p = args;
    const char* w = next_word(p);
    if (!w || std::strcmp(w, "name") != 0) {
        message("setoption needs a name\n");
        return;
    }
    char name[OPTION_NAME_SIZE] = "";
    const char* value = nullptr;
    while ((w = next_word(p))) {
        if (std::strcmp(w, "value") == 0) {
            value = next_word(p);
            break;
        }
        const size_t len = std::strlen(name);
        std::snprintf(name + len, sizeof name - len, "%s%s", len ? " " : "", w);
    }
    if (strcasecmp(name, "Hash") == 0) {
        if (set_table(name, value, TRANSPOSITION_TABLE)) refill_book();
    } else if (strcasecmp(name, "Eval Cache") == 0) {
        set_table(name, value, EVAL_HASH);
    } else if (strcasecmp(name, "OwnBook") == 0) {
        set_check(name, value, own_book);
    } else if (strcasecmp(name, "Ponder") == 0) {
        set_check(name, value, ponder_option);
    } else if (strcasecmp(name, "Clear Hash") == 0) {
        refill_book();
    } else {
        message("unknown option: %s\n", name);
    }
}

// "ponderhit": the opponent played the expected move, and the search goes on as
// the engine's own, its clock running from now.
void ponder_hit() {
    if (!pondering) return;
    pondering = false;
    if (ponder_timed) deadline = static_cast<uint64_t>(get_ms()) + static_cast<uint64_t>(ponder_plan.maxtime);
}

// Reads a line that arrives while a search runs or while its answer is held back,
// and acts on it: "isready" is answered, "stop", "quit" and "ponderhit" taken,
// anything else kept for the loop. False when there is no room to keep a line;
// it then stays unread.
bool read_during_search() {
    if (KEPT_SIZE - kept_len < UCI_LINE_SIZE) return false;
    char* text = kept + kept_len;
    if (!read_line(text, UCI_LINE_SIZE)) {
        stop_requested = quit_requested = true;
        return true;
    }
    char w[WORD_SIZE];
    if (std::sscanf(text, "%15s", w) != 1) return true;
    if (std::strcmp(w, "isready") == 0) {
        answer("readyok\n");
    } else if (std::strcmp(w, "stop") == 0) {
        stop_requested = true;
    } else if (std::strcmp(w, "quit") == 0) {
        stop_requested = quit_requested = true;
    } else if (std::strcmp(w, "ponderhit") == 0) {
        ponder_hit();
    } else {
        kept_len += static_cast<int>(std::strlen(text));
        if (kept[kept_len - 1] != '\n') kept[kept_len++] = '\n';
    }
    return true;
}

// The search's check: whether to stop for the node limit or for a line read.
bool search_must_stop() {
    if (node_limit && static_cast<uint32_t>(nodes) >= node_limit) stop_requested = true;
    while (!stop_requested && input_pending())
        if (!read_during_search()) return true;
    return stop_requested;
}

// Holds the answer of an infinite or pondering search back until "stop" or
// "ponderhit", also when the search ended by itself.
void hold_answer(bool infinite) {
    while (!stop_requested && (infinite || pondering)) {
        std::fflush(stdout);
        if (!read_during_search()) return;
    }
}

// The reply to expect after best_move: the second move of the principal variation,
// or else the move of the table entry after best_move, when it is legal there; 0
// when there is none. An iteration cut short in its first move leaves no line.
uint32_t ponder_reply() {
    const bool from_pv = pvlen[1] > 2 && pv[1][0] == best_move;
    domove(word_to_move(best_move));
    const HashEntry* h = from_pv ? nullptr : hash_probe();
    const uint32_t reply = from_pv ? pv[1][1] : h ? h->move : 0;
    const Move m = word_to_move(reply);
    uint32_t result = 0;
    if (reply && valid_move(m)) {
        const int mover = stm;
        domove(m);
        if (!incheck(mover)) result = reply;
        unmove();
    }
    unmove();
    return result;
}

// "bestmove" with the move to ponder on when there is one; "0000" without a move.
void print_bestmove(bool with_reply) {
    if (!best_move) {
        answer("bestmove 0000\n");
        return;
    }
    char move[COORD_SIZE], reply[COORD_SIZE];
    format_move_coord(best_move, move);
    const uint32_t r = with_reply ? ponder_reply() : 0;
    format_move_coord(r, reply);
    std::printf(r ? "bestmove %s ponder %s\n" : "bestmove %s\n", move, reply);
    std::fflush(stdout);
}

// Keeps only the root moves that "searchmoves" names; false (the list unchanged)
// when it names none of them.
bool restrict_root(char* const* words, int count) {
    Move* keep = listend[0];
    for (int i = 0; i < count; i++) {
        const char* w = words[i];
        for (Move* m = keep; m < listend[1]; m++) {
            char text[COORD_SIZE];
            format_move_coord(move_word(*m), text);
            if (strcasecmp(text, w) != 0) continue;
            const Move t = *keep;
            *keep++ = *m;
            *m = t;
            break;
        }
    }
    if (keep == listend[0]) return false;
    listend[1] = keep;
    return true;
}

// The limits of one "go".
struct GoRequest {
    long long time[2] = {-1, -1};  // by colour
    long long increment[2] = {0, 0};
    long long movestogo = 0;
    long long movetime = -1;
    long long depth = 0;
    long long nodes = 0;
    bool infinite = false;
    bool ponder = false;
    char* searchmoves[MAX_PLY_MOVES];
    int searchmove_count = 0;
};

// Reads the arguments of "go"; unknown words are skipped.
GoRequest read_go(char* p) {
    GoRequest g;
    struct Field {
        const char* word;
        long long* value;
    };
    const Field fields[] = {
        {"wtime", &g.time[WHITE]}, {"btime", &g.time[BLACK]},     {"winc", &g.increment[WHITE]},
        {"binc", &g.increment[BLACK]}, {"movestogo", &g.movestogo}, {"movetime", &g.movetime},
        {"depth", &g.depth},       {"nodes", &g.nodes},
    };
    bool listing = false;  // after "searchmoves", until a word that is no move
    while (char* w = next_word(p)) {
        listing = listing && is_coord(w);
        if (listing) {
            if (g.searchmove_count < MAX_PLY_MOVES) g.searchmoves[g.searchmove_count++] = w;
            continue;
        }
        if (std::strcmp(w, "infinite") == 0) g.infinite = true;
        else if (std::strcmp(w, "ponder") == 0) g.ponder = true;
        else if (std::strcmp(w, "searchmoves") == 0) listing = true;
        for (const Field& f : fields) {
            if (std::strcmp(w, f.word) != 0) continue;
            long long v;
            if (read_number(next_word(p), v)) *f.value = v;
            else message("go %s needs a number\n", f.word);
            break;
        }
    }
    return g;
}

// The time of a move as "go" asks for it; false when it sets no time.
bool plan_time(const GoRequest& g, TimeBudget& plan) {
    if (g.movetime >= 0) {
        const long long t = clamp(g.movetime, 0, INT_MAX);
        plan = {static_cast<int>(t > 2 * MOVETIME_MARGIN ? t - MOVETIME_MARGIN : t / 2), 0};
        return true;
    }
    const int me = stm, other = stm ^ 1;
    if (g.time[me] < 0) return false;
    mytime = static_cast<int>(clamp(g.time[me], 0, INT_MAX));
    optime = g.time[other] < 0 ? mytime : static_cast<int>(clamp(g.time[other], 0, INT_MAX));
    inc = static_cast<int>(clamp(g.increment[me], 0, INT_MAX) / MS_PER_INCREMENT_UNIT);
    plan = clock_budget(static_cast<int>(clamp(g.movestogo, 0, INT_MAX)));
    return true;
}

// "go": a book move or a search under the limits given, then "bestmove".
void go(char* args) {
    const GoRequest g = read_go(args);
    TimeBudget plan{NO_TIME_LIMIT, 0};
    const bool timed = plan_time(g, plan) && !g.infinite;
    stop_requested = false;
    pondering = g.ponder;
    ponder_timed = g.ponder && timed;
    ponder_plan = plan;
    node_limit = static_cast<uint32_t>(clamp(g.nodes, 0, UINT32_MAX));
    const int maxtime = timed && !g.ponder ? plan.maxtime : NO_TIME_LIMIT;
    const int reserve = timed && !g.ponder ? plan.reserve : 0;
    const int depth = g.depth > 0 ? static_cast<int>(clamp(g.depth, 1, FULL_DEPTH)) : FULL_DEPTH;
    const bool restricted = g.searchmove_count > 0 && restrict_root(g.searchmoves, g.searchmove_count);
    if (g.searchmove_count > 0 && !restricted) message("searchmoves names no move of the position\n");

    const bool from_book = own_book && !restricted && !g.infinite && game_plies() < BOOK_PLIES && book_choice();
    int score = 0;
    if (!from_book) {
        // The root filter counts on from here before the search proper restarts the
        // count: from 0, the node limit cannot see the last search's nodes.
        nodes = 0;
        score = think(maxtime, reserve, depth);
        if (!best_move) answer(incheck(stm) ? "info depth 0 score mate 0\n" : "info depth 0 score cp 0\n");
    }
    hold_answer(g.infinite);
    // A ponder search stopped before "ponderhit" guessed the wrong move: its score
    // belongs to no position of the game. Nor does an analysis feed the history.
    if (!from_book && !g.infinite && !pondering) record_score(score, game_plies());
    print_bestmove(!from_book);
    if (restricted) refresh_root();
    pondering = false;
    node_limit = 0;
}

// The next command: a line kept from a search first, else one from the input;
// false at the end of input.
bool next_command() {
    if (kept_len == 0) {
        std::fflush(stdout);
        return read_line(line, UCI_LINE_SIZE);
    }
    const char* end = static_cast<const char*>(std::memchr(kept, '\n', kept_len));
    const int n = static_cast<int>(end - kept) + 1;
    std::memcpy(line, kept, n);
    line[n] = 0;
    std::memmove(kept, kept + n, kept_len - n);
    kept_len -= n;
    return true;
}

}  // namespace

bool uci_session() { return in_uci; }

void uci_loop() {
    in_uci = true;
    console_mode = 0;
    think_form = THINK_UCI;
    set_message_prefix("info string ");
    stop_hook = search_must_stop;
    identify();
    while (!quit_requested && next_command()) {
        char* p = line;
        const char* w = next_word(p);
        if (!w) continue;
        if (std::strcmp(w, "isready") == 0) {
            answer("readyok\n");
        } else if (std::strcmp(w, "position") == 0) {
            set_position(p);
        } else if (std::strcmp(w, "go") == 0) {
            go(p);
        } else if (std::strcmp(w, "ucinewgame") == 0) {
            new_game();
            std::snprintf(sound, sizeof sound, "startpos");
        } else if (std::strcmp(w, "setoption") == 0) {
            set_option(p);
        } else if (std::strcmp(w, "uci") == 0) {
            identify();
        } else if (std::strcmp(w, "quit") == 0) {
            return;
        } else if (std::strcmp(w, "stop") != 0 && std::strcmp(w, "ponderhit") != 0 &&
                   std::strcmp(w, "debug") != 0 && std::strcmp(w, "register") != 0) {
            message("unknown command: %s\n", w);
        }
    }
}
