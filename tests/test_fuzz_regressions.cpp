// Command streams that once broke the engine, or that the fuzzer keeps close to
// breaking it, replayed through pipes. In the sanitizer build with CORVANE_CHECK the
// position checker runs after every move and command, so a stream that leaves the
// state out of step aborts there; in every build each stream must end with status 0,
// no sanitizer or checker report, and, where the input is whole, an answer to a ping.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "engine_process.h"

using namespace std::string_literals;

namespace {

struct Stream {
    const char* name;
    std::string input;
    bool answers;  // a ping appended to the input must be answered
};

const Stream streams[] = {
    // A side change after moves, then take-backs: the record describes the other side.
    {"promotion, side change, undo", "xboard\nsetboard 8/P6k/8/8/8/8/8/K7 w - - 0 1\nforce\na7a8q\n"
     "white\nforce\nundo\neval\n", true},
    {"en passant, side change, undo twice", "xboard\nsetboard rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/"
     "RNBQKBNR b KQkq - 0 3\nforce\nf7f5\ne5f6\nwhite\nforce\nundo\nundo\n", true},
    {"engine reply, side change", "g1f3\ngo\nblack\n", true},
    {"side change, remove", "xboard\nnew\nforce\ne2e4\ne7e5\nblack\nremove\nd\n", true},
    // A side change or set-up that leaves the side not to move in check is refused; once
    // it was taken, and the engine captured the king.
    {"side change into a king capture", "xboard\nsetboard r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/"
     "Pp1P2PP/R2Q1RK1 w kq - 0 1\nblack\ngo\n", true},
    {"set-up with the side not to move in check", "xboard\nsetboard 8/8/8/3kK3/8/8/8/8 w - -\nsd 1\n"
     "go\n", true},
    // Crowded boards whose quiescence trees explode: the checks of clock and input hold.
    {"queens, shallow search", "xboard\nsetboard 1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1\n"
     "sd 1\ngo\n", true},
    {"queens, hint", "xboard\nsetboard 1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1\nhint\n", true},
    {"eight promotions a side, reply at end of input", "g\ngo\nsetboard 8/PPPPPPPP/8/8/8/8/pppppppp/K6k w - - "
     "0 1\na1a2", false},
    {"random crowd, reply at end of input", "new\nsetboard 6q1/B1nq4/kbRQ1r2/Bpq2Qn1/1q1R1bN1/q1QpqPn1/"
     "7B/4RKQ1 w K h7 -2147483649 13 -442\ng1g3", false},

    // Raw damage to the input.
    {"NUL bytes inside lines", "xboard\ne2e4\0e7e5\nping 1\0junk\n\0\0\0\nsetboard 8/8/8/8/8/8/8/K6k\0 w\n"s,
     true},
    {"CR LF line ends", "xboard\r\nnew\r\nforce\r\ne2e4\r\nsetboard 8/8/8/8/8/8/8/K6k w - - 0 1\r\nd\r\n"
     "undo\r\n", true},
    {"lines longer than the buffer", "xboard\n" + std::string(300, ' ') + "e2e4\n" + "setboard " +
     std::string(600, '8') + "\n" + std::string(2000, 'e') + "\n", true},
    {"end of input in the middle of a line", "xboard\nnew\nforce\ne2e", false},
    {"end of input in the middle of a set-up", "xboard\nsetboard rnbqkbnr/pppp", false},
    {"end of input during a search", "xboard\nnew\nst 30\ngo", false},

    // Arguments missing, negative, huge and not numbers.
    {"odd numbers", "xboard\ntime\notim -5\ntime 99999999999999999999\nst -1\nsd 0\nsd -2147483649\n"
     "level 40 -1:-1 -9223372036854775808\nlevel\nhashsize\nehashsize 9223372036854775808\nperft -1\n"
     "perft\nping\nping x\nrunsuite\nrunsuite bk\nrunsuite bk x 1\n"s +
     "runsuite " + std::string(70, 'a') + " 1 1\nrunsuite ../x 1 1\nnew\nsd 2\ngo\n", true},
    // Set-up text broken in the ways the reader checks, each refused with the old position kept.
    {"broken set-ups", "xboard\nforce\ne2e4\nsetboard\nsetboard 9/8/8/8/8/8/8/K6k w\n"
     "setboard 8/8/8/8/8/8/8/8/8/K6k w\nsetboard KK6/8/8/8/8/8/8/7k w\nsetboard P7/8/8/8/8/8/8/K6k w\n"
     "setboard 8/8/8/8/8/8/8/K6k x\nsetboard 8/8/8/8/8/8/8/K6k w KQkz\nsetboard 8/8/8/8/8/8/8/K6k w - i3\n"
     "setboard ppppppppp/8/8/8/8/8/8/K6k w\nundo\nd\n", true},
    // Odd but legal set-ups: rights without their rooks, an en-passant square nobody can
    // use, a mate, a stalemate, promotions; each searched and taken back.
    {"odd set-ups", "xboard\nsetboard 4k3/8/8/8/8/8/8/4K3 w KQkq e6 0 1\nsd 2\ngo\nforce\nundo\n"
     "setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo\n"
     "setboard 1n2k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1\nforce\nh2g1q\na7b8n\nundo\nundo\nflip\nd\n", true},
    // UCI: a move list longer than a line of the other protocol, refused positions and
    // moves, odd clocks, searches started and stopped and a ponder hit, then input ends
    // during the search.
    {"uci session", "uci\nsetoption name Hash value 2\nisready\nucinewgame\nposition startpos moves "
     "c2c4 h7h6 g2g3 b8c6 e2e3 c6a5 e1e2 a5c4 b1c3 c4e3 a1b1 g8f6 d2d3 e3g4 c1g5 c7c5 g5f6 h8h7 "
     "f6e7 f7f6 d1a4 d8b6 a4c6 d7c6 b1d1 g4e5 c3a4 a7a6 d1e1 c8f5 e7d8 f5d3 e2e3 d3c2 b2b3 b6b3 "
     "e3f4 b3f7 e1e3 f7c7 h2h3 c7f7 h3h4 f8e7 e3f3 e8f8 f1g2 h6h5 f3e3 e5g4 g2h3 f7b3 e3e1 b3c4 "
     "e1e4 g4e3 f4f3 c4e4 f3e2 e4f3 e2e1 f3g4 a4b6 f8g8 a2a3 c2a4 h1h2 a4d1 e1d2 g4c8 d2e1 h7h6 "
     "h2g2 e3f1 e1d1 f1h2 a3a4 e7d8 h3c8 g7g6 g1h3 h6h8 h3g1 h2g4 b6d7 d8a5 d1e2 g4h6 g2h2 a8b8 "
     "d7c5 a5c3 h2g2 b8c8 c5d7 b7b5 f2f4 g6g5 d7b6 c8b8 b6d7 b8b7 e2e3 c3b2 g2h2 c6c5 d7f8 f6f5 "
     "a4a5 h8h7 f8h7 b7b8 h4g5 h6f7 h2d2 b2g7 d2d4 b8e8 e3d3 e8a8 g1h3 f7d6 d3e3 g7e5 h7f8 a8f8 "
     "h3g1 e5f6 e3f2 d6b7 f2e2 f6e5 e2d1 b7a5 d4e4 e5f6 e4e6 a5c6 e6c6 f6d4 d1d2 f8d8 c6c8 c5c4 "
     "c8c4 d4e5 d2e1 e5f6 g3g4 f6e7"
     "\ngo depth 2\nisready\nposition fen 8/8/8/3kK3/8/8/8/8 w - - moves e5d5\ngo movetime 5\n"
     "position startpos moves e2e4 e2e4 e7e5\ngo wtime -5 btime 99999999999999999999 movestogo 0\n"
     "go infinite\nstop\ngo ponder\nponderhit\nposition fen\ngo nodes -1\nsetoption name Nonsense "
     "value 3\n", true},
    // Analysis and hints interleaved with moves and take-backs.
    {"analysis interleaved", "xboard\nnew\nforce\nsd 3\nanalyze\ne2e4\nundo\n.\nexit\nhint\nremove\n"
     "analyze\nnew\nexit\n?\ngo\n?\nundo\nundo\n", true},
};

// Names the stream in test output instead of dumping its bytes.
void PrintTo(const Stream& s, std::ostream* os) { *os << s.name; }

class FuzzRegression : public ::testing::TestWithParam<Stream> {};

TEST_P(FuzzRegression, RunsCleanly) {
    const Stream& s = GetParam();
    // The last line asks for an answer in the stream's protocol: "isready" in UCI, "ping" else.
    const bool uci = s.input.rfind("uci\n", 0) == 0;
    const std::string probe = uci ? "isready\n" : "ping 4242\n";
    const std::string answer = uci ? "readyok\n" : "pong 4242\n";
    const std::string input = s.answers ? s.input + probe : s.input;
    int status = -2;
    const std::string out = run_engine(input, &status, ENGINE_DIR, 30000);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("position check failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    if (s.answers) {
        size_t asked = 0, answered = 0;
        for (size_t at = input.find(probe); at != std::string::npos; at = input.find(probe, at + 1)) asked++;
        for (size_t at = out.find(answer); at != std::string::npos; at = out.find(answer, at + 1)) answered++;
        EXPECT_EQ(answered, asked) << out;
    }
}

std::string stream_name(const ::testing::TestParamInfo<Stream>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; p++) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Streams, FuzzRegression, ::testing::ValuesIn(streams), stream_name);

}  // namespace
