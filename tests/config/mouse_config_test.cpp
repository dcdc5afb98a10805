/*
 * Tests the editing rules of MouseConfig. These cover factory defaults, the rule that keeps the
 * primary click on some button, and the enabling and selecting of DPI levels. They also cover the
 * cycle colour mask, the turning of screen colours into 4-bit levels, the fire-time slider and
 * steps, and the clamping of out-of-range values before they index a table. The last test checks
 * that programButtonOf inverts deviceButtonOrder.
 */
#include "config/mouse_config.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

MouseConfig factory() {
    MouseConfig c;
    c.loadFactoryDefaults();
    return c;
}

// Copies the button functions into a std::array so that a whole set can be compared in one
// expectation.
std::array<int, kButtonCount> functions(const MouseConfig& c) {
    std::array<int, kButtonCount> out{};
    for (int b = 0; b < kButtonCount; ++b)
        out[b] = c.buttonFunction[b];
    return out;
}

// The display colours as 0x00BBGGRR.
std::array<std::uint32_t, kDpiLevelCount> displayColours(const MouseConfig& c) {
    std::array<std::uint32_t, kDpiLevelCount> out{};
    for (int level = 0; level < kDpiLevelCount; ++level)
        out[std::size_t(level)] = c.dpiDisplayColour[std::size_t(level)].bgr();
    return out;
}

TEST(MouseConfig, FactoryDefaults) {
    MouseConfig c;
    // macroMode2 is set before the reset to show that loadFactoryDefaults leaves it untouched.
    c.macroMode2 = 77;
    c.loadFactoryDefaults();
    EXPECT_EQ(functions(c), (std::array<int, 6>{1, 2, 3, 5, 4, 6}));
    EXPECT_EQ(c.dpiLevel, 1);
    EXPECT_EQ(c.dpiStep, (std::array<std::uint8_t, 6>{2, 4, 5, 7, 9, 11}));
    // Each cell is 66 + 12 × level + step. For example, level 3 with step 7 gives 66 + 36 + 7 =
    // 109.
    EXPECT_EQ(c.dpiStepCell, (std::array<int, 6>{68, 82, 95, 109, 123, 137}));
    EXPECT_EQ(c.cycleColourMask, 0x7F);
    EXPECT_EQ(c.cycleColourOn, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(c.macroMode2, 77) << "not a factory setting";
    // Screen colours 0x00BBGGRR of the factory levels.
    EXPECT_EQ(displayColours(c), (std::array<std::uint32_t, 6>{0x0FFFFF, 0xFF0F0F, 0xFF0FFF,
                                                               0x0FFF0F, 0x0F0FFF, 0xFFFFFF}));
    EXPECT_EQ(c.ledType, 1);
    EXPECT_EQ(c.ledCycleTime, 2);
    EXPECT_EQ(c.pointerSpeed, 4);
    EXPECT_EQ(c.wheelSpeed, 2);
    EXPECT_EQ(c.pollingRate, 2);
    EXPECT_EQ(c.fireTime, 50);
}

// Code 1 is the function the rule keeps on some button. Taking it off its only button moves it to
// the next button, overwriting that button's function, and the result names where it went. The
// result is empty when another button still holds it or the edit does not touch it.
TEST(MouseConfig, PrimaryClickAlwaysStaysOnSomeButton) {
    struct Case {
        const char* name;
        std::array<int, 6> before;
        int button, code;
        std::array<int, 6> after;
        std::optional<int> keeper; // the button the rule gave the primary click
    } cases[] = {
        {"moves to the next button", {1, 2, 3, 5, 4, 6}, 0, 7, {7, 1, 3, 5, 4, 6}, 1},
        {"stays on button 5", {2, 2, 3, 5, 4, 1}, 5, 3, {2, 2, 3, 5, 4, 1}, 5},
        {"another button keeps it", {1, 1, 3, 5, 4, 6}, 0, 3, {3, 1, 3, 5, 4, 6}, {}},
        {"other buttons change freely", {1, 2, 3, 5, 4, 6}, 3, 44, {1, 2, 3, 44, 4, 6}, {}},
        {"overwrites the next button's function",
         {2, 1, 3, 5, 4, 6},
         1,
         21,
         {2, 21, 1, 5, 4, 6},
         2},
        {"no such button", {1, 2, 3, 5, 4, 6}, 6, 7, {1, 2, 3, 5, 4, 6}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MouseConfig config;
        for (int b = 0; b < kButtonCount; ++b)
            config.buttonFunction[b] = c.before[b];
        EXPECT_EQ(config.setButtonFunction(c.button, c.code), c.keeper);
        EXPECT_EQ(functions(config), c.after);
    }
}

// Disabling active level 5 searches forward with wrap-around. Levels 0 and 1 are disabled, so
// level 2 becomes active.
TEST(MouseConfig, DisablingTheActiveLevelMovesToTheNextEnabledOne) {
    auto c = factory();
    c.dpiLevel = 5;
    c.dpiEnabled = {false, false, true, true, true, true};
    const DpiEnableChange moved = c.toggleDpiEnabled(5);
    EXPECT_EQ(c.dpiLevel, 2) << "wraps from 5 past the disabled 0 and 1";
    EXPECT_EQ(moved.activeMovedTo, 2);
    EXPECT_FALSE(moved.keptOn);
    EXPECT_FALSE(c.dpiEnabled[5]);

    const DpiEnableChange off = c.toggleDpiEnabled(3); // not the active level: just off
    EXPECT_EQ(c.dpiLevel, 2);
    EXPECT_FALSE(c.dpiEnabled[3]);
    EXPECT_FALSE(off.keptOn || off.activeMovedTo);
    const DpiEnableChange on = c.toggleDpiEnabled(3);
    EXPECT_TRUE(c.dpiEnabled[3]);
    EXPECT_FALSE(on.keptOn || on.activeMovedTo);
}

// Disabling the last enabled level is refused and reported through keptOn, and the active level
// stays where it was.
TEST(MouseConfig, TheOnlyEnabledLevelCannotBeDisabled) {
    auto c = factory();
    c.dpiEnabled = {false, false, false, true, false, false};
    c.dpiLevel = 3;
    const DpiEnableChange change = c.toggleDpiEnabled(3);
    EXPECT_TRUE(change.keptOn);
    EXPECT_EQ(change.activeMovedTo, std::nullopt);
    EXPECT_TRUE(c.dpiEnabled[3]);
    EXPECT_EQ(c.dpiLevel, 3);
}

TEST(MouseConfig, SelectingADisabledLevelDoesNothing) {
    auto c = factory();
    c.dpiEnabled[4] = false;
    EXPECT_FALSE(c.selectDpiLevel(4));
    EXPECT_EQ(c.dpiLevel, 1);
    EXPECT_TRUE(c.selectDpiLevel(3));
    EXPECT_EQ(c.dpiLevel, 3);
    EXPECT_FALSE(c.selectDpiLevel(6)) << "no such level";
    EXPECT_EQ(c.dpiLevel, 3);
}

// Clearing bits 0 to 5 of 0x7F leaves 0x40. Bit 6 is then the only colour left, so it cannot be
// cleared, but bit 0 can still be set again to give 0x41.
TEST(MouseConfig, TheLastCycleColourCannotBeTurnedOff) {
    auto c = factory();
    for (int i = 0; i < 6; ++i)
        c.toggleCycleColour(i);
    EXPECT_EQ(c.cycleColourMask, 0x40);
    c.toggleCycleColour(6);
    EXPECT_EQ(c.cycleColourMask, 0x40);
    EXPECT_EQ(c.cycleColourOn[6], 1);
    c.toggleCycleColour(0);
    EXPECT_EQ(c.cycleColourMask, 0x41);
}

// Each channel's level is 15 − channel / 16. In 0x0080F0, R=0xF0 gives 0, G=0x80 gives 7 and
// B=0x00 gives 15. Those levels are then shown as (15 − level) × 16 + 15, which gives 0xFF, 0x8F
// and 0x0F.
TEST(MouseConfig, ScreenColoursBecomeFourBitLevels) {
    struct Case {
        const char* name;
        std::uint32_t chosen;
        DpiColour levels;
        std::uint32_t shown;
    } cases[] = {
        {"white", 0xFFFFFF, {0, 0, 0}, 0xFFFFFF},
        {"black", 0x000000, {15, 15, 15}, 0x0F0F0F},
        {"channels in BGR order", 0x0080F0, {0, 7, 15}, 0x0F8FFF},
        {"rounded to 16k + 15", 0x202020, {13, 13, 13}, 0x2F2F2F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = factory();
        config.setDpiColourFromScreen(2, ScreenColour::fromBgr(c.chosen));
        EXPECT_EQ(config.dpiColour[2], c.levels);
        EXPECT_EQ(config.dpiDisplayColour[2].bgr(), c.shown);
    }
}

// The arguments are the position, the slider start and the width, and the result is (position −
// start) × 300 / width, clamped to 0 to 300. For example, 200 with start 100 and width 200 gives
// 100 × 300 / 200 = 150.
TEST(MouseConfig, FireTimeFromSliderAndSteps) {
    auto c = factory();
    c.setFireTimeFromSlider(100, 100, 200);
    EXPECT_EQ(c.fireTime, 0);
    c.setFireTimeFromSlider(200, 100, 200);
    EXPECT_EQ(c.fireTime, 150);
    c.setFireTimeFromSlider(99, 100, 200); // outside the slider: kept to its ends
    EXPECT_EQ(c.fireTime, 0);
    c.setFireTimeFromSlider(400, 100, 200);
    EXPECT_EQ(c.fireTime, 300);
    c.setFireTimeFromSlider(150, 100, 0); // a slider of no width changes nothing
    EXPECT_EQ(c.fireTime, 300);

    // Steps also stop at 0 and at 300.
    c.stepFireTime(+1);
    EXPECT_EQ(c.fireTime, 300);
    c.fireTime = 0;
    c.stepFireTime(-1);
    EXPECT_EQ(c.fireTime, 0);
    c.stepFireTime(+1);
    EXPECT_EQ(c.fireTime, 1);
}

TEST(MouseConfig, StepSetsTheSelectedCell) {
    auto c = factory();
    c.setDpiStep(2, 3);
    EXPECT_EQ(c.dpiStep[2], 3);
    // 66 + 12 × 2 + 3 = 93. Step 12 is outside 0 to 11, so the cell is left unchanged.
    EXPECT_EQ(c.dpiStepCell[2], 93);
    c.setDpiStep(2, 12); // not a step
    EXPECT_EQ(c.dpiStepCell[2], 93);
}

TEST(MouseConfig, OutOfRangeValuesNeverIndexPastATable) {
    MouseConfig c;
    // Steps above 11 and a level above 5 must be clamped before they are used as indexes, so the
    // cells stay inside each level's row of 12.
    c.dpiStep = {200, 12, 11, 0, 255, 1};
    c.dpiLevel = 9;
    for (int level = 0; level < kDpiLevelCount; ++level) {
        c.recomputeDpiLevel(level);
        EXPECT_LE(c.dpiStepIndex(level), 11);
        EXPECT_GE(c.dpiStepCell[level], main_spots::kStepCells.first + 12 * level);
        EXPECT_LE(c.dpiStepCell[level], main_spots::kStepCells.first + 12 * level + 11);
    }
    EXPECT_EQ(c.activeDpiLevel(), 5);
    c.dpiLevel = -3;
    EXPECT_EQ(c.activeDpiLevel(), 0);
}

TEST(ButtonOrder, DeviceNumbersAndTheirInverse) {
    for (int b = 0; b < kButtonCount; ++b)
        EXPECT_EQ(programButtonOf(deviceButtonOrder[b]), b);
    // Device numbers 4 and 5 map to program buttons 4 and 3. Numbers 0 and 7 map to no button.
    EXPECT_EQ(programButtonOf(4), 4);
    EXPECT_EQ(programButtonOf(5), 3);
    EXPECT_FALSE(programButtonOf(0));
    EXPECT_FALSE(programButtonOf(7));
}

} // namespace
} // namespace zantor
