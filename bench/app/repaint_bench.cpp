// Times one repaint of the main window per page after a hover change: median of 200 changes
// between two hot spots, on the offscreen platform with the shipped skin and the simulated mouse.
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "support/bench_window.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace zantor;
using namespace zantor::app;

// The point the simulated mouse aims at, with integer halves: a button at x 10 with width 25 gives
// x 22.
QPoint centre(const skin::SkinButton& b) {
    return QPoint(b.x + b.width / 2, b.y + b.height / 2);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    {
        bench::BenchWindow bench("zantor-repaint");
        // Without a started window there is nothing to paint, so the bench exits with 1.
        if (!bench.start())
            return 1;
        const AppContext& context = bench.context();
        CKOV_GMouseDlg& window = bench.window();
        const skin::SkinLayout& layout = context.layout;
        namespace ms = main_spots;
        // tab indexes mainButtons to switch pages; a and b are two hot spots on that page whose
        // hover the loop swaps.
        struct PageRun {
            const char* name;
            int tab;
            QPoint a, b;
        } const pages[] = {
            {"main", ms::kMainTab, centre(layout.mainButtons[ms::kConfigButtons.at(1)]),
             centre(layout.mainButtons[ms::kStepCells.at(4)])},
            {"advanced", ms::kAdvancedTab,
             centre(layout.advanceButtons[advanced_spots::kPointerSpeeds.first]),
             centre(layout.advanceButtons[advanced_spots::kPollingRates.at(1)])},
            {"colour", ms::kColourTab,
             centre(layout.colorButtons[colour_spots::kCycleColours.at(1)]),
             centre(layout.colorButtons[colour_spots::kLedTypes.at(2)])},
        };
        for (const PageRun& page : pages) {
            // The untimed repaint after the tab click keeps the page switch's own first paint out
            // of the figures.
            QTest::mouseClick(&window, Qt::LeftButton, {}, centre(layout.mainButtons[page.tab]));
            window.repaint();
            std::vector<double> ms;
            for (int i = 0; i < 200; ++i) {
                // Odd runs hover a and even runs hover b, so every move changes which spot is
                // hovered.
                QTest::mouseMove(&window, i % 2 ? page.a : page.b);
                const auto start = std::chrono::steady_clock::now();
                window.repaint();
                ms.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
            }
            // Sorted 200 times: index 100 is the upper median, index 180 the 90% point, back() the
            // slowest.
            std::sort(ms.begin(), ms.end());
            std::printf("repaint of the %s page after a hover change, 200 changes: median "
                        "%.3f ms, 90%% %.3f ms, max %.3f ms (target < 2 ms)\n",
                        page.name, ms[100], ms[180], ms.back());
        }
    }
    return 0;
}
