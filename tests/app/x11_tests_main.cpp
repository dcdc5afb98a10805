// The window tests that need a real X server: each binary run gets an Xvfb of its own.
#include "support/xvfb_display.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    const zantor::bench::XvfbDisplay xvfb;
    if (xvfb.display().empty()) {
        std::printf("SKIPPED: Xvfb is not installed (Debian: apt-get install xvfb)\n");
        return 77;
    }
    xvfb.useForQt();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
