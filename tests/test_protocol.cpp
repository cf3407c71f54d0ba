// The command loop through the real binary: protocol answers, error lines, odd
// input, set-up errors, displays, take-backs and perft counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_process.h"
#include "platform/platform.h"

namespace {

// GCC and Clang both name an AddressSanitizer build this way.
#ifdef __SANITIZE_ADDRESS__
constexpr bool under_sanitizer = true;
#else
constexpr bool under_sanitizer = false;
#endif

const char* const feature_line =
    "feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 "
    "myname=\"Corvane 090704 QX\" done=1";

// Sends the lines, then a ping, and returns what the engine printed before the pong.
std::vector<std::string> talk(EngineProcess& e, const std::vector<std::string>& lines) {
    static int serial = 1000;
    const std::string pong = "pong " + std::to_string(++serial);
    for (const auto& l : lines) e.send(l);
    e.send("ping " + std::to_string(serial));
    std::vector<std::string> out;
    for (std::string line; e.read_line(line);) {
        if (line == pong) return out;
        out.push_back(line);
    }
    ADD_FAILURE() << "no " << pong << " after: " << e.transcript();
    return out;
}

// The one line a command prints (in xboard mode, where moves print nothing).
std::string answer(EngineProcess& e, const std::string& line) {
    auto out = talk(e, {line});
    EXPECT_EQ(out.size(), 1u) << line;
    return out.empty() ? "" : out.back();
}

// The count that "perft <depth>" prints, without its time.
std::string perft_count(EngineProcess& e, int depth) {
    std::string out = answer(e, "perft " + std::to_string(depth));
    return out.substr(0, out.find(' '));
}

// An engine in xboard mode whose start-up output has been read.
struct XboardEngine : EngineProcess {
    XboardEngine() { talk(*this, {"xboard"}); }
};

TEST(Protocol, FeatureLineAndPongArriveFlushed) {
    XboardEngine e;
    e.send("protover 2");
    EXPECT_EQ(e.wait_for("feature"), feature_line);
    e.send("ping");  // no number: no answer
    e.send("ping 7");
    std::string line;
    ASSERT_TRUE(e.read_line(line));
    EXPECT_EQ(line, "pong 7");
}

TEST(Protocol, ErrorLinesNameTheFirstWord) {
    struct Case {
        std::string line, expected;
    };
    const Case cases[] = {
        {"usermove e2e4", "Error (unknown command): usermove"},
        {"hello", "Error (unknown command): hello"},
        {"rejected setboard", "Error (unknown command): rejected"},
        {"e2e5", "Error (illegal move): e2e5"},
        {"bad", "Error (illegal move): bad"},
        {"e2", "Error (illegal move): e2"},
        {"e7e5", "Error (illegal move): e7e5"},
    };
    XboardEngine e;
    for (const auto& c : cases) EXPECT_EQ(answer(e, c.line), c.expected);

    talk(e, {"setboard 4r1k1/8/8/8/8/8/4B3/4K3 w - -"});
    EXPECT_EQ(answer(e, "e2d3"), "Error (illegal move): e2d3 King in check!");
    EXPECT_EQ(answer(e, "e1e2"), "Error (illegal move): e1e2");
    EXPECT_EQ(talk(e, {"e1d2"}).size(), 0u);  // a legal king move is taken silently
}

TEST(Protocol, ErrorLinesAreFlushedAtOnce) {
    XboardEngine e;
    e.send("e2e5");
    EXPECT_EQ(e.wait_for("Error"), "Error (illegal move): e2e5");
}

TEST(Protocol, BlankAndOddLinesDoNothing) {
    XboardEngine e;
    const std::vector<std::string> quiet = {
        "", "   ", "\t", " \t ", "\r",
        // Commands whose numbers are missing or extreme.
        "ping x", "perft", "perft x", "hashsize", "ehashsize", "runsuite", "runsuite abc",
        "runsuite abc 10", "time", "otim", "time 99999999999999999999", "otim -99999999999",
        "st", "st 99999999999", "sd", "sd -5", "sd 100000", "level", "level -3 x y",
        "level 40 0:30 5", "level 99999999999 1 99999999999",
        // Ignored commands.
        "exit", ".", "post", "nopost", "computer", "random", "accepted setboard",
        "name someone", "hard", "easy", "force", "?", "result 1-0 {x}",
    };
    EXPECT_EQ(talk(e, quiet), std::vector<std::string>{});
    EXPECT_EQ(answer(e, "ping 5\r"), "pong 5");
    EXPECT_EQ(perft_count(e, 2), "400");
}

TEST(Protocol, LongAndStrangeLinesAreSplitNotOverrun) {
    XboardEngine e;
    auto out = talk(e, {std::string(300, 'a')});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "Error (illegal move): " + std::string(255, 'a'));
    EXPECT_EQ(out[1], "Error (illegal move): " + std::string(45, 'a'));

    // A word that fills the whole buffer, a long set-up line, bytes of every value.
    std::string bytes;
    for (int i = 1; i < 256; i++)
        if (i != '\n') bytes += static_cast<char>(i);
    talk(e, {std::string(255, 'x'), "setboard " + std::string(2000, '/'),
                 "runsuite " + std::string(600, 'n') + " 1 1", bytes, bytes + bytes,
                 std::string(1, '\0') + "quit", "perft -" + std::string(500, '9')});
    EXPECT_EQ(answer(e, "hash"), answer(e, "hash"));  // still alive and answering
    e.send_raw(std::string("ping 9"));  // last line without its newline
    e.close_input();
    EXPECT_EQ(e.wait_for("pong"), "pong 9");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Protocol, EndOfInputAndQuitEndWithStatusZero) {
    for (const char* input : {"", "xboard\n", "quit\n", "q\nping 1\n", "new\nd\n"}) {
        int status = -1;
        std::string out = run_engine(input, &status);
        EXPECT_EQ(status, 0) << input;
        EXPECT_EQ(out.find("pong"), std::string::npos) << input;
    }
}

TEST(Protocol, UndoAndRemoveNeedEnoughHalfMoves) {
    XboardEngine e;
    EXPECT_EQ(talk(e, {"new", "force", "undo", "remove"}).size(), 0u);
    const std::string start = answer(e, "hash");
    talk(e, {"e2e4"});
    const std::string after_e4 = answer(e, "hash");
    EXPECT_NE(after_e4, start);
    EXPECT_EQ(talk(e, {"remove"}).size(), 0u);  // only one half-move: nothing
    EXPECT_EQ(answer(e, "hash"), after_e4);
    talk(e, {"undo"});
    EXPECT_EQ(answer(e, "hash"), start);
    talk(e, {"undo"});  // empty record again: nothing
    EXPECT_EQ(answer(e, "hash"), start);

    talk(e, {"e2e4", "c7c5"});
    const std::string after_c5 = answer(e, "hash");
    talk(e, {"g1f3", "d7d6", "remove"});
    EXPECT_EQ(answer(e, "hash"), after_c5);
    talk(e, {"remove"});
    EXPECT_EQ(answer(e, "hash"), start);
    EXPECT_EQ(perft_count(e, 1), "20");  // the root list belongs to the position again
}

TEST(Protocol, BadSetupKeepsThePreviousPosition) {
    const char* const bad_fens[] = {
        "",
        "8/8/8/8/8/8/8/8 w - -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq i3",
        "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "QQQQQQQQ/QQQQQQQQ/k7/8/8/8/8/K7 w - -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w KQkq -",
        "kk6/8/8/8/8/8/8/K7 w - -",
        // The side not to move is in check: by the king, a rook, a knight, a pawn, a bishop.
        "8/8/8/3kK3/8/8/8/8 w - -",
        "4k3/8/8/8/8/8/8/4R1K1 w - -",
        "4k3/8/3N4/8/8/8/8/4K3 w - -",
        "4k3/8/8/8/8/8/3p4/4K3 b - -",
        "4k3/8/8/b7/8/8/8/4K3 b - -",
    };
    XboardEngine e;
    talk(e, {"setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                 "e1g1"});
    const std::string hash = answer(e, "hash");
    const std::string count = perft_count(e, 2);
    auto board = talk(e, {"d"});
    for (const char* fen : bad_fens) {
        auto out = talk(e, {std::string("setboard ") + fen, "hash"});
        std::string all;
        for (const auto& l : out) all += l + "\n";
        EXPECT_NE(all.find("error in fen"), std::string::npos) << fen << "\n" << all;
        ASSERT_FALSE(out.empty());
        const std::string& last = out.back();
        EXPECT_EQ(last.substr(last.size() - std::min(last.size(), hash.size())), hash) << fen;
    }
    EXPECT_EQ(talk(e, {"d"}), board);
    EXPECT_EQ(perft_count(e, 2), count);
    talk(e, {"undo"});  // the game record survived too
    EXPECT_EQ(perft_count(e, 1), "48");

    // Near misses are positions: the side to move in check, a blocked line, a pawn
    // that attacks the other way.
    for (const char* fen : {"4k3/8/8/8/8/8/8/4R1K1 b - -", "4k3/4p3/8/8/8/8/8/4R1K1 w - -",
                            "4k3/8/8/8/8/8/3P4/4K3 b - -", "8/8/8/3k4/8/3K4/8/8 w - -"}) {
        auto out = talk(e, {std::string("setboard ") + fen, "d"});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().rfind(fen, 0), 0u) << fen << "\n" << out.back();
    }
}

TEST(Protocol, SetupReadsTheHalfMoveClock) {
    struct Case {
        std::string fields, clock;
    };
    const Case cases[] = {{"", "00"}, {" 37 80", "37"}, {" 7", "07"}, {" -5 1", "00"}, {" x 1", "00"}};
    XboardEngine e;
    for (const auto& c : cases) {
        auto out = talk(e, {"setboard 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -" + c.fields, "d"});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - " + c.clock + " NULL") << c.fields;
    }
}

TEST(Protocol, BoardDisplay) {
    const std::vector<std::string> start = {
        std::string(27, ' '),
        "8   r  n  b  q  k  b  n  r  ",
        "7   #  #  #  #  #  #  #  #  ",
        "6   .  .  .  .  .  .  .  .  ",
        "5   .  .  .  .  .  .  .  .  ",
        "4   .  .  .  .  .  .  .  .  ",
        "3   .  .  .  .  .  .  .  .  ",
        "2   o  o  o  o  o  o  o  o  ",
        "1   R  N  B  Q  K  B  N  R  ",
        std::string(27, ' '),
        "    a  b  c  d  e  f  g  h",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 00 NULL",
    };
    XboardEngine e;
    // Set up rather than "new", so that no book entry adds a stored move.
    EXPECT_EQ(talk(e, {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "d"}),
              start);
    auto out = talk(e, {"e2e4", "d"});
    ASSERT_EQ(out.size(), start.size());
    EXPECT_EQ(out[5], "4   .  .  .  .  o  .  .  .  ");
    EXPECT_EQ(out[7], "2   o  o  o  o  .  o  o  o  ");
    EXPECT_EQ(out.back(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 00 e2e4");

    // In console mode every accepted move and "new" show the board.
    EngineProcess c;
    talk(c, {});
    EXPECT_EQ(talk(c, {"e2e4"}).size(), start.size());
    EXPECT_EQ(talk(c, {"e2e5"}).size(), 1u);
    auto bench = talk(c, {"bench"});
    ASSERT_EQ(bench.size(), start.size());
    EXPECT_EQ(bench.back(), "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 00 NULL");
}

TEST(Protocol, MoveListAndHistoryDisplays) {
    XboardEngine e;
    auto list = talk(e, {"list"});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].find("1."), std::string::npos);
    EXPECT_NE(list[0].find("\t20."), std::string::npos);
    EXPECT_EQ(list[0].find("21."), std::string::npos);
    for (const char* move : {"e4=", "Nf3=", "a3=", "Nc3="})
        EXPECT_NE(list[0].find(move), std::string::npos) << move;
    EXPECT_EQ(perft_count(e, 1), "20");  // the list is reordered, not changed

    auto hist = talk(e, {"hist"});
    std::vector<std::string> zeros(8, "0\t0\t0\t0\t0\t0\t0\t0\t");
    EXPECT_EQ(hist, zeros);
}

TEST(Protocol, HashSizeCommands) {
    XboardEngine e;
    const std::string range = "Please choose value between 1 & 1024";
    for (const char* line : {"hashsize 2000", "hashsize 0", "hashsize -1", "ehashsize 1025",
                             "hashsize 4294967297", "ehashsize -4294967295"})
        EXPECT_EQ(answer(e, line), range) << line;
    EXPECT_EQ(talk(e, {"hashsize 1", "ehashsize 2", "tally"}), std::vector<std::string>{"0"});
    EXPECT_EQ(perft_count(e, 3), "8902");
}

TEST(Protocol, SideChangeDropsTheEnPassantSquare) {
    XboardEngine e;
    talk(e, {"setboard 4k3/8/8/8/3p4/8/3PP3/4K3 w - -", "e2e4"});
    auto board = talk(e, {"d"});
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.back(), "4k3/8/8/8/3pP3/8/3P4/4K3 b - e3 00 e2e4");
    talk(e, {"white"});
    board = talk(e, {"d"});
    // The side change starts a new game record: no move stands in it.
    EXPECT_EQ(board.back(), "4k3/8/8/8/3pP3/8/3P4/4K3 w - - 00 NULL");
    EXPECT_EQ(answer(e, "d2e3"), "Error (illegal move): d2e3");
    talk(e, {"black"});
    EXPECT_EQ(answer(e, "d4e3"), "Error (illegal move): d4e3");  // the chance has passed
    EXPECT_EQ(perft_count(e, 1), "6");
}

// The first four fields of the FEN line that "d" ends with.
std::string shown_fen(EngineProcess& e) {
    auto board = talk(e, {"d"});
    if (board.empty()) return "";
    std::string fen = board.back();
    size_t end = 0;
    for (int field = 0; field < 4 && end != std::string::npos; field++) end = fen.find(' ', end + 1);
    return fen.substr(0, end);
}

// Command sequences that mix side changes, take-backs, moves and set-ups. Each must
// leave a position whose perft equals that of its FEN set up afresh: a board, piece
// lists, counts, key or root list out of step shows as a different count, a piece
// missing from the lists as missing moves. A build with the position checker aborts
// on the first command that breaks an invariant, so the ping is never answered.
// A side change starts a new game record; a take-back never crosses it.
TEST(Protocol, SideChangesAndTakeBacksKeepThePositionWhole) {
    struct Row {
        std::vector<std::string> commands;
        std::string fen;  // expected, or "" when the engine's own move decides it
        std::string line; // an error line the sequence must print, or ""
    };
    // "white" and "black" hand the engine a side; a "force" after them keeps it from moving.
    const Row rows[] = {
        {{"new", "force", "e2e4", "white", "force", "undo", "g7g6"},
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "Error (illegal move): g7g6"},
        {{"new", "force", "e2e4", "e7e5", "black", "force", "remove", "g8f6", "g1f3", "undo", "undo", "undo"},
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", ""},
        {{"new", "force", "d2d4", "white", "white", "black", "force", "undo", "d7d5", "remove"},
         "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -", ""},
        {{"force", "setboard 4k3/8/8/8/3p4/8/3PP3/4K3 w - -", "e2e4", "white", "black", "force", "d4e3", "undo"},
         "4k3/8/8/8/3pP3/8/3P4/4K3 b - -", "Error (illegal move): d4e3"},
        {{"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "white", "force", "undo", "g1g2", "black",
          "force", "e8c8", "undo", "undo"},
         "r3k2r/8/8/8/8/8/8/R4RK1 w kq -", ""},
        {{"setboard 4k3/P7/8/8/8/8/7p/4K3 w - -", "a7a8b", "black", "force", "h2h1q", "white", "force",
          "remove", "a7a8n", "white", "force", "undo", "remove"},
         "N3k3/8/8/8/8/8/7p/4K3 w - -", ""},
        {{"new", "force", "e2e4", "white", "new", "force", "e2e4", "e7e5", "remove", "undo"},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ""},
        {{"new", "force", "g1f3", "black", "white", "force", "g2g3",
          "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "undo", "e1g1",
          "black", "white", "force", "undo"},
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R4RK1 w kq -", ""},
        // The side to move could take the king: refused, and the game record stays.
        {{"setboard 4k3/8/8/8/8/8/8/4K2R w K -", "h1h8", "white", "undo"}, "4k3/8/8/8/8/8/8/4K2R w K -",
         "Error (the side not to move is in check): white"},
        {{"setboard 3k4/8/8/8/8/8/8/R3K3 w Q -", "a1a8", "white", "d8e7", "black", "force", "undo", "e7e6"},
         "R7/8/4k3/8/8/8/8/4K3 w - -", "Error (the side not to move is in check): white"},
        {{"setboard 4k3/8/8/8/8/8/4P3/4K3 w - -", "sd 2", "go", "force", "white", "force", "undo", "remove"},
         "", ""},
    };
    XboardEngine e;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.commands.front() + " ... " + r.commands.back());
        auto out = talk(e, r.commands);
        if (!r.line.empty()) {
            EXPECT_NE(std::find(out.begin(), out.end(), r.line), out.end()) << r.line;
        }
        const std::string fen = shown_fen(e);
        if (!r.fen.empty()) {
            EXPECT_EQ(fen, r.fen);
        }
        const std::string count = perft_count(e, 3);
        talk(e, {"setboard " + fen});
        EXPECT_EQ(perft_count(e, 3), count) << fen;
    }
}

// Every refused suite name is named in the answer, however long it is.
TEST(Protocol, RefusedSuiteNamesAreNamed) {
    XboardEngine e;
    for (size_t n : {51, 63, 64, 100, 200}) {
        const std::string name(n, 'n');
        EXPECT_EQ(answer(e, "runsuite " + name + " 1 1"), "Bad suite name: " + name) << n;
    }
    EXPECT_EQ(answer(e, "runsuite a/b 1 1"), "Bad suite name: a/b");
}

TEST(Protocol, FullGameRecordRefusesMoves) {
    XboardEngine e;
    const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string moves = "force\n";
    for (int i = 0; i < 8192; i++) moves += std::string(shuffle[i % 4]) + "\n";
    e.send_raw(moves);
    EXPECT_EQ(answer(e, "g1f3"), "Error (game record full): g1f3");
    EXPECT_EQ(answer(e, "e2e5"), "Error (illegal move): e2e5");
    EXPECT_EQ(answer(e, "go"), "telluser Game record full: the engine stops moving");
    talk(e, {"undo", "f6g8"});
    EXPECT_EQ(perft_count(e, 1), "20");
}

// The reader and the input test on a pipe put in place of standard input. The
// reader's end of input is final, so this runs the pipe to its end once.
TEST(InputReader, SplitsLongLinesAndSeesHeldBytesAndEnd) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    int saved = dup(0);
    dup2(p[0], 0);
    close(p[0]);
    auto put = [&](const std::string& s) {
        ASSERT_EQ(write(p[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };
    char buf[LINE_BUFFER_SIZE];

    EXPECT_EQ(input_pending(), 0u);
    put("x\n");
    EXPECT_NE(input_pending(), 0u);
    ASSERT_TRUE(read_line(buf, sizeof buf));
    EXPECT_STREQ(buf, "x\n");
    EXPECT_EQ(input_pending(), 0u);

    put("abc\n" + std::string(300, 'y') + "\ntail");
    ASSERT_TRUE(read_line(buf, sizeof buf));
    EXPECT_STREQ(buf, "abc\n");
    EXPECT_NE(input_pending(), 0u);  // the rest sits in the reader, not in the pipe
    ASSERT_TRUE(read_line(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), std::string(255, 'y'));
    ASSERT_TRUE(read_line(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), std::string(45, 'y') + "\n");
    EXPECT_NE(input_pending(), 0u);
    EXPECT_EQ(read_char(), 't');

    close(p[1]);
    ASSERT_TRUE(read_line(buf, sizeof buf));  // a last line without its newline
    EXPECT_STREQ(buf, "ail");
    EXPECT_NE(input_pending(), 0u);  // the end of input counts as waiting input
    EXPECT_FALSE(read_line(buf, sizeof buf));
    EXPECT_EQ(read_char(), -1);
    EXPECT_NE(input_pending(), 0u);
    dup2(saved, 0);
    close(saved);
}

// Perft through "setboard" and "perft" for every position of the data file, at
// every depth whose count stays below a cap that keeps each position quick.
struct PerftCase {
    std::string fen;
    std::vector<std::pair<int, long long>> counts;
};

std::vector<PerftCase> perft_cases() {
    std::vector<PerftCase> cases;
    std::ifstream in(TEST_DATA_DIR "/perft.epd");
    for (std::string line; std::getline(in, line);) {
        size_t semi = line.find(';');
        if (line.empty() || semi == std::string::npos) continue;
        PerftCase c;
        c.fen = line.substr(0, line.find_last_not_of(' ', semi - 1) + 1);
        for (size_t p = semi; p != std::string::npos; p = line.find(';', p + 1)) {
            int depth;
            long long count;
            if (std::sscanf(line.c_str() + p, ";D%d %lld", &depth, &count) == 2)
                c.counts.push_back({depth, count});
        }
        cases.push_back(c);
    }
    return cases;
}

void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.fen; }

class PerftTable : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, CountsMatch) {
    const long long cap = under_sanitizer ? 2000000 : 5000000;
    const PerftCase& c = GetParam();
    XboardEngine e;
    talk(e, {"setboard " + c.fen});
    for (const auto& [depth, count] : c.counts) {
        if (count > cap) break;
        EXPECT_EQ(perft_count(e, depth), std::to_string(count)) << c.fen << " depth " << depth;
    }
}

INSTANTIATE_TEST_SUITE_P(DataFile, PerftTable, ::testing::ValuesIn(perft_cases()),
                         [](const ::testing::TestParamInfo<PerftCase>& info) {
                             return "Line" + std::to_string(info.index + 1);
                         });

}  // namespace
