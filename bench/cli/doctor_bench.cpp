// How long `zantorctl doctor` takes as a user runs it: the process from start to end, on a home
// of its own with the simulated mouse, on a session bus of its own where nothing answers for the
// tray or the notifications, and again with a pointer-settings helper that hangs (GNOME's
// gsettings that never answers), which the check kills after its 2 s.
//   doctor_bench [RUNS]
#include "support/bench_home.h"
#include "support/private_bus.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One run's wall time in ms; -1 when it could not be started.
double timedRun(const std::string& home) {
    // What is printed so far goes out once, not again from the child's copy of the buffer.
    std::fflush(nullptr);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            ::_exit(127);
        ::execl(ZANTORCTL, ZANTORCTL, "--home", home.c_str(), "--simulate", "doctor",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, const std::string& home, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        if (const double ms = timedRun(home); ms >= 0)
            times.push_back(ms);
    if (times.empty()) {
        std::printf("%-44s could not run %s\n", what, ZANTORCTL);
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.1f ms  max %7.1f ms  (%zu runs)\n", what, times[times.size() / 2],
                times.back(), times.size());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    char pattern[] = "/tmp/zantor-doctor-bench-XXXXXX";
    const char* work = ::mkdtemp(pattern);
    if (!work)
        return 1;
    const fs::path root = work;
    const fs::path home = root / "home";
    fs::create_directories(home);
    zantor::bench::copyShippedFiles(ZANTOR_RESOURCES, home);
    fs::permissions(home, fs::perms::owner_all);
    // The user's folders of the run, not the machine's.
    fs::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    ::setenv("HOME", (root / "user").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_CURRENT_DESKTOP");
    {
        zantor::test::PrivateBus bus;
        if (bus.address().empty())
            std::printf("no dbus-daemon: the bus checks fail at once\n");
        report("nothing hangs:", home.string(), runs);

        // A helper that never answers.
        fs::create_directories(root / "bin");
        std::ofstream(root / "bin/gsettings") << "#!/bin/sh\nexec sleep 60\n";
        ::chmod((root / "bin/gsettings").c_str(), 0755);
        const std::string path = (root / "bin").string() + ":" + std::getenv("PATH");
        ::setenv("PATH", path.c_str(), 1);
        ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
        report("GNOME, gsettings hangs:", home.string(), std::min(runs, 3));
    }
    fs::remove_all(root);
    return 0;
}
