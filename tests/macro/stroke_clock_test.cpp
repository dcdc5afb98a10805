#include "macro/stroke_clock.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

TEST(StrokeClock, StrokesWithoutATimeTakeTheSteadyClockOnTheServersScale) {
    StrokeClock clock;
    // Server times first: they are kept; the steady clock runs 1000 behind.
    EXPECT_EQ(clock.time(5000, 4000), 5000u);
    // The bridge hands back strokes with no time: 300 ms later on the steady clock.
    EXPECT_EQ(clock.time(0, 4300), 5300u);
    EXPECT_EQ(clock.time(0, 4600), 5600u);
    EXPECT_EQ(clock.time(5900, 4901), 5900u);
    // A recording that starts without times stays on the steady clock, whatever comes later.
    clock.reset();
    EXPECT_EQ(clock.time(0, 100), 100u);
    EXPECT_EQ(clock.time(0, 350), 350u);
    EXPECT_EQ(clock.time(99999, 600), 600u);
}

TEST(StrokeClock, AServerClockThatWrapsStillGivesTheTimeBetween) {
    StrokeClock clock;
    EXPECT_EQ(clock.time(0xFFFFFF00u, 10), 0xFFFFFF00u);
    EXPECT_EQ(clock.time(0, 10 + 0x200) - 0xFFFFFF00u, 0x200u);
}

} // namespace
} // namespace zantor::macro
