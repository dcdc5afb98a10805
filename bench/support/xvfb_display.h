#pragma once
// A private Xvfb display for a benchmark, as a user's desktop would give.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace zantor::bench {

// Reads one chunk from fd, waiting at most 30 s: a child that hangs ends the run, not the bench.
inline ssize_t readWithin(int fd, char* buffer, std::size_t size) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 30000) != 1)
        return -1;
    return ::read(fd, buffer, size);
}

// Starts `args` with its standard output on `stdoutFd` (unless negative) and its standard
// error on /dev/null; its pid, or -1.
inline pid_t spawn(const std::vector<std::string>& args, int stdoutFd) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Xvfb on a free display while it lives; display() is empty without Xvfb.
class XvfbDisplay {
public:
    XvfbDisplay() {
        // Two servers that pick a display at the same moment can both take the same number's
        // socket: servers of the tests and benchmarks start one at a time (as tests/app's
        // scripts do, with the same lock).
        const int lock = ::open(kStartLock, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
        start();
        if (lock >= 0)
            ::close(lock);
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& display() const { return display_; }

    // Sets DISPLAY to this display, or the offscreen platform without one.
    void useForQt() const {
        if (display_.empty()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::unsetenv("QT_QPA_PLATFORM");
        }
    }

private:
    static constexpr const char* kStartLock = "/tmp/zantor-e2e-xvfb.lock";

    void start() {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
                     -1);
        ::close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && readWithin(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }

    pid_t pid_ = -1;
    std::string display_;
};

} // namespace zantor::bench
