/*
 * Reads and writes KDE Plasma's mouse acceleration and wheel lines by running kreadconfig and
 * kwriteconfig with the suffix that available() found. The printed text goes through
 * kdePointerSpeedOf or kdeWheelLinesOf, which turn blank output into the defaults for an unset
 * key. Every write is followed by a dbus-send signal so that running programs reload their mouse
 * settings, and a failed signal is only logged. The protected read and write also serve the Plasma
 * Wayland subclass, whose per-device groups nest.
 */
#include "platform/desktop/settings/kde_settings.h"

#include "platform/log.h"
#include "platform/process/run_program.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zantor {
namespace {

constexpr const char* kInputFile = "kcminputrc";
constexpr const char* kMouseGroup = "Mouse";
constexpr const char* kAccelerationKey = "XLbInptPointerAcceleration";
constexpr const char* kGlobalsFile = "kdeglobals";
constexpr const char* kGlobalsGroup = "KDE";
constexpr const char* kWheelLinesKey = "WheelScrollLines";
constexpr int kDefaultWheelLines = 3;
// Far beyond any wheel setting; keeps a huge number in the file from overflowing an int.
constexpr double kWheelLinesLimit = 1'000'000;

// The value kreadconfig printed, without the line end; nullopt when it is no finite number.
std::optional<double> valueOf(std::string_view output) {
    // Trailing newlines and spaces are stripped before parsing. isfinite also rejects infinities
    // or NaN should parseNumber return them.
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.remove_suffix(1);
    const auto number = parseNumber(output);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<int> kdePointerSpeedOf(std::string_view output) {
    // Only spaces and newlines count as blank. A lone tab goes on to valueOf and gives nullopt.
    if (output.find_first_not_of(" \n") == std::string_view::npos)
        return speedOfGnome(0.0); // not set yet: the neutral middle
    const auto number = valueOf(output);
    if (!number)
        return std::nullopt;
    return speedOfGnome(*number);
}

std::optional<int> kdeWheelLinesOf(std::string_view output) {
    if (output.find_first_not_of(" \n") == std::string_view::npos)
        return kDefaultWheelLines;
    const auto number = valueOf(output);
    if (!number)
        return std::nullopt;
    // The value is clamped, then rounded. For example "2.6" gives 3, "1e12" gives 1000000, and
    // "-4" gives -4. Zero and negatives are not refused here.
    return static_cast<int>(std::lround(std::clamp(*number, -kWheelLinesLimit, kWheelLinesLimit)));
}

bool KdeSettings::available(std::string& version) {
    // "KDE" may appear anywhere in the variable, as in a colon-separated list of desktops.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktop || std::string_view(desktop).find("KDE") == std::string_view::npos)
        return false;
    // Version 6 is preferred to 5. Only kwriteconfig is looked for, yet read() runs kreadconfig
    // with the same suffix.
    for (const char* candidate : {"6", "5"}) {
        if (!findOnPath({std::string("kwriteconfig") + candidate}).empty()) {
            version = candidate;
            return true;
        }
    }
    return false;
}

// The program's raw output is returned with its line end, and a failed run passes its error
// through.
Result<std::string> KdeSettings::read(const char* file, const char* group, const char* key) {
    auto out =
        runProgram({"kreadconfig" + version_, "--file", file, "--group", group, "--key", key});
    if (!out)
        return out.error();
    return *out;
}

Result<int> KdeSettings::readNumber(const char* file, const char* group, const char* key,
                                    std::optional<int> (*valueOf)(std::string_view)) {
    const auto text = read(file, group, key);
    if (!text)
        return text.error();
    // Here valueOf is the parameter (kdePointerSpeedOf or kdeWheelLinesOf), not the file's helper
    // of the same name.
    if (const auto value = valueOf(*text))
        return *value;
    return Error{EPROTO, "kreadconfig" + version_ + " gave no number for " + key};
}

Status KdeSettings::write(const char* file, const std::vector<std::string>& groups, const char* key,
                          const std::string& value) {
    // Each group becomes its own "--group NAME" pair, in order, which is how kwriteconfig nests
    // them.
    std::vector<std::string> argv{"kwriteconfig" + version_, "--file", file};
    for (const std::string& group : groups) {
        argv.emplace_back("--group");
        argv.push_back(group);
    }
    // "--": a negative speed ("-0.5") would otherwise be taken for an option and refused.
    for (const char* word : {"--key", key, "--"})
        argv.emplace_back(word);
    argv.push_back(value);
    auto out = runProgram(argv);
    if (!out)
        return out.error();
    // Running programs re-read the mouse settings (change type 3 "settings", category 0
    // "mouse"); without a session bus there is nobody to tell.
    auto told = runProgram({"dbus-send", "--session", "--type=signal", "/KGlobalSettings",
                            "org.kde.KGlobalSettings.notifyChange", "int32:3", "int32:0"});
    // The value is already written at this point, so a failed signal still returns Ok.
    if (!told)
        logDebug("KDE programs not told of the new mouse settings: %s",
                 told.error().message.c_str());
    return Ok{};
}

Result<int> KdeSettings::pointerSpeed() {
    return readNumber(kInputFile, kMouseGroup, kAccelerationKey, kdePointerSpeedOf);
}

// kcminputrc holds the same -1…1 scale as GNOME's speed, so the same mapping is used in both
// directions.
Status KdeSettings::setPointerSpeed(int speed) {
    return write(kInputFile, {kMouseGroup}, kAccelerationKey, formatNumber(gnomeSpeedOf(speed)));
}

Result<int> KdeSettings::wheelLines() {
    return readNumber(kGlobalsFile, kGlobalsGroup, kWheelLinesKey, kdeWheelLinesOf);
}

// The lines are written as a plain integer with no range check.
Status KdeSettings::setWheelLines(int lines) {
    return write(kGlobalsFile, {kGlobalsGroup}, kWheelLinesKey, std::to_string(lines));
}

} // namespace zantor
