/*
 * Checks each stored value of a configuration against a table of allowed ranges. Keys come from
 * configValues and are matched by name with their digits removed, so one entry covers K0…K5 or a
 * DPI key of every level. A key with no entry in the table is not checked.
 */
#include "config/setting_ranges.h"

#include "config/config_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zantor {
namespace {

struct SettingRange {
    std::string_view key; // the stored key without its digits: "K" for K0…K5
    std::int32_t low, high;
};

// clang-format off
constexpr std::array kSettingRanges{
    SettingRange{"K",            0, 54},  // every function code a menu gives
    SettingRange{"DPI_LEVEL",    0, kDpiLevelCount - 1},
    SettingRange{"WHEEL_STATUS", 0, 1},
    SettingRange{"CYC_COL_EN",   0, (1 << kCycleColourCount) - 1},
    SettingRange{"DPI_SET",      0, kDpiStepCount - 1},
    SettingRange{"DPI_SET_EN",   0, 1},
    SettingRange{"DPI_R",        0, 15},  // inverted 4-bit channel levels
    SettingRange{"DPI_G",        0, 15},
    SettingRange{"DPI_B",        0, 15},
    SettingRange{"LED_TYPE",     0, 3},
    SettingRange{"LED_CYC_TIME", 0, 5},
    SettingRange{"DPI_SPEED",    0, 9},
    SettingRange{"WHEEL_SPEED",  0, 9},
    SettingRange{"USB_SPEED",    0, 3},
    SettingRange{"FIRE_TIME",    0, kMaxFireTime},
};
// clang-format on

std::string withoutDigits(std::string key) {
    // DPI_R3 becomes DPI_R; digits are removed wherever they stand in the key, not only at its
    // end.
    std::erase_if(key, [](char c) { return c >= '0' && c <= '9'; });
    return key;
}

} // namespace

std::optional<std::string> firstSettingOutOfRange(const MouseConfig& config) {
    for (const auto& [key, value] : configValues(config)) {
        const std::string pattern = withoutDigits(key);
        // A linear search of the table, compared on the key field alone.
        const auto range = std::ranges::find(kSettingRanges, pattern, &SettingRange::key);
        // Example: K2=9999 ends the scan with "K2=9999 is outside 0 to 54"; only the first
        // offending key is reported.
        if (range != kSettingRanges.end() && (value < range->low || value > range->high))
            return key + "=" + std::to_string(value) + " is outside " + std::to_string(range->low) +
                   " to " + std::to_string(range->high);
    }
    // Reached only when every key with a table entry lies within its bounds.
    return std::nullopt;
}

} // namespace zantor
