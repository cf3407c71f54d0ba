// The installed command, as an interface starts it: installed into a scratch prefix,
// started in an empty folder with a fresh home through pipes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch tree: prefix/ (the installation), home/ (a fresh HOME) and start/ (the
// empty folder the interface starts the command in).
class Installed : public ::testing::Test {
protected:
    fs::path root, prefix, home, start, defaults;

    void SetUp() override {
        char name[] = "/tmp/corvane_install_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        prefix = root / "prefix";
        home = root / "home";
        start = root / "start";
        defaults = prefix / "share/corvane";
        fs::create_directory(home);
        fs::create_directory(start);
        std::string install = "'" CMAKE_COMMAND_PATH "' --install '" CORVANE_BUILD_DIR "' --prefix '" +
                              prefix.string() + "' >/dev/null";
        ASSERT_EQ(std::system(install.c_str()), 0);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string command() const { return (prefix / "bin/corvane").string(); }
    fs::path workdir() const { return home / ".local/share/corvane/engine"; }

    // Starts the command, sends the lines, closes its input; returns what it printed.
    std::string run(const std::vector<std::string>& lines, int* status,
                    const std::vector<std::string>& args = {}) {
        EngineProcess e(start.string(), args, command());
        for (const auto& line : lines) e.send(line);
        e.close_input();
        *status = e.wait_exit(60000);
        return e.transcript();
    }
};

// First start: the working folder is laid out, the book and settings are found, the
// suites are where runsuite and the symmetry test look, and nothing lands where it started.
TEST_F(Installed, FirstStartPlaysFromAFreshHome) {
    EngineProcess e(start.string(), {"first", "last word"}, command());
    std::string first;
    ASSERT_TRUE(e.read_line(first));
    EXPECT_EQ(first, "last");  // the arguments reach the engine
    e.send("xboard");
    e.send("protover 2");
    EXPECT_NE(e.wait_for("feature "), "");
    e.send("new");
    e.send("sd 3");
    e.send("e2e4");
    EXPECT_NE(e.wait_for("move "), "") << e.transcript();
    e.send("test");
    e.send("runsuite bk 100 1");
    e.send("quit");
    e.close_input();
    EXPECT_EQ(e.wait_exit(60000), 0);
    const std::string& out = e.transcript();
    EXPECT_EQ(out.find("Cannot open"), std::string::npos) << out;
    EXPECT_EQ(out.find("Read error"), std::string::npos) << out;
    EXPECT_NE(out.find("Weakness: "), std::string::npos) << out;  // the suite's summary

    EXPECT_TRUE(fs::is_empty(start));
    for (const char* name : {"engine/settings.ini", "engine/obook.txt", "engine/tests/flip.epd",
                             "tests/bk.epd", "tests/stress.epd"}) {
        EXPECT_EQ(read_file(workdir() / ".." / name), read_file(defaults / name)) << name;
    }
    EXPECT_EQ(read_file(workdir() / "settings.ini"), "hashsize=64\nehashsize=4\n");
    // Nothing but the folders on the way to .../corvane in the home.
    for (fs::path dir : {home, home / ".local", home / ".local/share"}) {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path());
        ASSERT_EQ(names.size(), 1u) << dir;
        EXPECT_TRUE(workdir().string().rfind(names[0].string() + "/", 0) == 0) << names[0];
    }
}

// A file the user changed stays; one left as laid out follows a newer installed default.
// The engine's exit status and messages come through unchanged.
TEST_F(Installed, LaterStartsKeepTheUsersFiles) {
    int status;
    run({"quit"}, &status);
    ASSERT_EQ(status, 0);

    write_file(workdir() / "settings.ini", "hashsize=2000\nehashsize=16\n");
    write_file(defaults / "engine/obook.txt", read_file(defaults / "engine/obook.txt") + "g1f3\n");
    write_file(defaults / "engine/settings.ini", "hashsize=32\nehashsize=8\n");
    std::string out = run({"quit"}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Please choose value between 1 & 1024\n");
    EXPECT_EQ(read_file(workdir() / "settings.ini"), "hashsize=2000\nehashsize=16\n");
    EXPECT_EQ(read_file(workdir() / "obook.txt"), read_file(defaults / "engine/obook.txt"));

    write_file(workdir() / "settings.ini", "hashsize=1 ehashsize=1");
    out = run({"protover 2", "quit"}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find("Cannot open"), std::string::npos) << out;
    EXPECT_EQ(read_file(workdir() / "settings.ini"), "hashsize=1 ehashsize=1");
}

// XDG_DATA_HOME, when it is an absolute path, holds the working folder instead.
TEST_F(Installed, FindsTheFolderThroughXdgDataHome) {
    struct Case {
        std::string xdg;
        fs::path folder;
    };
    const Case cases[] = {
        {(root / "data").string(), root / "data/corvane/engine"},
        {"relative/data", home / ".local/share/corvane/engine"},
        {"", home / ".local/share/corvane/engine"},
    };
    for (const auto& c : cases) {
        setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        int status;
        std::string out = run({"quit"}, &status);
        EXPECT_EQ(status, 0) << c.xdg << "\n" << out;
        EXPECT_TRUE(fs::exists(c.folder / "settings.ini")) << c.xdg;
        fs::remove_all(home / ".local");
    }
    EXPECT_TRUE(fs::is_empty(start));
}

// A folder that cannot be made: one line that says so, exit status 1, the engine not run.
TEST_F(Installed, SaysSoWhenTheFolderCannotBeMade) {
    write_file(root / "file", "");
    setenv("XDG_DATA_HOME", (root / "file").c_str(), 1);
    int status;
    std::string out = run({"quit"}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.rfind("Corvane cannot make its working folder: ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    out = run({"quit"}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Corvane cannot make its working folder: neither XDG_DATA_HOME nor HOME is set\n");
}

}  // namespace
