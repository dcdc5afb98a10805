#include "platform/process/run_program.h"

#include "platform/log.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zantor {
namespace {

std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A clean start for the child: no signal blocked, none ignored or caught.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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
                        posix_spawn_file_actions_t* actions) {
    const SpawnAttributes attributes;
    auto args = argvOf(argv);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, program.c_str(), actions, attributes.get(), args.data(), environ);
    if (error != 0)
        return Error{error, "cannot start " + argv[0] + ": " + std::strerror(error)};
    return pid;
}

Result<pid_t> spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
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
        return spawnHere(program, argv, actions);
    Result<pid_t> result = Error{EINVAL, "not started"};
    std::thread([&] {
        takeProcessScheduling(process, argv[0]);
        result = spawnHere(program, argv, actions);
    }).join();
    return result;
}

bool isExecutableFile(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

} // namespace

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
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error{errno, "cannot create a pipe"};
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto pid = spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset();
    if (!pid)
        return pid.error();

    auto output = readAll(readEnd.get(), std::numeric_limits<std::size_t>::max());
    int status = 0;
    while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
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
    // The reaper only waits; it runs as the process does, not as the thread that started it.
    std::thread([p = *pid, process = Scheduling::of(::getpid()), name = argv[0]] {
        if (Scheduling::of(::gettid()) != process)
            takeProcessScheduling(process, name);
        int status = 0;
        while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Ok{};
}

} // namespace zantor
