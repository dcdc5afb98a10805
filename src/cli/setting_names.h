#pragma once

#include "config/mouse_config.h"
#include "platform/screen_colour.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zantor::cli {

// The words the tool shows and takes for the settings, as the window's English pages label
// them. Numbers the window shows from 1 (DPI levels, speeds, scroll lines) are shown from 1.

// Buttons K0…K5 by what they are on the mouse.
inline constexpr std::array<std::string_view, kButtonCount> kButtonNames{
    "left", "right", "middle", "forward", "back", "dpi"};
// Lighting modes 0…3, as the lighting page's mode buttons.
inline constexpr std::array<std::string_view, 4> kLightingModeNames{"Breathing", "Color cycle",
                                                                    "Steady", "Off"};
inline constexpr int kLightingSpeedCount = 6; // shown 1 (slowest) to 6
// The seven colours of the colour cycle, as labelled under their buttons.
inline constexpr std::array<std::string_view, kCycleColourCount> kCycleColourNames{
    "Yellow", "Blue", "Pink", "Green", "Red", "Cyan", "White"};
inline constexpr int kSpeedSteps = 10; // pointer speed and scroll lines, shown 1 to 10
// Polling-rate choices 0…3 in Hz.
inline constexpr std::array<int, 4> kPollingRatesHz{125, 250, 500, 1000};
// Wheel settings 0 and 1.
inline constexpr std::array<std::string_view, 2> kWheelNames{"standard", "alternate"};

// The name of a value of one of these tables; for a value outside it (from a file), the number.
template <std::size_t N>
std::string nameOr(const std::array<std::string_view, N>& names, int value) {
    return value >= 0 && value < int(N) ? std::string(names[std::size_t(value)])
                                        : std::to_string(value) + " (unknown)";
}

// The index of `word` in `names`, ignoring case and taking '-' and '_' for a space.
template <std::size_t N>
std::optional<int> indexOfName(const std::array<std::string_view, N>& names, std::string_view word);
bool sameName(std::string_view a, std::string_view b);
// A name as one word of the command line, as set's help writes it: "Color cycle" is
// "Color-cycle", which a shell passes back unquoted.
std::string oneWord(std::string_view name);

// A level's resolution in dpi, or 0 for a step no table holds.
int resolutionOfStep(int step);
// "#RRGGBB" of a screen colour.
std::string screenColourText(ScreenColour colour);

template <std::size_t N>
std::optional<int> indexOfName(const std::array<std::string_view, N>& names,
                               std::string_view word) {
    for (std::size_t i = 0; i < N; ++i)
        if (sameName(names[i], word))
            return int(i);
    return std::nullopt;
}

} // namespace zantor::cli
