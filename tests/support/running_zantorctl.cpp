/*
 * Runs zantorctl as a child in a process group of its own, reads its output through pipes and
 * watches for its end through a pidfd. The constructor builds the command and a filtered
 * environment, points standard input at /dev/null and the output at pipes or /dev/null, then
 * spawns it. readSome is the one place that polls; readUntil and waitForEnd loop over it until
 * their deadlines. waitForEnd kills the rest of the group, drains the pipes, reaps the leader and
 * sets status_, and signal, kill and the destructor send nothing once status_ is set.
 */
#include "support/running_zantorctl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace zantor::test {
namespace {

// How long an ended process's group has to go once killed.
constexpr auto kKillDeadline = std::chrono::seconds(10);

// The name of a NAME=VALUE entry; an entry without '=' is all name, since find gives npos and
// substr then takes the rest.
std::string_view nameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// The test's environment without the desktop login's variables, with `given` on top.
std::vector<std::string> environmentWith(const std::vector<std::string>& given) {
    // True when `given` has an entry of this name, so the test's value replaces the inherited one
    // instead of appearing twice.
    const auto isGiven = [&](std::string_view name) {
        return std::any_of(given.begin(), given.end(),
                           [&](const std::string& entry) { return nameOf(entry) == name; });
    };
    const auto& login = RunningZantorctl::kDesktopLogin;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name = nameOf(*entry);
        if (std::find(login.begin(), login.end(), name) == login.end() && !isGiven(name))
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), given.begin(), given.end());
    return environment;
}

// Pointers into `words`, ended by a null as argv and envp need; they hold only while `words` lives
// and is not resized.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

const std::vector<std::string_view> RunningZantorctl::kDesktopLogin{
    "DISPLAY",          "WAYLAND_DISPLAY",     "WAYLAND_SOCKET",
    "SWAYSOCK",         "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
    "XDG_SESSION_TYPE", "DESKTOP_SESSION",     "DBUS_SESSION_BUS_ADDRESS"};

RunningZantorctl::RunningZantorctl(std::vector<std::string> args, Options options) {
    // The program in `under` comes first so that it runs zantorctl: under = {"strace", "-f"} gives
    // strace -f, then the binary, then `args`.
    std::vector<std::string> words = options.under;
    words.push_back(ZANTORCTL_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    for (const std::string& word : words)
        command_ += (command_.empty() ? "" : " ") + word;
    std::vector<std::string> environment = environmentWith(options.environment);

    int out[2] = {-1, -1}, err[2] = {-1, -1};
    // Discarded output needs no pipe, and `out` stays {-1, -1}.
    if (options.output != Output::Discarded && ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return;
    }
    // Only Apart needs a second pipe; when it cannot be made, the first pipe is closed before
    // returning.
    if (options.output == Output::Apart && ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Nothing to read: in a group of its own, a read of the terminal would stop it.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Standard error is duplicated from the new standard output, so both go to /dev/null.
    if (options.output == Output::Discarded) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(
            &actions, options.output == Output::Apart ? err[1] : out[1], STDERR_FILENO);
    }
    // In a group of its own, so that an end also ends whatever it started; with the signals
    // as a program started from a shell has them.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    // An empty mask blocks nothing in the child, and these five signals go back to their default
    // action even if the test process ignores or handles them.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, number);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    const int spawned =
        ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends are closed so that a read sees end of file once the child and
    // whatever it started have closed theirs.
    for (int end : {out[1], err[1]})
        if (end >= 0)
            ::close(end);
    out_ = out[0];
    err_ = err[0];
    // posix_spawnp returns the error number rather than setting errno; the reason is kept in
    // errors_ for said().
    if (spawned != 0) {
        pid_ = -1;
        errors_ = std::string("cannot start: ") + std::strerror(spawned);
        closePipes();
        return;
    }
    // A pidfd becomes readable when the process ends, which lets one poll wait for the end and for
    // output together.
    exited_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (exited_ < 0)
        ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
}

RunningZantorctl::~RunningZantorctl() {
    // Still running when the test ends: the whole group is killed through the negative pid, and
    // the leader is reaped.
    if (pid_ > 0 && !status_) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closePipes();
    if (exited_ >= 0)
        ::close(exited_);
}

void RunningZantorctl::closePipes() {
    for (int* fd : {&out_, &err_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

bool RunningZantorctl::readSome(Clock::time_point deadline, bool* ended) {
    pollfd watched[3];
    nfds_t count = 0;
    for (int fd : {out_, err_})
        if (fd >= 0)
            watched[count++] = {fd, POLLIN, 0};
    // The pipes fill the first slots, so when the pidfd is watched it is always at watched[pipes].
    const nfds_t pipes = count;
    if (ended && exited_ >= 0)
        watched[count++] = {exited_, POLLIN, 0};
    if (count == 0)
        return false;
    // Rounded up so that 0.4 ms left polls for 1 ms instead of 0; a passed deadline polls without
    // waiting.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const int ready = ::poll(watched, count, int(std::max<long long>(left.count(), 0)));
    // An interrupted poll counts as progress, so the caller loops and checks its deadline again.
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return false;
    for (nfds_t i = 0; i < pipes; ++i) {
        if (watched[i].revents == 0)
            continue;
        // Only out_ and err_ fill the pipe slots, so a descriptor that is not out_ is err_; the
        // reference lets a close reset the member.
        int& fd = watched[i].fd == out_ ? out_ : err_;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of file, or a read error other than EINTR, closes that pipe so that later polls
        // leave it out.
        if (n > 0)
            (&fd == &out_ ? output_ : errors_).append(buffer, std::size_t(n));
        else if (n == 0 || errno != EINTR) {
            ::close(fd);
            fd = -1;
        }
    }
    // The pidfd being ready only marks the end; the pipes may still hold output, which later calls
    // read.
    if (ended && pipes < count && watched[pipes].revents != 0)
        *ended = true;
    return true;
}

bool RunningZantorctl::readUntil(std::string_view marker, Clock::time_point deadline,
                                 std::size_t from, int times) {
    // The search resumes one past each match, so overlapping matches count: "aa" is seen twice in
    // "aaa".
    const auto seen = [&] {
        int count = 0;
        for (auto at = output_.find(marker, from); at != std::string::npos;
             at = output_.find(marker, at + 1))
            if (++count >= times)
                return true;
        return false;
    };
    // Once readSome gives up, the marker is counted once more so that output read in the last call
    // still counts.
    while (!seen())
        if (Clock::now() >= deadline || !readSome(deadline))
            return seen();
    return true;
}

void RunningZantorctl::signal(int number) {
    // Only the leader gets the signal; once status_ is set the pid may belong to another process.
    if (pid_ > 0 && !status_)
        ::kill(pid_, number);
}

void RunningZantorctl::terminate() {
    signal(SIGTERM);
}

void RunningZantorctl::interrupt() {
    signal(SIGINT);
}

void RunningZantorctl::kill() {
    // The whole group goes, and waitForEnd then reaps the leader.
    if (pid_ > 0 && !status_)
        ::kill(-pid_, SIGKILL);
    waitForEnd(Clock::now() + kKillDeadline);
}

std::optional<int> RunningZantorctl::waitForEnd(Clock::time_point deadline) {
    // An ended process keeps its status; one that never started, or has no pidfd, gives nullopt at
    // once.
    if (status_ || pid_ <= 0 || exited_ < 0)
        return status_;
    bool ended = false;
    while (!ended)
        if (Clock::now() >= deadline || !readSome(deadline, &ended))
            return std::nullopt;
    // Ended: so is what it left running (the ended leader keeps its group until reaped), and
    // then its output.
    ::kill(-pid_, SIGKILL);
    // With the group killed its write ends close, so this reads until every pipe has ended or
    // kKillDeadline passes.
    for (const auto drained = Clock::now() + kKillDeadline;
         Clock::now() < drained && readSome(drained);) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
    return status_;
}

int RunningZantorctl::exitCode(Clock::time_point deadline) {
    const std::optional<int> status = waitForEnd(deadline);
    // exit(3) gives 3; an end by SIGKILL gives -1.
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::string RunningZantorctl::said() const {
    std::string text = command_;
    if (pid_ <= 0)
        text += ": never started";
    else if (!status_)
        text += ": still running";
    else if (WIFEXITED(*status_))
        text += ": exit status " + std::to_string(WEXITSTATUS(*status_));
    else
        text += ": ended by signal " + std::to_string(WTERMSIG(*status_));
    text += "\n--- its output:\n" + output_;
    if (!errors_.empty())
        text += "\n--- its standard error:\n" + errors_;
    return text;
}

} // namespace zantor::test
