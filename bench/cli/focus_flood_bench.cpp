// A flood of focus calls from a program that is not the desktop's reporter, on a bus of its own
// (dbus-daemon), to `zantorctl --simulate listen` and to `zantor --simulate` (offscreen), both on
// GNOME (Wayland) with one rule, so that their focus service runs. Prints, for each: the CPU the
// program spends per call of a flood of N calls (first argument, default 40,000), and the time
// from SIGTERM, sent as soon as a second flood is written, to its end, with its exit status (0: its
// own exit path; 143: the fallback that kills a program whose loop never took the request).
#include "support/bench_home.h"
#include "support/focus_flooder.h"
#include "support/private_bus.h"
#include "support/process_counts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace zantor;
using Clock = std::chrono::steady_clock;

pid_t spawn(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The program's wait status and the time from now to its end; -1 when it did not end in 20 s.
std::pair<int, double> timeToEnd(pid_t pid) {
    const auto start = Clock::now();
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd watched{exited, POLLIN, 0};
    if (exited < 0 || ::poll(&watched, 1, 20'000) != 1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return {-1, 0};
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(exited);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {status, ms};
}

bool measure(const std::string& address, const char* what, std::vector<std::string> command,
             int calls) {
    test::FocusFlooder flooder(address);
    if (!flooder.connected())
        return false;
    const pid_t pid = spawn(std::move(command));
    if (pid < 0 || !flooder.serviceOwned(std::chrono::seconds(20))) {
        std::fprintf(stderr, "focus_flood_bench: %s did not start its focus service\n", what);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return false;
    }
    const auto before = bench::taskCountsOf(pid);
    const auto start = Clock::now();
    flooder.flood(calls);
    const bool refused = flooder.refusedAfterAll();
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const auto did = bench::growth(before, bench::taskCountsOf(pid));
    std::printf("%-20s %d calls: %.2f us CPU per call; all answered, refused: %s, in %.0f ms\n",
                what, calls, double(did.cpuNs) / 1e3 / calls, refused ? "yes" : "NO", wallMs);
    // A second program: the first one's replies were read.
    test::FocusFlooder second(address);
    if (!second.connected())
        return false;
    second.flood(calls);
    ::kill(pid, SIGTERM);
    const auto [status, ms] = timeToEnd(pid);
    if (status < 0) {
        std::printf("%-20s SIGTERM during a flood: still running after 20 s\n", what);
        return false;
    }
    std::printf("%-20s SIGTERM during a flood: ended in %.1f ms, exit status %d\n", what, ms,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return refused && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 40'000;
    test::PrivateBus bus;
    if (bus.address().empty()) {
        std::fprintf(stderr, "focus_flood_bench: no dbus-daemon\n");
        return 1;
    }
    char pattern[] = "/tmp/zantor-flood-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    zantor::bench::copyShippedFiles(ZANTOR_RESOURCES, home);
    fs::create_directory(home + "/runtime");
    fs::permissions(home + "/runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-zantor-bench", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string ctl = ZANTORCTL;
    const std::string add = ctl + " --home " + home + " auto add no-such-game 3 >/dev/null";
    bool ok = std::system(add.c_str()) == 0;
    ok = measure(bus.address(), "zantorctl listen", {ctl, "--home", home, "--simulate", "listen"},
                 calls) &&
         ok;
    ok = measure(bus.address(), "zantor (offscreen)",
                 {ZANTOR_APP_BINARY, "--home", home, "--simulate"}, calls) &&
         ok;
    fs::remove_all(home);
    return ok ? 0 : 1;
}
