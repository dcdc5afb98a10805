// The window thread's cost of an Apply click, each with a change to save: the click on the
// window's thread (the push and its flushes run on the worker), then the result shown there.
// Beside it, the same push run on the calling thread, as it was before the worker.
// Offscreen, with the shipped skin and the simulated mouse.
#include "config/main_hot_spots.h"
#include "session/configuration_switch.h"
#include "support/bench_window.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace zantor;

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

void print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s, %zu runs: median %.3f ms, 90%% %.3f ms, max %.3f ms\n", what, ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRuns = 100;
    {
        bench::BenchWindow bench("zantor-apply");
        if (!bench.start())
            return 1;
        app::CKOV_GMouseDlg& window = bench.window();
        window.finishWork();
        const skin::SkinButton& b = bench.context().layout.mainButtons[main_spots::kApply];
        const QPoint apply(b.x + b.width / 2, b.y + b.height / 2);
        MouseConfig& config = bench.context().settings.config;
        const auto saved = [&] {
            return std::stoi(bench.context().profiles.read(bench.context().paths.configFile(),
                                                           "Config1", "FIRE_TIME", 16));
        };

        std::vector<double> click, shown, whole, synchronous;
        for (int i = 0; i < kRuns; ++i) {
            config.fireTime = 10 + i % 2;     // a change, so every push saves
            QTest::mouseMove(&window, apply); // a click lands where the pointer hovers
            const auto start = std::chrono::steady_clock::now();
            double cpu = threadCpuMs();
            QTest::mouseClick(&window, Qt::LeftButton, {}, apply);
            click.push_back(threadCpuMs() - cpu);
            // finishWork sleeps until the worker is done, then shows the result here.
            cpu = threadCpuMs();
            window.finishWork();
            shown.push_back(threadCpuMs() - cpu);
            whole.push_back(wallMs(start));
            if (saved() != config.fireTime) {
                std::fprintf(stderr, "the Apply click did not save\n");
                return 1;
            }
            // What the window's loop would do between clicks: take its own save back.
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < kRuns; ++i) {
            config.fireTime = 10 + i % 2;
            const auto start = std::chrono::steady_clock::now();
            const auto outcome = session::pushRecord(
                bench.context(), session::snapshotOf(bench.context().settings), "Apply");
            synchronous.push_back(wallMs(start));
            if (!outcome.pushed.saved)
                return 1;
        }
        print("Apply click, the window thread's CPU time (target <= 2 ms)", click);
        print("Apply's result shown, the window thread's CPU time", shown);
        print("Apply, click to result, wall time (the push and its flushes on the worker)", whole);
        print("the same push on the calling thread, the time it holds that thread (before the "
              "worker)",
              synchronous);
    }
    return 0;
}
