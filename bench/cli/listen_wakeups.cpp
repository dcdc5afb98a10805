// The idle cost of `zantorctl --simulate listen`: wake-ups (context switches of all its threads)
// and CPU time per second, without rules and with one rule (whose program does not run), over
// a measuring window of N seconds (first argument, default 10).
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

namespace {

namespace fs = std::filesystem;

struct Counts {
    long switches = 0;   // voluntary + involuntary, summed over the threads
    long long cpuNs = 0; // time on the CPU (schedstat), summed over the threads
};

Counts countsOf(pid_t pid) {
    Counts c;
    const std::string dir = "/proc/" + std::to_string(pid);
    for (const auto& task : fs::directory_iterator(dir + "/task")) {
        long long ns = 0;
        if (std::ifstream(task.path() / "schedstat") >> ns)
            c.cpuNs += ns;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                c.switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return c;
}

void run(const std::string& ctl, const std::string& home, const char* what, int seconds) {
    std::fflush(stdout); // or the child writes our buffer once more
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(ctl.c_str(), "zantorctl", "--home", home.c_str(), "--simulate", "listen", nullptr);
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // start-up and the first scan
    const Counts before = countsOf(child);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Counts after = countsOf(child);
    ::kill(child, SIGINT);
    ::waitpid(child, nullptr, 0);
    std::printf("%-28s %6.2f wake-ups/s  %7.3f ms CPU/s  (%ld switches in %d s)\n", what,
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

    run(ctl, home, "no rules", seconds);
    const std::string add = ctl + " --home " + home + " auto add no-such-game 3 >/dev/null";
    if (std::system(add.c_str()) != 0)
        return 1;
    run(ctl, home, "one rule (scan every 2 s)", seconds);
    fs::remove_all(home);
    return 0;
}
