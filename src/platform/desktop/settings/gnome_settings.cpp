/*
 * Keeps GNOME's mouse speed by running the gsettings program. A read runs `gsettings get` and maps
 * the -1…1 value onto 1…20, and a write maps it back and runs `gsettings set`. Wheel lines are
 * inherited from the per-user file. chooseGnomeSettings offers this only when gsettings is found
 * on PATH.
 */
#include "platform/desktop/settings/gnome_settings.h"

#include "platform/process/run_program.h"

#include <cerrno>

namespace zantor {
namespace {

constexpr const char* kGnomeSchema = "org.gnome.desktop.peripherals.mouse";

} // namespace

bool GnomeSettings::available() {
    return !findOnPath({"gsettings"}).empty();
}

Result<int> GnomeSettings::pointerSpeed() {
    auto out = runProgram({"gsettings", "get", kGnomeSchema, "speed"});
    if (!out)
        return out.error();
    // gsettings ends its output with a line end, which parseNumber accepts as trailing white
    // space. Text that is no number becomes an EPROTO error.
    const auto value = parseNumber(*out);
    if (!value)
        return Error{EPROTO, "gsettings gave no number for the mouse speed"};
    return speedOfGnome(*value);
}

Status GnomeSettings::setPointerSpeed(int speed) {
    // formatNumber writes a dot decimal whatever the locale, so gsettings reads the same number in
    // every language.
    auto out =
        runProgram({"gsettings", "set", kGnomeSchema, "speed", formatNumber(gnomeSpeedOf(speed))});
    if (!out)
        return out.error();
    return Ok{};
}

// The session is not looked at, because gsettings serves Wayland and X11 alike. A null choice
// sends the caller to the per-user file.
SettingsChoice chooseGnomeSettings(const SessionKind& /*session*/,
                                   const std::string& settingsFile) {
    if (GnomeSettings::available())
        return {std::make_unique<GnomeSettings>(settingsFile), "GNOME's gsettings"};
    return {nullptr, "gsettings is not installed"};
}

} // namespace zantor
