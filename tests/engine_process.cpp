/*
 * Runs a program as a child process with its standard streams on two pipes, so that a test can
 * talk to it line by line. Output collects in pending_, from which read_line cuts lines and copies
 * them to transcript_. Both wait_for and wait_exit read through read_line, so a line taken by one
 * is gone for the other and remains only in the transcript.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

EngineProcess::EngineProcess(const std::string& workdir, const std::vector<std::string>& args,
                             const std::string& program) {
    // Writing to a child that has ended then makes write fail, instead of killing the test process
    // with a signal.
    signal(SIGPIPE, SIG_IGN);
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(out_pipe[1], 2);
        // A copy of in_pipe[1] left open here would keep the child from ever seeing the end of its
        // own input.
        close(in_pipe[0]); close(in_pipe[1]);
        close(out_pipe[0]); close(out_pipe[1]);
        // This comes before execv, so a relative program path is resolved from workdir.
        if (chdir(workdir.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    // While the parent held this write end, read could never report the end of the output.
    close(out_pipe[1]);
    to_child_ = in_pipe[1];
    from_child_ = out_pipe[0];
}

EngineProcess::~EngineProcess() {
    close_input();
    if (!exited_ && pid_ > 0) {
        if (wait_exit(3000) < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (from_child_ >= 0) close(from_child_);
}

long long EngineProcess::now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void EngineProcess::send_raw(const std::string& bytes) {
    size_t done = 0;
    while (to_child_ >= 0 && done < bytes.size()) {
        ssize_t n = write(to_child_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
}

void EngineProcess::send(const std::string& line) { send_raw(line + "\n"); }

void EngineProcess::close_input() {
    if (to_child_ >= 0) {
        close(to_child_);
        to_child_ = -1;
    }
}

bool EngineProcess::read_line(std::string& line, int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    for (;;) {
        // Buffered lines come before the deadline check, so they are returned even when no time is
        // left.
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            transcript_ += line + "\n";
            return true;
        }
        if (eof_) {
            if (pending_.empty()) return false;
            // A last line without a newline is still delivered, once.
            line = pending_;
            pending_.clear();
            transcript_ += line;
            return true;
        }
        long long left = end - now_ms();
        if (left <= 0) return false;
        pollfd p{from_child_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r <= 0) continue;
        char buf[4096];
        ssize_t n = read(from_child_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            eof_ = true;
        } else {
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
}

std::string EngineProcess::wait_for(const std::string& prefix, int timeout_ms) {
    long long end = now_ms() + timeout_ms;
    std::string line;
    for (;;) {
        long long left = end - now_ms();
        // Each read gets only the time left, so skipped lines don't extend the total wait.
        if (left <= 0 || !read_line(line, static_cast<int>(left))) return "";
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
    }
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (exited_) return status_;
    long long end = now_ms() + timeout_ms;
    std::string line;
    while (now_ms() < end) {
        int st;
        pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            // Death by signal 9 gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            // Output written just before the exit may still be in the pipe.
            while (read_line(line, 50)) {}
            return status_;
        }
        // Reading while waiting keeps a full pipe from blocking the child; the sleep prevents a
        // busy loop once output has ended.
        if (!read_line(line, 20)) usleep(5000);
    }
    return -1;
}

std::string run_engine(const std::string& input, int* status, const std::string& workdir,
                       int timeout_ms) {
    EngineProcess e(workdir);
    e.send_raw(input);
    e.close_input();
    int st = e.wait_exit(timeout_ms);
    if (status) *status = st;
    return e.transcript();
}
