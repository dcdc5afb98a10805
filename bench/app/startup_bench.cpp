// Times zantor from process start to its first painted frame, and its peak memory: five runs
// of `zantor --simulate --quit-after-first-frame` on a fresh home, median of each. Runs on its
// own Xvfb display when Xvfb is installed (as a user's desktop would), else offscreen.
//   app_startup_bench [ZANTOR_BINARY]
#include "support/bench_home.h"
#include "support/xvfb_display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zantor::bench::readWithin;
using zantor::bench::spawn;
using Clock = std::chrono::steady_clock;
// With five runs the median is the third fastest.
constexpr int kRuns = 5;

// mkdtemp fills in the XXXXXX inside the string's own buffer; with no folder there is nowhere to
// run, so it aborts.
std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "zantor-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

struct Run {
    double firstFrameMs = 0;
    long peakKb = 0;
};

// Gives no result when the pipe or spawn fails, when "first frame" never appears, or when the
// process does not exit normally with status 0.
std::optional<Run> runOnce(const std::string& zantor, const std::string& home) {
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    // Taken before the spawn, so the time covers creating the process too.
    const auto start = Clock::now();
    const pid_t pid =
        spawn({zantor, "--simulate", "--quit-after-first-frame", "--home", home}, out[1]);
    ::close(out[1]);
    // The parent's write end is already closed, so reads see end of file once the child's side
    // closes.
    if (pid < 0)
        return std::nullopt;
    std::string text;
    char buffer[256];
    Run run;
    ssize_t n;
    // A result of 0 ends the loop at end of file; a negative one is treated as a hang below.
    while ((n = readWithin(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, std::size_t(n));
        // The output is kept whole, so the marker is found even when split across two reads; 0
        // means not yet seen.
        if (run.firstFrameMs == 0 && text.find("first frame") != std::string::npos)
            run.firstFrameMs =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    ::close(out[0]);
    if (n < 0)
        ::kill(pid, SIGKILL); // it hung
    int status = 0;
    // wait4 reaps the child and fills its resource use; ru_maxrss is its peak resident size, in
    // kilobytes on Linux.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    if (run.firstFrameMs == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return run;
}

// Takes its own copy to sort; for an even count it picks the upper middle value.
template <class T> T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const std::string zantor = argc > 1 ? argv[1] : ZANTOR_APP_BINARY;
    const std::string work = makeTempDir();
    const std::string home = work + "/home";
    fs::create_directories(home);
    zantor::bench::copyShippedFiles(ZANTOR_RESOURCES_DIR, home);
    // The program's single-instance guard and locks stay in this run's own folders.
    fs::create_directories(work + "/runtime");
    // Only the owner may use the runtime folder.
    fs::permissions(work + "/runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (work + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", work.c_str(), 1);

    const zantor::bench::XvfbDisplay xvfb;
    const std::string& display = xvfb.display();
    xvfb.useForQt();
    // An empty display name means Xvfb was not found.
    if (display.empty())
        std::printf("no Xvfb: timing on the offscreen platform\n");

    std::vector<double> frames;
    std::vector<long> peaks;
    for (int i = 0; i < kRuns; ++i) {
        const auto run = runOnce(zantor, home);
        if (!run) {
            std::fprintf(stderr, "zantor did not paint its first frame (run %d)\n", i + 1);
            // The first failed run stops the loop; the count check below then returns 1.
            break;
        }
        frames.push_back(run->firstFrameMs);
        peaks.push_back(run->peakKb);
        std::printf("run %d: first frame after %.1f ms, peak memory %.1f MB\n", i + 1,
                    run->firstFrameMs, double(run->peakKb) / 1024);
    }
    // Removed before the count is checked, so failed runs leave no temporary folder behind.
    fs::remove_all(work);
    if (int(frames.size()) != kRuns)
        return 1;
    std::printf("zantor start to first frame (%s), median of %d: %.1f ms (target < 150 ms)\n",
                display.empty() ? "offscreen" : "Xvfb", kRuns, median(frames));
    // Kilobytes divided by 1024 give megabytes.
    std::printf("zantor peak memory, median of %d: %.1f MB (target < 60 MB)\n", kRuns,
                double(median(peaks)) / 1024);
    return 0;
}
