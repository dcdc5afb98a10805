/*
 * Reads and writes GNOME's mouse speed by running gsettings on the mouse schema, converting
 * between the value gsettings gives and the program's speed with speedOfGnome and gnomeSpeedOf.
 */
#include "platform/desktop/gnome_settings.h"

#include "platform/process/run_program.h"

namespace zantor {
namespace {

constexpr const char* kGnomeSchema = "org.gnome.desktop.peripherals.mouse";

} // namespace

bool GnomeSettings::available() {
    return !findOnPath({"gsettings"}).empty();
}

std::optional<int> GnomeSettings::pointerSpeed() {
    auto out = runProgram({"gsettings", "get", kGnomeSchema, "speed"});
    // A failed run or output that parseNumber rejects gives nullopt.
    if (!out)
        return std::nullopt;
    const auto value = parseNumber(*out);
    if (!value)
        return std::nullopt;
    return speedOfGnome(*value);
}

Status GnomeSettings::setPointerSpeed(int speed) {
    auto out =
        runProgram({"gsettings", "set", kGnomeSchema, "speed", formatNumber(gnomeSpeedOf(speed))});
    // The run's error is passed on as the status.
    if (!out)
        return out.error();
    return Ok{};
}

} // namespace zantor
