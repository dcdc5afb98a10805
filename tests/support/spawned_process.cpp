#include "support/spawned_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

extern char** environ;

namespace zantor::test {
namespace {

constexpr int kReadyFd = 3;
constexpr int kReadyDeadlineMs = 10'000;
constexpr const char* kLifetimeSeconds = "60";

} // namespace

SpawnedProcess::SpawnedProcess(const std::string& standIn, const std::string& path,
                               const std::string& argv0,
                               std::optional<std::vector<std::string>> environment) {
    // The copy is made only when `path` is missing, so a file already there is used as it is.
    if (!std::filesystem::exists(path))
        std::filesystem::copy_file(standIn, path);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);
    const std::string readyFd = std::to_string(kReadyFd);
    char* argv[] = {const_cast<char*>(argv0.c_str()), const_cast<char*>(kLifetimeSeconds),
                    const_cast<char*>(readyFd.c_str()), nullptr};
    std::vector<char*> env;
    // Without an environment the child gets the test's own.
    if (environment) {
        for (std::string& entry : *environment)
            env.push_back(entry.data());
        env.push_back(nullptr);
    }
    const int spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv,
                                      environment ? env.data() : environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    EXPECT_EQ(spawned, 0) << path;
    if (spawned != 0)
        pid_ = 0;
    pollfd named{ready[0], POLLIN, 0};
    char byte = 0;
    // When spawning failed, the poll and read are skipped and only the failure already reported
    // stands.
    EXPECT_TRUE(spawned != 0 ||
                (::poll(&named, 1, kReadyDeadlineMs) == 1 && ::read(ready[0], &byte, 1) == 1))
        << argv0 << " did not name itself";
    ::close(ready[0]);
}

SpawnedProcess::~SpawnedProcess() {
    end();
}

void SpawnedProcess::end() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Reset so that a second end() or the destructor does nothing.
    pid_ = 0;
}

} // namespace zantor::test
