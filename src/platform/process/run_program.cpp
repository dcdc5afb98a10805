#include "platform/process/run_program.h"

#include "platform/log.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zantor {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A clean start for the child: no signal blocked, none ignored or caught; with ownGroup, in a
// process group of its own, so it can be killed with whatever it started.
class SpawnAttributes {
public:
    explicit SpawnAttributes(bool ownGroup) {
        posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (ownGroup) {
            posix_spawnattr_setpgroup(&attributes_, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attributes_, flags);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int niceOf(id_t id) {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id);
    return errno == 0 ? nice : 0;
}

// A thread's nice value, policy (without the reset-on-fork flag) and real-time priority.
struct Scheduling {
    int nice = 0;
    int policy = SCHED_OTHER;
    int priority = 0;

    static Scheduling of(pid_t id) {
        Scheduling s;
        s.nice = niceOf(static_cast<id_t>(id));
        const int policy = ::sched_getscheduler(id);
        sched_param param{};
        if (policy >= 0 && ::sched_getparam(id, &param) == 0) {
            s.policy = policy & ~SCHED_RESET_ON_FORK;
            s.priority = param.sched_priority;
        }
        return s;
    }
    bool operator==(const Scheduling&) const = default;
};

// Gives the calling thread the scheduling of the process (its first thread). A real-time
// policy is left by a plain sched_setscheduler; a nice value above the process's needs the
// privilege to come back down, so without it the thread stays lower.
void takeProcessScheduling(const Scheduling& process, const std::string& program) {
    const auto tid = ::gettid();
    sched_param param{};
    param.sched_priority = process.priority;
    if (::sched_setscheduler(tid, process.policy, &param) != 0)
        logDebug("%s starts with this thread's policy: %s", program.c_str(), std::strerror(errno));
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), process.nice) != 0)
        logDebug("%s starts at this thread's priority: %s", program.c_str(), std::strerror(errno));
}

Result<pid_t> spawnHere(const std::string& program, const std::vector<std::string>& argv,
                        posix_spawn_file_actions_t* actions, bool ownGroup) {
    const SpawnAttributes attributes(ownGroup);
    auto args = argvOf(argv);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, program.c_str(), actions, attributes.get(), args.data(), environ);
    if (error != 0)
        return Error{error, "cannot start " + argv[0] + ": " + std::strerror(error)};
    return pid;
}

Result<pid_t> spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions,
                    bool ownGroup) {
    if (argv.empty())
        return Error{EINVAL, "no program to start"};
    const std::string program =
        argv[0].find('/') != std::string::npos ? argv[0] : findOnPath({argv[0]});
    if (program.empty())
        return Error{ENOENT, "cannot start " + argv[0] + ": not found on PATH"};
    // The child takes the scheduling of the thread that starts it. From a thread whose
    // priority or policy was changed (a device thread, the real-time executor), start it from
    // a helper thread set back to the process's.
    const Scheduling process = Scheduling::of(::getpid());
    if (Scheduling::of(::gettid()) == process)
        return spawnHere(program, argv, actions, ownGroup);
    Result<pid_t> result = Error{EINVAL, "not started"};
    std::thread([&] {
        takeProcessScheduling(process, argv[0]);
        result = spawnHere(program, argv, actions, ownGroup);
    }).join();
    return result;
}

bool isExecutableFile(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

void reapInBackground(pid_t pid) {
    // The reaper only waits; it runs as the process does, not as the thread that started it.
    std::thread([pid, process = Scheduling::of(::getpid())] {
        if (Scheduling::of(::gettid()) != process)
            takeProcessScheduling(process, "a finished program's reaper");
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

timespec timespecOf(Clock::duration time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>(std::chrono::nanoseconds(time - seconds).count())};
}

// A started program, watched through a pidfd: its exit is waited for in the same poll as its
// output, and it is reaped only after its group is killed, so that the group's id cannot have
// gone to another process in between.
class Child {
public:
    explicit Child(pid_t pid)
        : pid_(pid), exitFd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

    // Reads stdout until it ends and the program has exited; ETIMEDOUT when the deadline
    // comes first.
    Status readUntilExit(int out, Clock::time_point deadline, std::string& output) {
        bool ended = false, exited = false;
        char buffer[16384];
        while (!ended || !exited) {
            auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return Error{ETIMEDOUT, "did not answer"};
            pollfd watched[2]{};
            nfds_t count = 0;
            if (!ended)
                watched[count++] = pollfd{out, POLLIN, 0};
            const nfds_t exitAt = count;
            if (!exited && exitFd_.valid())
                watched[count++] = pollfd{exitFd_.get(), POLLIN, 0};
            // Without a pidfd (older kernels) the exit is looked at every few milliseconds.
            if (!exitFd_.valid())
                left = std::min<Clock::duration>(left, kExitCheck);
            const timespec wait = timespecOf(left);
            const int ready = ::ppoll(watched, count, &wait, nullptr);
            if (ready < 0 && errno != EINTR)
                return Error{errno, std::string("cannot be waited for: ") + std::strerror(errno)};
            if (!ended && ready > 0 && watched[0].revents != 0) {
                const ssize_t n = ::read(out, buffer, sizeof buffer);
                if (n < 0 && errno != EINTR)
                    return Error{errno,
                                 std::string("output cannot be read: ") + std::strerror(errno)};
                ended = n == 0;
                if (n > 0)
                    output.append(buffer, static_cast<std::size_t>(n));
                if (output.size() > kProgramOutputLimit)
                    return Error{EFBIG, "wrote more than " +
                                            std::to_string(kProgramOutputLimit >> 20) + " MB"};
            }
            exited = exitFd_.valid() ? exited || (exitAt < count && watched[exitAt].revents != 0)
                                     : hasExited();
        }
        return Ok{};
    }

    void killGroup() const { ::kill(-pid_, SIGKILL); }

    // Reaps the program and returns its wait status. One that a kill has not ended within
    // kReapGrace (stuck in the kernel) is reaped in the background instead.
    int reap() {
        const auto until = Clock::now() + kReapGrace;
        int status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || (done < 0 && errno != EINTR))
                return status;
            const auto left = until - Clock::now();
            if (left <= Clock::duration::zero()) {
                reapInBackground(pid_);
                return status;
            }
            pollfd watched{exitFd_.get(), POLLIN, 0};
            const timespec wait =
                timespecOf(exitFd_.valid() ? left : std::min<Clock::duration>(left, kExitCheck));
            ::ppoll(&watched, exitFd_.valid() ? 1 : 0, &wait, nullptr);
        }
    }

private:
    bool hasExited() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    static constexpr std::chrono::milliseconds kExitCheck{5};
    static constexpr std::chrono::milliseconds kReapGrace{500};
    pid_t pid_;
    UniqueFd exitFd_;
};

thread_local HelperRound* threadRound = nullptr;

} // namespace

HelperRound::HelperRound() : joined_(threadRound != nullptr) {
    if (!joined_)
        threadRound = this;
}

HelperRound::~HelperRound() {
    if (!joined_)
        threadRound = nullptr;
}

HelperRound* HelperRound::current() {
    return threadRound;
}

std::string findOnPath(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (const auto& name : names) {
        for (std::size_t start = 0; start <= dirs.size();) {
            const auto end = std::min(dirs.find(':', start), dirs.size());
            const std::string dir = dirs.substr(start, end - start);
            start = end + 1;
            if (!dir.starts_with('/'))
                continue;
            const std::string candidate = dir + "/" + name;
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return {};
}

Result<std::string> runProgram(const std::vector<std::string>& argv) {
    const auto deadline = Clock::now() + kProgramDeadline;
    HelperRound* round = HelperRound::current();
    const std::string deadlineText = std::to_string(kProgramDeadline.count()) + " s";
    if (round && !argv.empty() && !round->answered(argv[0]))
        return Error{ETIMEDOUT, argv[0] + " did not answer within " + deadlineText +
                                    ", so it was not asked again"};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error{errno, "cannot create a pipe"};
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto pid = spawn(argv, &actions, true);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset();
    if (!pid)
        return pid.error();

    Child child(*pid);
    std::string output;
    const Status answered = child.readUntilExit(readEnd.get(), deadline, output);
    readEnd.reset();
    if (!answered) {
        child.killGroup();
        child.reap();
        if (answered.error().code == ETIMEDOUT) {
            if (round)
                round->notAnswered(argv[0]);
            return Error{ETIMEDOUT, argv[0] + " did not answer within " + deadlineText};
        }
        return Error{answered.error().code, argv[0] + " " + answered.error().message};
    }
    const int status = child.reap();
    if (WIFSIGNALED(status))
        return Error{0, argv[0] + " was ended by signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Error{0,
                     argv[0] + " failed with exit status " + std::to_string(WEXITSTATUS(status))};
    return output;
}

Status startProgram(const std::vector<std::string>& argv) {
    auto pid = spawn(argv, nullptr, false);
    if (!pid)
        return pid.error();
    reapInBackground(*pid);
    return Ok{};
}

} // namespace zantor
