#pragma once

// zantorctl as a process of its own, started by a test (ZANTOR_BINARY_DIR/zantorctl).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace zantor::test {

// zantorctl started with `args`, its output in `outFile`; killed if the test ends first.
class RunningZantorctl {
public:
    RunningZantorctl(std::vector<std::string> args, const std::string& outFile) {
        args.insert(args.begin(), std::string(ZANTOR_BINARY_DIR) + "/zantorctl");
        std::vector<char*> argv;
        for (auto& word : args)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningZantorctl() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningZantorctl(const RunningZantorctl&) = delete;
    RunningZantorctl& operator=(const RunningZantorctl&) = delete;

    pid_t pid() const { return pid_; }
    // The wait status once it ended within the deadline; nullopt when it did not.
    std::optional<int> waitForEnd(int deadlineMs) {
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd watched{exited, POLLIN, 0};
        const bool ended = exited >= 0 && ::poll(&watched, 1, deadlineMs) == 1;
        if (exited >= 0)
            ::close(exited);
        if (!ended)
            return std::nullopt;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return status;
    }

private:
    pid_t pid_ = -1;
};

} // namespace zantor::test
