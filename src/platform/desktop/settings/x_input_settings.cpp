/*
 * Sets the X server's libinput pointer acceleration by running xinput. mice() lists every device
 * id and keeps those whose properties include "libinput Accel Speed" but not the touchpad-only
 * tapping property. pointerSpeed reads the first of these, and setPointerSpeed sets all of them.
 * setWheelLines writes only to the per-user file, since X has no such property.
 * chooseXInputSettings offers this only off Wayland, with DISPLAY set and xinput installed.
 */
#include "platform/desktop/settings/x_input_settings.h"

#include "platform/log.h"
#include "platform/process/run_program.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace zantor {
namespace {

constexpr std::string_view kAccelerationProperty = "libinput Accel Speed";
constexpr std::string_view kTouchpadProperty = "libinput Tapping Enabled"; // touchpads only

// The value of a property in `xinput list-props` output:
// "\tlibinput Accel Speed (293):\t0.000000".
std::optional<std::string> propertyValue(const std::string& listing, std::string_view name) {
    // The name must be followed by " (", so a longer property such as "libinput Accel Speed
    // Default" is not taken. The value is whatever follows the colon after its leading blanks:
    // "\tlibinput Accel Speed (293):\t0.000000" gives "0.000000", and a bare colon gives an empty
    // string.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(name);
        if (at == std::string::npos || line.compare(at + name.size(), 2, " (") != 0)
            continue;
        const auto colon = line.find(':', at + name.size());
        if (colon == std::string::npos)
            continue;
        const auto start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::nullopt;
}

} // namespace

bool XInputSettings::available() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && !findOnPath({"xinput"}).empty();
}

Result<std::vector<std::string>> XInputSettings::mice() {
    auto ids = runProgram({"xinput", "list", "--id-only"});
    if (!ids)
        return ids.error();
    std::vector<std::string> result;
    std::istringstream lines(*ids);
    // The output is read one id per line, and blank lines are skipped.
    for (std::string id; std::getline(lines, id);) {
        if (id.empty())
            continue;
        auto props = runProgram({"xinput", "list-props", id});
        // A device whose properties cannot be listed is logged and left out rather than failing
        // the whole list.
        if (!props) {
            logDebug("xinput list-props %s: %s", id.c_str(), props.error().message.c_str());
            continue;
        }
        if (propertyValue(*props, kAccelerationProperty) &&
            !propertyValue(*props, kTouchpadProperty))
            result.push_back(id);
    }
    // Having no mouse is an error, so both pointerSpeed and setPointerSpeed fail rather than use
    // the file.
    if (result.empty())
        return Error{ENODEV, "the X server has no mouse with a libinput acceleration"};
    return result;
}

Result<int> XInputSettings::pointerSpeed() {
    auto ids = mice();
    if (!ids)
        return ids.error();
    // The first mouse's properties are listed again, because mice() keeps only the ids.
    auto props = runProgram({"xinput", "list-props", ids->front()});
    if (!props)
        return props.error();
    const auto value = propertyValue(*props, kAccelerationProperty);
    // A missing property or a value that is no number becomes EPROTO.
    const auto number = value ? parseNumber(*value) : std::nullopt;
    if (!number)
        return Error{EPROTO, "xinput gave no number for " + std::string(kAccelerationProperty)};
    return speedOfGnome(*number);
}

Status XInputSettings::setPointerSpeed(int speed) {
    auto ids = mice();
    if (!ids)
        return ids.error();
    const std::string value = formatNumber(gnomeSpeedOf(speed));
    // A failure does not stop the loop, so every other mouse is still set. The last error is the
    // one returned.
    Status result = Ok{};
    for (const std::string& id : *ids) {
        auto set =
            runProgram({"xinput", "set-prop", id, std::string(kAccelerationProperty), value});
        if (!set)
            result = set.error();
    }
    return result;
}

Status XInputSettings::setWheelLines(int lines) {
    logDebug("the X server has no wheel scroll lines: %d kept in the settings file only", lines);
    return FileSettings::setWheelLines(lines);
}

SettingsChoice chooseXInputSettings(const SessionKind& session, const std::string& settingsFile) {
    // Wayland is checked first, so a Wayland session gets no settings here even when DISPLAY and
    // xinput are present.
    if (session.wayland)
        return {nullptr, "this Wayland desktop has no known place for them"};
    if (!XInputSettings::available())
        return {nullptr, "no X display or no xinput"};
    return {std::make_unique<XInputSettings>(settingsFile), "xinput"};
}

} // namespace zantor
