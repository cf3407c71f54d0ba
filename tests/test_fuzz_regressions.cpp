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
    bool answers;           // a ping appended to the input must be answered
    const char* waits_for;  // the fix that lands from another branch, or nullptr
};

const Stream streams[] = {
    // A side change after moves, then take-backs: the record describes the other side.
    {"promotion, side change, undo", "xboard\nsetboard 8/P6k/8/8/8/8/8/K7 w - - 0 1\nforce\na7a8q\n"
     "white\nforce\nundo\neval\n", true, nullptr},
    {"en passant, side change, undo twice", "xboard\nsetboard rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/"
     "RNBQKBNR b KQkq - 0 3\nforce\nf7f5\ne5f6\nwhite\nforce\nundo\nundo\n", true,
     nullptr},
    {"engine reply, side change", "g1f3\ngo\nblack\n", true, nullptr},
    {"side change, remove", "xboard\nnew\nforce\ne2e4\ne7e5\nblack\nremove\nd\n", true,
     nullptr},
    // A side change or set-up that leaves the side not to move in check is refused; once
    // it was taken, and the engine captured the king.
    {"side change into a king capture", "xboard\nsetboard r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/"
     "Pp1P2PP/R2Q1RK1 w kq - 0 1\nblack\ngo\n", true, nullptr},
    {"set-up with the side not to move in check", "xboard\nsetboard 8/8/8/3kK3/8/8/8/8 w - -\nsd 1\n"
     "go\n", true, nullptr},
    // Crowded boards whose quiescence trees explode: the checks of clock and input hold.
    {"queens, shallow search", "xboard\nsetboard 1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1\n"
     "sd 1\ngo\n", true, nullptr},
    {"queens, hint", "xboard\nsetboard 1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1\nhint\n", true,
     nullptr},
    {"eight promotions a side, reply at end of input", "g\ngo\nsetboard 8/PPPPPPPP/8/8/8/8/pppppppp/K6k w - - "
     "0 1\na1a2", false, nullptr},
    {"random crowd, reply at end of input", "new\nsetboard 6q1/B1nq4/kbRQ1r2/Bpq2Qn1/1q1R1bN1/q1QpqPn1/"
     "7B/4RKQ1 w K h7 -2147483649 13 -442\ng1g3", false, nullptr},

    // Raw damage to the input.
    {"NUL bytes inside lines", "xboard\ne2e4\0e7e5\nping 1\0junk\n\0\0\0\nsetboard 8/8/8/8/8/8/8/K6k\0 w\n"s,
     true, nullptr},
    {"CR LF line ends", "xboard\r\nnew\r\nforce\r\ne2e4\r\nsetboard 8/8/8/8/8/8/8/K6k w - - 0 1\r\nd\r\n"
     "undo\r\n", true, nullptr},
    {"lines longer than the buffer", "xboard\n" + std::string(300, ' ') + "e2e4\n" + "setboard " +
     std::string(600, '8') + "\n" + std::string(2000, 'e') + "\n", true, nullptr},
    {"end of input in the middle of a line", "xboard\nnew\nforce\ne2e", false, nullptr},
    {"end of input in the middle of a set-up", "xboard\nsetboard rnbqkbnr/pppp", false, nullptr},
    {"end of input during a search", "xboard\nnew\nst 30\ngo", false, nullptr},

    // Arguments missing, negative, huge and not numbers.
    {"odd numbers", "xboard\ntime\notim -5\ntime 99999999999999999999\nst -1\nsd 0\nsd -2147483649\n"
     "level 40 -1:-1 -9223372036854775808\nlevel\nhashsize\nehashsize 9223372036854775808\nperft -1\n"
     "perft\nping\nping x\nrunsuite\nrunsuite bk\nrunsuite bk x 1\n"s +
     "runsuite " + std::string(70, 'a') + " 1 1\nrunsuite ../x 1 1\nnew\nsd 2\ngo\n", true, nullptr},
    // Set-up text broken in the ways the reader checks, each refused with the old position kept.
    {"broken set-ups", "xboard\nforce\ne2e4\nsetboard\nsetboard 9/8/8/8/8/8/8/K6k w\n"
     "setboard 8/8/8/8/8/8/8/8/8/K6k w\nsetboard KK6/8/8/8/8/8/8/7k w\nsetboard P7/8/8/8/8/8/8/K6k w\n"
     "setboard 8/8/8/8/8/8/8/K6k x\nsetboard 8/8/8/8/8/8/8/K6k w KQkz\nsetboard 8/8/8/8/8/8/8/K6k w - i3\n"
     "setboard ppppppppp/8/8/8/8/8/8/K6k w\nundo\nd\n", true, nullptr},
    // Odd but legal set-ups: rights without their rooks, an en-passant square nobody can
    // use, a mate, a stalemate, promotions; each searched and taken back.
    {"odd set-ups", "xboard\nsetboard 4k3/8/8/8/8/8/8/4K3 w KQkq e6 0 1\nsd 2\ngo\nforce\nundo\n"
     "setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo\n"
     "setboard 1n2k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1\nforce\nh2g1q\na7b8n\nundo\nundo\nflip\nd\n", true,
     nullptr},
    // Analysis and hints interleaved with moves and take-backs.
    {"analysis interleaved", "xboard\nnew\nforce\nsd 3\nanalyze\ne2e4\nundo\n.\nexit\nhint\nremove\n"
     "analyze\nnew\nexit\n?\ngo\n?\nundo\nundo\n", true, nullptr},
};

// Names the stream in test output instead of dumping its bytes.
void PrintTo(const Stream& s, std::ostream* os) { *os << s.name; }

class FuzzRegression : public ::testing::TestWithParam<Stream> {};

TEST_P(FuzzRegression, RunsCleanly) {
    const Stream& s = GetParam();
    if (s.waits_for) GTEST_SKIP() << "waits for " << s.waits_for;
    const std::string input = s.answers ? s.input + "ping 4242\n" : s.input;
    int status = -2;
    const std::string out = run_engine(input, &status, ENGINE_DIR, 30000);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("position check failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    if (s.answers) {
        EXPECT_NE(out.find("pong 4242\n"), std::string::npos) << out;
    }
}

std::string stream_name(const ::testing::TestParamInfo<Stream>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; p++) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Streams, FuzzRegression, ::testing::ValuesIn(streams), stream_name);

}  // namespace
