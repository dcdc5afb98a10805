/*
 * Converts numbers to and from the text of a settings file, and maps the 1-to-20 pointer speed
 * onto GNOME's -1 to 1 scale and back. It also gives the default path of the settings file and a
 * settings backend that only prints what it would change.
 */
#include "platform/desktop/settings/desktop_settings.h"

#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/xdg_folders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zantor {

std::string formatNumber(double value) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::optional<double> parseNumber(std::string_view text) {
    // Only trailing whitespace, such as a newline, is trimmed. from_chars refuses leading spaces
    // and a leading '+', and any text after the number makes it nullopt.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double gnomeSpeedOf(int speed) {
    // Linear over 19 steps: speed 1 gives -1.0, 20 gives 1.0, and 10 gives -1 + 18/19 ≈ -0.053. A
    // speed outside 1 to 20 is clamped first.
    return -1.0 + 2.0 * (std::clamp(speed, 1, 20) - 1) / 19.0;
}

int speedOfGnome(double gnomeSpeed) {
    // The inverse of gnomeSpeedOf, rounded to the nearest step: -0.053 gives (0.947 × 9.5) ≈ 9.0,
    // so lround gives 9 and the result is 10. Inputs outside -1 to 1 are clamped, so the result is
    // always 1 to 20.
    return 1 +
           static_cast<int>(std::lround((std::clamp(gnomeSpeed, -1.0, 1.0) + 1.0) * 19.0 / 2.0));
}

std::string defaultDesktopSettingsFile() {
    // The file sits under the user's configuration home, as userConfigHome() returns it, in a
    // zantor folder.
    return userConfigHome() + "/zantor/desktop.ini";
}

// Changes nothing: it only writes the value to `out_` and always succeeds, the same as
// setWheelLines.
Status PrintedDesktopSettings::setPointerSpeed(int speed) {
    out_ << "desktop pointer speed would be set to " << speed << " (of 1 to 20)\n";
    return Ok{};
}

Status PrintedDesktopSettings::setWheelLines(int lines) {
    out_ << "desktop wheel scroll lines would be set to " << lines << '\n';
    return Ok{};
}

} // namespace zantor
