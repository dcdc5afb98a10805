// Host-side time of one settings push with full macro tables: the macro library, CurConfig and
// the configuration section saved twice, and the 21 reports to the simulated mouse.
// Side by side in one run: the store as it was (every save rewrites and flushes its file) and
// as it is (a save that changes nothing leaves the file alone), pushing the same settings and
// pushing after one setting changed. Both homes must end with the same files and reports.
#include "bench_home.h"
#include "device/settings_push.h"
#include "platform/desktop/settings/desktop_settings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace zantor;

namespace {

std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::vector<std::uint8_t>> reportsOf(const simulator::SimulatedMouse& mouse) {
    std::vector<std::vector<std::uint8_t>> reports;
    for (const auto& entry : mouse.trace())
        reports.push_back(entry.bytes);
    return reports;
}

struct Measured {
    std::vector<double> same, changed; // ms per push
};

} // namespace

int main() {
    bench::BenchHome before({.rewriteUnchanged = true});
    bench::BenchHome now;
    std::ostringstream discard;
    PrintedDesktopSettings desktop(discard);
    constexpr int kRuns = 200;
    Measured measured[2];
    bench::BenchHome* homes[2] = {&before, &now};

    // Alternating, so that both see the same load of the machine.
    for (int i = 0; i < 2 * kRuns; ++i) {
        const bool change = i >= kRuns; // the second half changes the fire interval each time
        for (int h = 0; h < 2; ++h) {
            bench::BenchHome& home = *homes[h];
            if (change)
                home.settings.config.fireTime = 100 + i % 2;
            const auto start = std::chrono::steady_clock::now();
            const auto pushed =
                device::PushSettings(home.settings, home.paths, home.device, desktop);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            (change ? measured[h].changed : measured[h].same).push_back(ms);
            if (!pushed.saved) {
                std::fprintf(stderr, "settings_push_bench: %s\n",
                             pushed.saved.error().message.c_str());
                return 1;
            }
            if (pushed.failedSends != 0)
                std::printf("push %d: %d reports not sent\n", i, pushed.failedSends);
        }
    }

    const char* names[2] = {"every save rewrites (before)", "unchanged files kept (now)  "};
    for (int h = 0; h < 2; ++h)
        std::printf("settings push, full macro tables, %s: same settings median %.3f ms, p90 %.3f "
                    "ms; one setting changed median %.3f ms, p90 %.3f ms (%d pushes each)\n",
                    names[h], bench::percentile(measured[h].same, 0.5),
                    bench::percentile(measured[h].same, 0.9),
                    bench::percentile(measured[h].changed, 0.5),
                    bench::percentile(measured[h].changed, 0.9), kRuns);

    const bool sameFiles =
        contents(before.paths.configFile()) == contents(now.paths.configFile()) &&
        contents(before.paths.macroFile(1)) == contents(now.paths.macroFile(1)) &&
        contents(before.paths.macroFile(0)) == contents(now.paths.macroFile(0));
    const bool sameReports = reportsOf(before.mouse) == reportsOf(now.mouse);
    std::printf("files byte-identical: %s; reports identical: %s (%zu reports each)\n",
                sameFiles ? "yes" : "NO", sameReports ? "yes" : "NO", reportsOf(now.mouse).size());
    return sameFiles && sameReports ? 0 : 1;
}
