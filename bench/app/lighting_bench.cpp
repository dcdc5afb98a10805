// The cost of the lighting page's animated preview: wake-ups (voluntary context switches of all
// threads, ended ones included: preemptions on a loaded machine are not wake-ups) and CPU time
// of the window per preview step, at the default and the fastest speed, once the page has shown
// every picture and settled, and the memory the lighting page holds above the main page. The window
// runs on its own Xvfb display when Xvfb is installed (else offscreen), with the shipped skin and
// the simulated mouse.
//   app_lighting_bench [SECONDS per measurement, default 8]
#include "app/lighting_preview.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "support/bench_window.h"
#include "support/process_counts.h"
#include "support/xvfb_display.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zantor;
using namespace zantor::app;
using Clock = std::chrono::steady_clock;

constexpr int kFastestSpeed = 5;
// Qt ends a pool thread 30 s after its last task.
constexpr auto kPoolThreadsEnd = std::chrono::seconds(32);

void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Cost {
    double wakeupsPerSecond = 0, cpuMsPerSecond = 0;
};

// The window's cost while it runs undisturbed for `seconds`.
Cost measure(int seconds) {
    const auto before = bench::ownCounts();
    const auto start = Clock::now();
    runFor(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const auto after = bench::ownCounts();
    return {double(after.voluntary - before.voluntary) / elapsed,
            double(after.cpuNs - before.cpuNs) / 1e6 / elapsed};
}

QPoint centre(const skin::SkinButton& b) {
    return QPoint(b.x + b.width / 2, b.y + b.height / 2);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const bench::XvfbDisplay xvfb;
    xvfb.useForQt();
    QApplication app(argc, argv);

    {
        bench::BenchWindow bench("zantor-lighting");
        if (!bench.start())
            return 1;
        AppContext& context = bench.context();
        CKOV_GMouseDlg& window = bench.window();
        std::printf("window on %s, %d s per measurement\n",
                    xvfb.display().empty() ? "the offscreen platform"
                                           : ("Xvfb " + xvfb.display()).c_str(),
                    seconds);
        namespace ms = main_spots;
        namespace cs = colour_spots;
        const skin::SkinLayout& layout = context.layout;
        MouseConfig& config = context.settings.config;

        runFor(std::chrono::milliseconds(1500)); // start-up settles
        const Cost mainPage = measure(seconds);
        const long mainKb = bench::residentKb();
        std::printf("main page: %.2f wake-ups/s, %.3f ms CPU/s, %.1f MB resident\n",
                    mainPage.wakeupsPerSecond, mainPage.cpuMsPerSecond, double(mainKb) / 1024);

        QTest::mouseClick(&window, Qt::LeftButton, {}, centre(layout.mainButtons[ms::kColourTab]));
        // The speed as the user sets it, with its button: the window repaints and the preview
        // follows.
        const auto chooseSpeed = [&](int speed) {
            QTest::mouseClick(
                &window, Qt::LeftButton, {},
                centre(layout.colorButtons[std::size_t(cs::kLedSpeeds.last() - speed)]));
            return previewInterval(config);
        };
        const int defaultSpeed = config.ledCycleTime;
        const std::array speeds{defaultSpeed, kFastestSpeed};
        // One whole colour cycle at each speed first: every picture of the page has been shown.
        for (const int speed : {kFastestSpeed, defaultSpeed})
            runFor(chooseSpeed(speed) * 16);
        // Decoding those pictures started Qt's pool threads, which end after 30 s idle: a cost
        // of opening the page, not of its steps.
        runFor(kPoolThreadsEnd);
        bool met = true;
        for (const int speed : speeds) {
            const auto interval = chooseSpeed(speed);
            if (config.ledCycleTime != speed) {
                std::printf("the speed button did not set speed %d\n", speed);
                return 1;
            }
            runFor(interval * 2);
            const Cost cost = measure(seconds);
            const double stepsPerSecond = 1000.0 / double(interval.count());
            const double wakeups = cost.wakeupsPerSecond / stepsPerSecond;
            const double cpuMs = cost.cpuMsPerSecond / stepsPerSecond;
            met = met && wakeups <= 2 && cpuMs <= 0.3;
            std::printf(
                "lighting page, cycle time %d (a step every %lld ms): %.2f wake-ups/s, %.3f ms "
                "CPU/s; per step %.2f wake-ups, %.3f ms CPU (target <= 2 and <= 0.3 ms)\n",
                speed, static_cast<long long>(interval.count()), cost.wakeupsPerSecond,
                cost.cpuMsPerSecond, wakeups, cpuMs);
        }
        const long colourKb = bench::residentKb();
        const double aboveMb = double(colourKb - mainKb) / 1024;
        met = met && aboveMb <= 3;
        std::printf("lighting page: %.1f MB resident, %.2f MB above the main page (target <= 3 "
                    "MB)\n",
                    double(colourKb) / 1024, aboveMb);
        std::printf("%s\n", met ? "all targets met" : "a target is missed");
    }
    return 0;
}
