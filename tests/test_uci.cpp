// The UCI front end through the real binary, as a UCI interface drives it: the
// handshake and options, positions with moves, every form of "go", input during
// a search, mate scores and the answers to bad input; and "corvane bench".
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// The node total of "corvane bench": a change of the search or the evaluation
// changes it, and the commit that does so says so.
constexpr unsigned long long BENCH_SIGNATURE = 3944540;

// "stop" and "ponderhit" are taken at the search's next look at the input, a few
// thousand nodes later: well within this, even sanitized on a busy machine.
constexpr int ANSWER_MS = 1000;

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The value after `key` in an info line, or -1.
long long info_value(const std::string& line, const std::string& key) {
    std::istringstream in(line);
    for (std::string w; in >> w;)
        if (w == key && in >> w) return std::atoll(w.c_str());
    return -1;
}

// The words after "score" in an info line: "cp 12", "mate -3 upperbound".
std::string info_score(const std::string& line) {
    size_t at = line.find(" score ");
    if (at == std::string::npos) return "";
    size_t end = line.find(" time ", at);
    return line.substr(at + 7, end - at - 7);
}

// An engine that has answered "uci"; every line it prints afterwards must be a
// UCI answer.
struct UciEngine : EngineProcess {
    std::vector<std::string> handshake;

    explicit UciEngine(const std::string& workdir = ENGINE_DIR) : EngineProcess(workdir) {
        send("uci");
        handshake = until("uciok");
    }
    ~UciEngine() {
        const std::string& all = transcript();
        const size_t from = all.find("id name");
        std::istringstream in(all.substr(from == std::string::npos ? 0 : from));
        for (std::string l; std::getline(in, l);) {
            bool uci = false;
            for (const char* p : {"id ", "option ", "uciok", "readyok", "bestmove ", "info "})
                uci = uci || starts_with(l, p);
            EXPECT_TRUE(uci) << "not a UCI line: " << l;
        }
    }

    // Lines up to and including the first that starts with prefix.
    std::vector<std::string> until(const std::string& prefix, int timeout_ms = 30000) {
        std::vector<std::string> out;
        const long long end = now_ms() + timeout_ms;
        for (std::string l; now_ms() < end && read_line(l, static_cast<int>(end - now_ms()));) {
            out.push_back(l);
            if (starts_with(l, prefix)) return out;
        }
        ADD_FAILURE() << "no " << prefix << " after: " << transcript();
        return out;
    }
    // Sends the lines and returns what the engine printed before "readyok".
    std::vector<std::string> talk(const std::vector<std::string>& lines) {
        for (const auto& l : lines) send(l);
        send("isready");
        auto out = until("readyok");
        if (!out.empty()) out.pop_back();
        return out;
    }
    // Sends a "go" line and returns its output up to and including "bestmove".
    std::vector<std::string> go(const std::string& line) {
        send(line);
        return until("bestmove");
    }
    // The bestmove of a depth-1 search over the named moves: the move itself when
    // the position has it.
    std::string probe(const std::string& move) { return go("go depth 1 searchmoves " + move).back(); }
};

// Only the info lines with a principal variation.
std::vector<std::string> pv_lines(const std::vector<std::string>& out) {
    std::vector<std::string> lines;
    for (const auto& l : out)
        if (starts_with(l, "info depth") && l.find(" pv ") != std::string::npos) lines.push_back(l);
    return lines;
}

TEST(Uci, HandshakeNamesTheEngineAndItsOptions) {
    UciEngine e;
    const std::vector<std::string> expected = {
        "id name Corvane 090704 QX",
        "id author the Corvane developers",
        "option name Hash type spin default 64 min 1 max 1024",  // engine/settings.ini
        "option name Eval Cache type spin default 4 min 1 max 1024",
        "option name OwnBook type check default true",
        "option name Ponder type check default false",
        "option name Clear Hash type button",
        "uciok",
    };
    auto& h = e.handshake;
    auto first = std::find(h.begin(), h.end(), expected[0]);
    EXPECT_EQ(std::vector<std::string>(first, h.end()), expected);
    EXPECT_EQ(e.talk({}), std::vector<std::string>{});
}

TEST(Uci, SetoptionAppliesGoodValuesAndKeepsTheOldOnBadOnes) {
    struct Case {
        std::string line, answer;
    };
    const std::string range = "info string Please choose value between 1 & 1024";
    const Case cases[] = {
        {"setoption name Hash value 32", ""},
        {"setoption name Hash value 0", range},
        {"setoption name hash value 2000", range},
        {"setoption name Hash value many", "info string bad value for Hash: many"},
        {"setoption name Hash", "info string bad value for Hash: (none)"},
        {"setoption name Eval Cache value 8", ""},
        {"setoption name eval cache value -1", range},
        {"setoption name OwnBook value maybe", "info string bad value for OwnBook: maybe"},
        {"setoption name Ponder value true", ""},
        {"setoption name Clear Hash", ""},
        {"setoption name Threads value 4", "info string unknown option: Threads"},
        {"setoption value 4", "info string setoption needs a name"},
    };
    UciEngine e;
    for (const Case& c : cases) {
        auto out = e.talk({c.line});
        EXPECT_EQ(out, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer})
            << c.line;
    }
    e.send("uci");
    auto options = e.until("uciok");
    EXPECT_NE(std::find(options.begin(), options.end(), "option name Hash type spin default 32 min 1 max 1024"),
              options.end());
    EXPECT_NE(std::find(options.begin(), options.end(), "option name Eval Cache type spin default 8 min 1 max 1024"),
              options.end());
}

TEST(Uci, TheBookSurvivesANewHashTableAndOwnBookTurnsItOff) {
    UciEngine e;
    e.talk({"setoption name Hash value 8", "setoption name Clear Hash", "position startpos moves e2e4"});
    auto out = e.go("go depth 5");
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(starts_with(out[0], "info string ( ")) << out[0];  // the candidate list
    EXPECT_TRUE(pv_lines(out).empty());                             // a book move: no search

    e.talk({"setoption name OwnBook value false"});
    EXPECT_FALSE(pv_lines(e.go("go depth 5")).empty());
}

TEST(Uci, ABadBookMoveIsAnInfoStringAndNoBoard) {
    char dir[] = "/tmp/corvane_uci_book_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string settings = std::string(dir) + "/settings.ini", book = std::string(dir) + "/obook.txt";
    std::ofstream(settings) << "hashsize=1\nehashsize=1\n";
    std::ofstream(book) << "e2e4 e7e5 a1a5\n";  // the rook cannot pass its pawn
    {
        UciEngine e(dir);
        EXPECT_EQ(e.talk({"ucinewgame"}), std::vector<std::string>{"info string Bad move in book: a1a5"});
    }
    unlink(settings.c_str());
    unlink(book.c_str());
    rmdir(dir);
}

TEST(Uci, PositionsWithMovesReachTheRightSquares) {
    struct Case {
        std::string position, probe;  // the probe move exists only if the moves were played right
    };
    const Case cases[] = {
        // Both king-side castlings: the rook stands on f1.
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 e8g8", "f1e1"},
        // Both queen-side castlings: the king stands on c1.
        {"startpos moves d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8", "c1b1"},
        // En passant takes the pawn off d5: the rook passes.
        {"fen 4k3/8/8/R2pP3/8/8/8/4K3 w - d6 0 1 moves e5d6 e8f7", "a5h5"},
        // Promotions to a queen and to a knight.
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8q h7g6", "a8h8"},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n h7g6", "a8b6"},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8R h7g6", "a8a2"},
        // No moves at all, and "moves" with none after it.
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8b"},
        {"startpos moves", "g1f3"},
    };
    UciEngine e;
    for (const Case& c : cases) {
        EXPECT_EQ(e.talk({"position " + c.position}), std::vector<std::string>{}) << c.position;
        EXPECT_EQ(e.probe(c.probe), "bestmove " + c.probe) << c.position;
    }
}

TEST(Uci, BadPositionsSayWhyAndKeepTheLastSoundOne) {
    struct Case {
        std::string position;
        std::vector<std::string> answer;
    };
    const Case cases[] = {
        {"fen xxx", {"info string error in fen: bad character 'x'", "info string bad FEN: xxx"}},
        {"fen 8/8/8/8/8/8/8/8 w - -",
         {"info string error in fen: each side needs exactly one king", "info string bad FEN: 8/8/8/8/8/8/8/8 w - -"}},
        {"fen 4k3/8/8/8/8/8/8/4RK2 w - -",
         {"info string error in fen: the side not to move is in check", "info string bad FEN: 4k3/8/8/8/8/8/8/4RK2 w - -"}},
        {"startpos moves e2e5", {"info string illegal move in position command: e2e5"}},
        // The king may not walk into the queen's diagonal: nothing of the line stays.
        {"startpos moves e2e4 f7f6 d1h5 e8f7", {"info string illegal move in position command: e8f7"}},
        {"startpos moves e2e4 xyz", {"info string illegal move in position command: xyz"}},
        {"startpos moves e2e4 0000", {"info string illegal move in position command: 0000"}},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8", {"info string illegal move in position command: a7a8"}},
        {"banana", {"info string position needs startpos or fen: banana"}},
    };
    UciEngine e;
    const std::string sound = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 e8g8";
    e.talk({sound});
    for (const Case& c : cases) {
        EXPECT_EQ(e.talk({"position " + c.position}), c.answer) << c.position;
        EXPECT_EQ(e.probe("f1e1"), "bestmove f1e1") << c.position;
    }
    // A sound position after the bad ones replaces the fallback.
    e.talk({"position startpos moves e2e4"});
    EXPECT_EQ(e.probe("e7e5"), "bestmove e7e5");
}

TEST(Uci, TheWholeLineCountsForRepetitionAndTheFiftyMoveClock) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false"});
    // Knights out and back twice: g1f3 makes the third occurrence, a draw at the root.
    e.talk({"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"});
    auto lines = pv_lines(e.go("go depth 4 searchmoves g1f3"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(info_score(lines.back()), "cp 0");
    e.talk({"position startpos"});
    lines = pv_lines(e.go("go depth 4 searchmoves g1f3"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(info_score(lines.back()), "cp 0");

    // A queen up is a draw once the clock of the FEN has run out.
    e.talk({"position fen 7k/8/8/8/8/8/8/KQ6 w - - 0 1"});
    lines = pv_lines(e.go("go depth 4"));
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(info_value(lines.back(), "cp"), 500);
    e.talk({"position fen 7k/8/8/8/8/8/8/KQ6 w - - 120 1"});
    lines = pv_lines(e.go("go depth 4"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(info_score(lines.back()), "cp 0");
}

TEST(Uci, MateScoresCountMovesAndNoLegalMoveGivesNullMove) {
    struct Case {
        std::string fen, score, bestmove;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "mate 1", "bestmove a1a8"},
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "mate 2", "bestmove c6c7"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "mate -1", "bestmove a8b8"},
    };
    UciEngine e;
    e.talk({"setoption name OwnBook value false"});
    for (const Case& c : cases) {
        e.talk({"position fen " + c.fen});
        auto out = e.go("go depth 6");
        auto lines = pv_lines(out);
        ASSERT_FALSE(lines.empty()) << c.fen;
        EXPECT_EQ(info_score(lines.back()), c.score) << c.fen;
        EXPECT_EQ(out.back().substr(0, c.bestmove.size()), c.bestmove) << c.fen;
    }
    // Checkmated and stalemated: nothing to search.
    e.talk({"position fen 6k1/5ppp/8/8/8/8/5PPP/r5K1 w - - 0 1"});
    EXPECT_EQ(e.go("go depth 5"), (std::vector<std::string>{"info depth 0 score mate 0", "bestmove 0000"}));
    e.talk({"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"});
    EXPECT_EQ(e.go("go wtime 1000 btime 1000"), (std::vector<std::string>{"info depth 0 score cp 0", "bestmove 0000"}));
}

TEST(Uci, InfoLinesCarryEveryField) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false", "position startpos moves e2e4"});
    auto out = e.go("go depth 6");
    auto lines = pv_lines(out);
    ASSERT_FALSE(lines.empty());
    int depth = 0;
    for (const auto& l : lines) {
        for (const char* key : {"depth", "seldepth", "time", "nodes", "nps", "hashfull"})
            EXPECT_GE(info_value(l, key), 0) << key << ": " << l;
        EXPECT_GE(info_value(l, "depth"), depth);
        depth = static_cast<int>(info_value(l, "depth"));
        // Coordinates only: every pv word is a move like e7e5 or a7a8q.
        std::istringstream in(l.substr(l.find(" pv ") + 4));
        for (std::string m; in >> m;) EXPECT_TRUE(m.size() == 4 || m.size() == 5) << l;
    }
    EXPECT_EQ(depth, 6);
    // The move sent is the head of the last line.
    std::istringstream last(lines.back().substr(lines.back().find(" pv ") + 4));
    std::string head;
    last >> head;
    EXPECT_TRUE(starts_with(out.back(), "bestmove " + head)) << out.back();
}

TEST(Uci, EveryGoFormEndsInBestmove) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false", "position startpos moves d2d4 d7d5"});
    // Depth: the last line is at that depth.
    auto lines = pv_lines(e.go("go depth 7"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(info_value(lines.back(), "depth"), 7);
    EXPECT_GT(info_value(lines.back(), "nodes"), 5000);
    // Nodes, after a search of more than the limit: a search again, and nothing past
    // the limit and one look at the input.
    lines = pv_lines(e.go("go nodes 5000"));
    EXPECT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_LE(info_value(l, "nodes"), 5000 + 2048) << l;
    // Movetime: the time less the margin; a search cut short names a move to ponder on.
    long long start = EngineProcess::now_ms();
    const std::string bestmove = e.go("go movetime 300").back();
    EXPECT_GE(EngineProcess::now_ms() - start, 200);
    EXPECT_TRUE(starts_with(bestmove, "bestmove ")) << bestmove;
    EXPECT_NE(bestmove.find(" ponder "), std::string::npos) << bestmove;
    // Clocks, increments and moves to go, for white and for black.
    for (const char* go : {"go wtime 2000 btime 2000 winc 100 binc 100", "go wtime 3000 btime 1000 movestogo 20",
                           "go btime 500 wtime 1000"}) {
        start = EngineProcess::now_ms();
        EXPECT_TRUE(starts_with(e.go(go).back(), "bestmove ")) << go;
        EXPECT_LT(EngineProcess::now_ms() - start, 2000) << go;
    }
    e.talk({"position startpos moves d2d4"});
    EXPECT_TRUE(starts_with(e.go("go wtime 9000 btime 1500").back(), "bestmove "));
    // Searchmoves with other limits after the moves.
    EXPECT_EQ(e.go("go searchmoves a7a6 h7h5 depth 4").back().substr(0, 13), "bestmove h7h5");
    EXPECT_EQ(e.go("go depth 3 searchmoves a7a6").back().substr(0, 13), "bestmove a7a6");
}

TEST(Uci, IsreadyDuringASearchIsAnsweredAndTheSearchGoesOn) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false", "position startpos"});
    e.send("go infinite");
    e.until("info depth");
    std::vector<long long> delays;
    for (int i = 0; i < 5; i++) {
        usleep(100000);
        const long long sent = EngineProcess::now_ms();
        e.send("isready");
        auto out = e.until("readyok");
        delays.push_back(EngineProcess::now_ms() - sent);
        for (const auto& l : out) EXPECT_FALSE(starts_with(l, "bestmove")) << l;
    }
    std::sort(delays.begin(), delays.end());
    EXPECT_LT(delays[2], 50);  // the median: one slow answer on a busy machine is no fault
    const long long sent = EngineProcess::now_ms();
    e.send("stop");
    EXPECT_TRUE(starts_with(e.until("bestmove").back(), "bestmove "));
    EXPECT_LT(EngineProcess::now_ms() - sent, ANSWER_MS);
    EXPECT_EQ(e.talk({}), std::vector<std::string>{});  // nothing left over
}

TEST(Uci, InfiniteAndPonderHoldTheAnswerUntilStopOrPonderhit) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false"});
    // A mate in one ends the search at once, but "infinite" waits for "stop".
    e.talk({"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"});
    e.send("go infinite");
    auto out = e.talk({});
    for (const auto& l : out) EXPECT_FALSE(starts_with(l, "bestmove")) << l;
    EXPECT_EQ(e.go("stop").back(), "bestmove a1a8");

    // Pondering, then the expected move: the clock runs from "ponderhit".
    e.talk({"position startpos moves e2e4 e7e5"});
    e.send("go ponder wtime 2000 btime 2000");
    e.until("info depth");
    usleep(200000);
    for (const auto& l : e.talk({})) EXPECT_FALSE(starts_with(l, "bestmove")) << l;
    const long long hit = EngineProcess::now_ms();
    EXPECT_TRUE(starts_with(e.go("ponderhit").back(), "bestmove "));
    EXPECT_LT(EngineProcess::now_ms() - hit, ANSWER_MS);

    // Pondering, then another move: "stop" and a bestmove that is not played.
    e.send("go ponder wtime 2000 btime 2000");
    e.until("info depth");
    EXPECT_TRUE(starts_with(e.go("stop").back(), "bestmove "));
    // Lines other than isready, stop, ponderhit and quit wait for the answer.
    e.send("go infinite");
    e.until("info depth");
    e.talk({"position startpos moves e2e4", "go depth 3"});
    out = e.go("stop");
    EXPECT_TRUE(starts_with(out.back(), "bestmove "));
    EXPECT_TRUE(starts_with(e.until("bestmove").back(), "bestmove ")) << "the kept go";
}

TEST(Uci, QuitDuringASearchEndsWithABestmoveAndStatusZero) {
    UciEngine e;
    e.talk({"position startpos"});
    e.send("go infinite");
    e.send("quit");
    EXPECT_TRUE(starts_with(e.until("bestmove").back(), "bestmove "));
    EXPECT_EQ(e.wait_exit(5000), 0);
}

TEST(Uci, UcinewgameMakesSearchesRepeatable) {
    UciEngine e;
    e.talk({"setoption name OwnBook value false"});
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        e.talk({"ucinewgame", "position startpos moves e2e4 c7c5"});
        for (const auto& l : pv_lines(e.go("go depth 7")))
            run.push_back(info_score(l) + " nodes " + std::to_string(info_value(l, "nodes")) + l.substr(l.find(" pv ")));
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

// The thinking lines of xboard and the info lines of UCI for the same search: the
// same depths, scores, node counts and lines. The game is out of the book, so
// both protocols search.
TEST(Uci, BothProtocolsSearchTheSameTree) {
    const std::vector<std::string> moves = {"h2h4", "h7h5", "a2a4", "a7a5", "g1f3"};
    std::vector<std::string> xboard_lines, uci_lines;
    {
        EngineProcess x;
        x.send("xboard");
        x.send("new");
        x.send("force");
        for (const auto& m : moves) x.send(m);
        x.send("sd 7");
        x.send("go");
        for (std::string l; x.read_line(l, 30000) && !starts_with(l, "move ");) {
            std::istringstream in(l);
            int depth, score, centis, nodes;
            if (!(in >> depth >> score >> centis >> nodes)) continue;
            std::string pv, w;
            while (in >> w) pv += " " + w;
            if (pv.find("---") != std::string::npos || pv.find("+++") != std::string::npos) continue;
            xboard_lines.push_back(std::to_string(depth) + " " + std::to_string(score) + " " + std::to_string(nodes));
        }
    }
    {
        UciEngine u;
        std::string position = "position startpos moves";
        for (const auto& m : moves) position += " " + m;
        u.talk({"ucinewgame", position});
        for (const auto& l : pv_lines(u.go("go depth 7"))) {
            if (l.find("bound") != std::string::npos) continue;
            uci_lines.push_back(std::to_string(info_value(l, "depth")) + " " + std::to_string(info_value(l, "cp")) +
                                " " + std::to_string(info_value(l, "nodes")));
        }
    }
    EXPECT_FALSE(xboard_lines.empty());
    EXPECT_EQ(uci_lines, xboard_lines);
}

TEST(Uci, XboardSessionsStayAsTheyWere) {
    // "uci" after another command is no switch: xboard's unknown-command line.
    std::string out = run_engine("xboard\nuci\nquit\n");
    EXPECT_NE(out.find("Error (unknown command): uci"), std::string::npos) << out;
    EXPECT_EQ(out.find("id name"), std::string::npos) << out;
}

// "corvane bench" from a folder without settings or book: a line per position,
// the total last, and the same total every time.
TEST(Bench, RunsAnywhereAndPrintsTheSignature) {
    char dir[] = "/tmp/corvane_bench_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    EngineProcess e(dir, {"bench"});
    e.close_input();
    std::vector<std::string> lines;
    for (std::string l; e.read_line(l, 120000);) lines.push_back(l);
    EXPECT_EQ(e.wait_exit(5000), 0);
    rmdir(dir);
    ASSERT_EQ(lines.size(), 13u) << e.transcript();
    unsigned long long sum = 0;
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        int index, depth;
        unsigned long long n;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d depth %d %llu nodes", &index, &depth, &n), 3) << lines[i];
        EXPECT_EQ(index, static_cast<int>(i) + 1);
        sum += n;
    }
    unsigned long long total = 0, nps = 0;
    char tail[8] = {0};
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "%llu nodes %llu %3s", &total, &nps, tail), 3) << lines.back();
    EXPECT_STREQ(tail, "nps");
    EXPECT_EQ(sum, total);
    EXPECT_EQ(total, BENCH_SIGNATURE);
    EXPECT_GT(nps, 0u);
}

TEST(Bench, OtherWordsAreEchoedAsBefore) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"benchx"}, {"bench", "x"}, {"x", "bench"}}) {
        EngineProcess e(ENGINE_DIR, args);
        std::string first;
        ASSERT_TRUE(e.read_line(first));
        EXPECT_EQ(first, args.back());
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

}  // namespace
