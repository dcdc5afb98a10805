/*
 * Runs other programs through posix_spawnp, which searches PATH. runProgram captures standard
 * output through a pipe and sends standard error to /dev/null. It reads until the child closes the
 * pipe, then reaps the child. startProgram starts a program without waiting and reaps it on a
 * detached thread. findOnPath tells which of several names can be run.
 */
#include "platform/system/run_program.h"

#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so children inherit this process's environment.
extern char** environ;

namespace zantor {
namespace {

std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    // The pointers point into argv's strings, so argv must outlive the result; the closing nullptr
    // ends the list for posix_spawnp.
    std::vector<char*> out;
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

Result<pid_t> spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    if (argv.empty())
        return Error{EINVAL, "no program to start"};
    auto args = argvOf(argv);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ);
    if (error != 0)
        return Error{error, "cannot start " + argv[0] + ": " + std::strerror(error)};
    return pid;
}

} // namespace

// Returns the first name, in the given order, found as an executable regular file in a PATH
// folder; it returns the bare name, not the full path.
std::string findOnPath(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (const auto& name : names) {
        for (std::size_t start = 0; start <= dirs.size();) {
            const auto end = std::min(dirs.find(':', start), dirs.size());
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            struct stat st {};
            // The test end > start skips empty entries: "a::b" tries a and b only.
            if (end > start && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return name;
            start = end + 1;
        }
    }
    return {};
}

Result<std::string> runProgram(const std::vector<std::string>& argv) {
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child except the write end dup2'd onto its stdout.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error{errno, "cannot create a pipe"};
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto pid = spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close, or readAll would never see end of file after
    // the child exits.
    writeEnd.reset();
    if (!pid)
        return pid.error();

    // The pipe is read before waiting, so a child that fills it is not left blocked while we wait
    // for it to exit.
    auto output = readAll(readEnd.get(), std::numeric_limits<std::size_t>::max());
    int status = 0;
    while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit status is checked first: a nonzero exit or death by a signal is reported even when
    // the output was read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Error{0, argv[0] + " failed"};
    if (!output)
        return Error{output.error().code, "cannot read the output of " + argv[0]};
    return *output;
}

Status startProgram(const std::vector<std::string>& argv) {
    auto pid = spawn(argv, nullptr);
    if (!pid)
        return pid.error();
    // The thread reaps the child so it does not stay a zombie; it is detached because nothing uses
    // the status.
    std::thread([p = *pid] {
        int status = 0;
        while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Ok{};
}

} // namespace zantor
