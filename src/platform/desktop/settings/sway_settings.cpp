/*
 * Drives sway through its IPC socket, opening a fresh connection for each call. Reads take the
 * first pointer's libinput accel_speed or its scroll_factor from the get_inputs JSON and fall back
 * to the per-user file when sway cannot be asked. Writes save to the file, then send an `input
 * type:pointer` command that applies to every pointer. Wheel lines and scroll factor convert at 3
 * lines per 1.0.
 */
#include "platform/desktop/settings/sway_settings.h"

#include "platform/desktop/sway_ipc.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace zantor {
namespace {

using Json = nlohmann::json;

constexpr double kLinesPerFactor = 3.0;

} // namespace

// Fewer than 1 line counts as 1: 0 or -2 give 1/3, and 6 gives 2.0.
double swayScrollFactorOf(int lines) {
    return std::max(lines, 1) / kLinesPerFactor;
}

// A factor of 1 gives 3 lines, and 0.5 gives lround(1.5) = 2. Tiny factors would round to 0 and
// are raised to 1.
int wheelLinesOfSway(double scrollFactor) {
    return std::max(1, int(std::lround(scrollFactor * kLinesPerFactor)));
}

std::optional<double> SwaySettings::firstMouse(const char* key, bool libinput) {
    auto ipc = SwayIpc::connect(socket_);
    if (!ipc)
        return std::nullopt;
    const auto reply = ipc->request(SwayIpc::kGetInputs, {});
    if (!reply)
        return std::nullopt;
    // Parsing without exceptions turns bad JSON into a discarded value, which is not an array and
    // so gives nullopt.
    const Json inputs = Json::parse(*reply, nullptr, false);
    if (!inputs.is_array())
        return std::nullopt;
    for (const Json& input : inputs) {
        if (!input.is_object() || input.value("type", "") != "pointer")
            continue;
        const Json* holder = &input;
        // accel_speed sits inside the input's "libinput" object, while scroll_factor sits at its
        // top level. A pointer without a libinput object is skipped.
        if (libinput) {
            const auto part = input.find("libinput");
            if (part == input.end() || !part->is_object())
                continue;
            holder = &*part;
        }
        // A pointer lacking the key, or holding a non-number, is passed over in favor of the next
        // pointer.
        if (const auto value = holder->find(key); value != holder->end() && value->is_number())
            return value->get<double>();
    }
    return std::nullopt;
}

Status SwaySettings::run(const std::string& command) {
    auto ipc = SwayIpc::connect(socket_);
    if (!ipc)
        return ipc.error();
    return ipc->run(command);
}

Result<int> SwaySettings::pointerSpeed() {
    // sway's pointer_accel uses the same -1…1 scale as GNOME's speed, so the same mapping applies.
    if (const auto accel = firstMouse("accel_speed", true))
        return speedOfGnome(*accel);
    return FileSettings::pointerSpeed();
}

Status SwaySettings::setPointerSpeed(int speed) {
    // The file is saved while the arguments are evaluated, before keptAndRun sends the command, so
    // it is kept even if sway refuses.
    return keptAndRun(FileSettings::setPointerSpeed(speed),
                      "input type:pointer pointer_accel " + formatNumber(gnomeSpeedOf(speed)));
}

Result<int> SwaySettings::wheelLines() {
    if (const auto factor = firstMouse("scroll_factor", false))
        return wheelLinesOfSway(*factor);
    return FileSettings::wheelLines();
}

Status SwaySettings::setWheelLines(int lines) {
    return keptAndRun(FileSettings::setWheelLines(lines),
                      "input type:pointer scroll_factor " +
                          formatNumber(swayScrollFactorOf(lines)));
}

// The file's error is returned only when sway accepted the command.
Status SwaySettings::keptAndRun(Status kept, const std::string& command) {
    // sway's refusal first: it is what the user notices.
    if (Status set = run(command); !set)
        return set;
    return kept;
}

SettingsChoice chooseSwaySettings(const SessionKind& session, const std::string& settingsFile) {
    // An empty socket yields no settings, and the caller falls back to the per-user file.
    if (session.socket.empty())
        return {nullptr, "SWAYSOCK is not set"};
    return {std::make_unique<SwaySettings>(settingsFile, session.socket), "sway IPC"};
}

} // namespace zantor
