// The idle cost of waiting: wake-ups (context switches of all its threads) and CPU time per
// second, over a measuring window of N seconds (first argument, default 10), of
// - `zantorctl --simulate listen`, without rules and with one rule (whose program does not run);
// - `zantorctl listen` and `zantor --hidden` (offscreen) on the real backend waiting for a mouse
//   that is not there (on a machine with the mouse plugged in these measure it instead).
#include "support/process_counts.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

void run(const std::vector<std::string>& command, const char* what, int seconds) {
    std::fflush(stdout); // or the child writes our buffer once more
    const pid_t child = ::fork();
    if (child == 0) {
        // A child that cannot silence itself would mix its lines into the figures.
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // start-up and the first scan
    const auto before = zantor::bench::countsOf(child);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = zantor::bench::countsOf(child);
    ::kill(child, SIGINT);
    ::waitpid(child, nullptr, 0);
    std::printf("%-40s %6.2f wake-ups/s  %7.3f ms CPU/s  (%ld switches in %d s)\n", what,
                double(after.switches - before.switches) / seconds,
                double(after.cpuNs - before.cpuNs) / 1e6 / seconds,
                after.switches - before.switches, seconds);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string ctl = ZANTORCTL;
    char pattern[] = "/tmp/zantor-wakeups-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    fs::copy(std::string(ZANTOR_RESOURCES) + "/skins", home + "/skins",
             fs::copy_options::recursive);
    for (const char* dat : {"Macro_EN.dat", "Macro_CN.dat", "constMacro.dat"})
        fs::copy(std::string(ZANTOR_RESOURCES) + "/" + dat, home + "/" + dat);
    fs::create_directory(home + "/runtime");
    fs::permissions(home + "/runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    ::unsetenv("DISPLAY"); // the /proc scan alone; the X11 follower only wakes on focus changes

    run({ctl, "--home", home, "--simulate", "listen"}, "listen --simulate, no rules", seconds);
    run({ctl, "--home", home, "listen"}, "listen, no mouse", seconds);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    run({ZANTOR_APP_BINARY, "--home", home, "--hidden"}, "zantor --hidden, no mouse", seconds);
    const std::string add = ctl + " --home " + home + " auto add no-such-game 3 >/dev/null";
    if (std::system(add.c_str()) != 0)
        return 1;
    run({ctl, "--home", home, "--simulate", "listen"},
        "listen --simulate, one rule (scan every 2 s)", seconds);
    fs::remove_all(home);
    return 0;
}
