// Start-up through the real binary in a scratch folder: the settings file, the
// table sizes, the exit status and the echo of the command line.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Outputs are compared whole against this text, so its newline counts too.
const std::string range_message = "Please choose value between 1 & 1024\n";

// A folder under /tmp that lives as long as the object.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        char name[] = "/tmp/corvane_startup_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        // The path stays empty when no folder could be made.
        if (mkdtemp(name)) path = name;
    }
    ~ScratchDir() {
        // rmdir removes only an empty folder, so the file goes first. In the case without settings
        // this removal fails, and the result is ignored.
        std::remove((path + "/settings.ini").c_str());
        rmdir(path.c_str());
    }
    void write_settings(const std::string& text) const {
        // Binary mode keeps bytes such as "\r\n" exactly as the case gives them. The temporary
        // stream closes at the end of the statement, so the file is complete before an engine
        // starts.
        std::ofstream(path + "/settings.ini", std::ios::binary) << text;
    }
};

struct Outcome {
    int status;
    std::string output;
};

// Starts the engine in dir, asks it to quit, and collects what it printed.
Outcome start(const ScratchDir& dir, const std::vector<std::string>& args = {}) {
    EngineProcess e(dir.path, args);
    e.send("quit");
    e.close_input();
    int status = e.wait_exit();
    return {status, e.transcript()};
}

TEST(Startup, RefusesMissingOrBadSettings) {
    struct Case {
        const char* settings;  // nullptr: no file
        std::string output;
    };
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and pass the range check, so this
    // case demands a refusal of the full number. The last four cases hold values in range and fail
    // on form alone: a leading space, a byte order mark, swapped keys, upper case.
    const Case cases[] = {
        {nullptr, "Cannot open settings.ini \n" + range_message},
        {"", range_message},
        {"hashsize=0 ehashsize=16", range_message},
        {"hashsize=-5\nehashsize=16\n", range_message},
        {"hashsize=1025 ehashsize=16", range_message},
        {"hashsize=4294967297 ehashsize=1", range_message},
        {"hashsize=32\n", range_message},
        {"hashsize=16 ehashsize=0", range_message},
        {"hashsize=16\nehashsize=1025\n", range_message},
        {"hashsize=16 ehash=16", range_message},
        {" hashsize=16 ehashsize=16", range_message},
        {"\xEF\xBB\xBFhashsize=16 ehashsize=16", range_message},
        {"ehashsize=16 hashsize=16", range_message},
        {"HASHSIZE=16 EHASHSIZE=16", range_message},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // A null pointer leaves the folder without a file, while "" writes an empty one; only the
        // former expects the "Cannot open" line.
        if (c.settings) dir.write_settings(c.settings);
        Outcome r = start(dir);
        EXPECT_EQ(r.status, 1) << (c.settings ? c.settings : "(no file)");
        EXPECT_EQ(r.output, c.output) << (c.settings ? c.settings : "(no file)");
    }
}

TEST(Startup, AcceptsGoodSettings) {
    for (const char* settings : {"hashsize=1 ehashsize=1", "hashsize=1\nehashsize=1\n",
                                 "hashsize=3ehashsize=2", "hashsize= +2 ehashsize=  1 and more text",
                                 "hashsize=1\r\nehashsize=1\r\n"}) {
        ScratchDir dir;
        dir.write_settings(settings);
        Outcome r = start(dir);
        EXPECT_EQ(r.status, 0) << settings;
        EXPECT_EQ(r.output.substr(0, 2), "\n\n") << settings;  // empty echo, then the loop's blank line
    }
}

TEST(Startup, EchoesTheLastArgumentsFirstWord) {
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    };
    // The last argument that contains a word wins: after "kept", the blank and the empty argument
    // change nothing. Leading white space is skipped, and a word of 300 letters is cut to 255.
    const Case cases[] = {
        {{}, ""},
        {{"a", "b"}, "b"},
        {{"one", "two words"}, "two"},
        {{"kept", "   ", ""}, "kept"},
        {{"\tlead"}, "lead"},
        {{std::string(300, 'w')}, std::string(255, 'w')},
    };
    ScratchDir dir;
    dir.write_settings("hashsize=1 ehashsize=1");
    for (const auto& c : cases) {
        Outcome r = start(dir, c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.first_line);
    }
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool under_sanitizer = true;  // its shadow memory needs more than the limit below
#else
constexpr bool under_sanitizer = false;
#endif

// With too little address space for the tables the program says so and stops.
TEST(Startup, ReportsAFailedAllocation) {
    if (under_sanitizer) GTEST_SKIP() << "not under AddressSanitizer";
    struct Case {
        const char* settings;
        std::string output;
    };
    // The limit of 400000 KB is about 390 MB, so the 1 MB table fits and the 1024 MB one cannot.
    // Each case thus names the table that must fail.
    const Case cases[] = {
        {"hashsize=1024 ehashsize=1", "Cannot allocate hash table of 1024 MB\n"},
        {"hashsize=1 ehashsize=1024", "Cannot allocate evaluation hash of 1024 MB\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.write_settings(c.settings);
        // The limit binds the shell and what it runs, not the test process. With exec the engine
        // replaces the shell, so pclose reports the engine's own status.
        std::string command = "cd '" + dir.path + "' && ulimit -v 400000 && exec '" CORVANE_BIN
                              "' </dev/null 2>&1";
        std::FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string output;
        char buf[256];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
        int status = pclose(p);
        // The exit code means something only after a normal exit; death by a signal fails here.
        EXPECT_TRUE(WIFEXITED(status)) << c.settings;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.settings;
        EXPECT_EQ(output, c.output) << c.settings;
    }
}

}  // namespace
