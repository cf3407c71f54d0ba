// Drives the built engine through pipes, as an interface does.
#pragma once

#include <string>
#include <vector>

class EngineProcess {
public:
    // Starts the engine binary (or another program) in `workdir` with the given arguments.
    explicit EngineProcess(const std::string& workdir = ENGINE_DIR,
                           const std::vector<std::string>& args = {},
                           const std::string& program = CORVANE_BIN);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes text followed by a newline.
    void send(const std::string& line);
    // Writes raw bytes.
    void send_raw(const std::string& bytes);
    // Closes the engine's standard input (end of input).
    void close_input();
    // Reads lines until one starts with `prefix`; returns it, or "" on timeout or end of output.
    std::string wait_for(const std::string& prefix, int timeout_ms = 10000);
    // Reads one line; false on timeout or end of output.
    bool read_line(std::string& line, int timeout_ms = 10000);
    // Everything read so far, lines joined with newlines.
    const std::string& transcript() const { return transcript_; }
    // Waits for the process to end; returns its exit status, or -1 on timeout.
    int wait_exit(int timeout_ms = 10000);
    // Milliseconds since an arbitrary fixed point.
    static long long now_ms();

private:
    int pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
    std::string transcript_;
    bool eof_ = false;
    int status_ = -1;
    bool exited_ = false;
};

// Runs the engine on `input` (closing its input afterwards), returns all its output
// and stores the exit status.
std::string run_engine(const std::string& input, int* status = nullptr,
                       const std::string& workdir = ENGINE_DIR, int timeout_ms = 60000);
