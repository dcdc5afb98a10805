/*
 * Implements the edit rules of MouseConfig and the conversions between stored DPI colours and
 * screen colours. Each setter that changes a DPI step or colour calls recomputeDpiLevel, so the
 * display colour and step cell stay in step, and toggling a cycle colour refreshes the mask. The
 * edits keep one button on the primary click, move the active DPI level off a level being turned
 * off, leave at least one cycle colour on when toggling, and keep fire time within 0 to
 * kMaxFireTime. loadFactoryDefaults sets every source member and then derives the rest.
 */
#include "config/mouse_config.h"

#include "config/function_codes.h"

#include <algorithm>

namespace zantor {
namespace {

constexpr std::array<std::uint8_t, kDpiLevelCount> kFactoryDpiStep{2, 4, 5, 7, 9, 11};
constexpr std::array<DpiColour, kDpiLevelCount> kFactoryDpiColour{{
    {0, 0, 15},
    {15, 15, 0},
    {0, 15, 0},
    {15, 0, 15},
    {0, 15, 15},
    {0, 0, 0},
}};

bool validLevel(int level) {
    return level >= 0 && level < kDpiLevelCount;
}

// 8-bit screen channel of a 4-bit level: the complement of level << 4, on the low 8 bits.
std::uint8_t screenChannel(std::int32_t level) {
    // Level 0 gives 255, level 1 gives 239 (~0x10 & 0xFF), and level 15 gives 15 (~0xF0 & 0xFF).
    return static_cast<std::uint8_t>(~(static_cast<std::uint32_t>(level) << 4) & 0xFF);
}

// Level of an 8-bit screen channel, 0…15.
std::int32_t channelLevel(std::uint8_t channel) {
    // Inverse of screenChannel: 239 gives (255 - 239) / 16 = 1 and 15 gives 15; channels in
    // between round down to the level below.
    return (255 - channel) / 16;
}

} // namespace

ScreenColour MouseConfig::displayColourOf(const DpiColour& colour) {
    return {screenChannel(colour.red), screenChannel(colour.green), screenChannel(colour.blue)};
}

void MouseConfig::recomputeDpiLevel(int level) {
    dpiDisplayColour[level] = displayColourOf(dpiColour[level]);
    // Level 2 with step 5 maps to hot spot 66 + 12 * 2 + 5 = 95; a stored step above 11 is clamped
    // to the row's last cell.
    dpiStepCell[level] = main_spots::kStepCells.at(kDpiStepCount * level + dpiStepIndex(level));
}

void MouseConfig::setCycleColoursFromMask(std::uint8_t storedMask) {
    for (int i = 0; i < kCycleColourCount; ++i)
        cycleColourOn[i] = (storedMask >> i) & 1;
    cycleColourMask = storedMask & 0x7F;
}

int MouseConfig::dpiStepIndex(int level) const {
    return std::min<int>(dpiStep[level], kDpiStepCount - 1);
}

int MouseConfig::activeDpiLevel() const {
    return std::clamp<std::int32_t>(dpiLevel, 0, kDpiLevelCount - 1);
}

std::optional<int> MouseConfig::setButtonFunction(int button, std::int32_t code) {
    if (button < 0 || button >= kButtonCount)
        return std::nullopt;
    buttonFunction[button] = code;
    // At least one button always keeps the primary click (code 1).
    for (int b = kButtonCount - 1; b >= 0; --b)
        if (buttonFunction[b] == kPrimaryClickCode)
            return std::nullopt;
    // Example: when button 2 held the only primary click and is given another code, button 3 takes
    // code 1. Button 5, the last, takes it back itself, so the requested code is overwritten.
    const int keeper = button == kButtonCount - 1 ? button : button + 1;
    buttonFunction[keeper] = kPrimaryClickCode;
    return keeper;
}

bool MouseConfig::selectDpiLevel(int level) {
    if (validLevel(level) && dpiEnabled[level])
        dpiLevel = level;
    // The result is compared after the attempt, so selecting the level that is already active
    // reports true.
    return dpiLevel == level;
}

DpiEnableChange MouseConfig::toggleDpiEnabled(int level) {
    if (!validLevel(level))
        return {};
    if (!dpiEnabled[level]) {
        dpiEnabled[level] = true;
        return {};
    }
    dpiEnabled[level] = false;
    if (dpiLevel != level)
        return {};
    // The active level went off: the next enabled one takes over, or it stays on if it is alone.
    int candidate = level;
    // Walks forward with wrap-around: turning off active level 5 tries 0, then 1, and so on. If
    // none is enabled, the sixth try lands back on the level itself and the loop ends.
    for (int tries = 0; tries < kDpiLevelCount; ++tries) {
        candidate = (candidate + 1) % kDpiLevelCount;
        dpiLevel = candidate;
        if (dpiEnabled[candidate])
            return {.activeMovedTo = candidate};
    }
    dpiLevel = level;
    dpiEnabled[level] = true;
    return {.keptOn = true};
}

void MouseConfig::setDpiStep(int level, int step) {
    if (!validLevel(level) || step < 0 || step >= kDpiStepCount)
        return;
    dpiStep[level] = static_cast<std::uint8_t>(step);
    recomputeDpiLevel(level);
}

void MouseConfig::setDpiColourFromScreen(int level, ScreenColour colour) {
    if (!validLevel(level))
        return;
    dpiColour[level] = DpiColour{channelLevel(colour.red()), channelLevel(colour.green()),
                                 channelLevel(colour.blue())};
    recomputeDpiLevel(level);
}

void MouseConfig::toggleCycleColour(int colour) {
    if (colour < 0 || colour >= kCycleColourCount)
        return;
    if (cycleColourOn[colour]) {
        // Counts the colours that are on before removing one; when this is the only one, the
        // toggle does nothing.
        const auto on = std::count_if(cycleColourOn.begin(), cycleColourOn.end(),
                                      [](std::int32_t c) { return c != 0; });
        if (on < 2)
            return;
        cycleColourOn[colour] = 0;
    } else {
        cycleColourOn[colour] = 1;
    }
    recomputeCycleColourMask();
}

void MouseConfig::recomputeCycleColourMask() {
    std::uint8_t mask = 0;
    for (int i = 0; i < kCycleColourCount; ++i)
        if (cycleColourOn[i])
            mask |= static_cast<std::uint8_t>(1u << i);
    cycleColourMask = mask;
}

void MouseConfig::setFireTimeFromSlider(int x, int sliderLeft, int sliderWidth) {
    // The slider's hot spot only reports clicks inside it; anything else would give a
    // meaningless interval (or divide by zero), so it is kept within the slider.
    if (sliderWidth <= 0)
        return;
    // The offset is clamped to 0…sliderWidth, so with width 200 a click 100 pixels in gives 100 *
    // 300 / 200 = 150, and one past the right edge gives 300.
    const unsigned offset = static_cast<unsigned>(std::clamp(x - sliderLeft, 0, sliderWidth));
    fireTime =
        static_cast<std::int32_t>(offset * kMaxFireTime / static_cast<unsigned>(sliderWidth));
}

void MouseConfig::stepFireTime(int step) {
    // Steps stop at 0 and at kMaxFireTime instead of wrapping.
    fireTime = std::clamp(fireTime + step, 0, kMaxFireTime);
}

void MouseConfig::loadFactoryDefaults() {
    for (int i = 0; i < kButtonCount; ++i)
        buttonFunction[i] = deviceButtonOrder[i];
    dpiLevel = 1;
    wheelStatus = 0;
    dpiStep = kFactoryDpiStep;
    dpiEnabled.fill(true);
    dpiColour = kFactoryDpiColour;
    ledType = 1;
    ledCycleTime = 2;
    pointerSpeed = 4;
    wheelSpeed = 2;
    pollingRate = 2;
    fireTime = 50;
    // All seven cycle colours on; going through setCycleColoursFromMask sets cycleColourOn to
    // match.
    setCycleColoursFromMask(0x7F);
    // Derived members are filled only after every step and colour is set.
    for (int level = 0; level < kDpiLevelCount; ++level)
        recomputeDpiLevel(level);
}

} // namespace zantor
