/*
 * Models the mouse's own reaction to command reports and to presses of its buttons, on a
 * SimulatedMouseState held by the simulated mouse. applyCommand decodes a report and updates the
 * matching part of the state, or only counts it as rejected; pressButton and reportsRelease use
 * the function stored for each device button to decide which presses and releases the mouse
 * reports and to step the DPI level.
 */
#include "simulator/simulated_mouse_state.h"

#include "platform/overloaded.h"
#include "protocol/command_decode.h"

#include <algorithm>

namespace zantor::simulator {
namespace {

constexpr int kFunctionHost = 0;
constexpr int kFunctionDpiCycle = 6;
constexpr int kFunctionDpiUp = 11;
constexpr int kFunctionDpiDown = 12;

bool validLevel(int level) {
    return level >= 0 && level < 6;
}
bool validButton(int button) {
    return button >= 1 && button <= 6;
}

// Buttons outside 1..6 give -1, which is no function the mouse reports, so press and release do
// nothing for them.
int functionOf(const SimulatedMouseState& state, int deviceButton) {
    return validButton(deviceButton) ? state.buttonFunctions[std::size_t(deviceButton - 1)] : -1;
}

bool isDpiFunction(int function) {
    return function == kFunctionDpiCycle || function == kFunctionDpiUp ||
           function == kFunctionDpiDown;
}

// The next enabled level from `from` in `direction`; wraps only when asked to.
int nextEnabledLevel(const SimulatedMouseState& state, int from, int direction, bool wrap) {
    // Enabled levels 0, 2, 3 and 5 (bits 0b101101): from 3 going up, level 4 is skipped and 5 is
    // returned; from 5 without wrapping, level 6 is past the end and 5 stays; with wrapping, 6
    // becomes 0, which is returned.
    for (int step = 1; step <= 6; ++step) {
        int level = from + direction * step;
        if (!wrap && !validLevel(level))
            return from;
        // Adding 6 before the modulo turns level -1 into 5 when going down with wrapping.
        level = (level + 6) % 6;
        if (state.dpiEnabledBits & (1 << level))
            return level;
    }
    // Reached when no other level is enabled; the level stays where it was.
    return from;
}

} // namespace

void applyCommand(SimulatedMouseState& state, std::span<const std::uint8_t> report) {
    auto command = protocol::decodeCommand(report);
    if (!command) {
        ++state.rejectedReports;
        return;
    }
    // reject() returns void, so `return reject();` counts the report and leaves the lambda without
    // changing any state.
    auto reject = [&] {
        ++state.rejectedReports;
    };
    std::visit(
        Overloaded{
            [&](const protocol::ButtonCommand& c) {
                if (!validButton(c.deviceButton))
                    return reject();
                state.buttonFunctions[std::size_t(c.deviceButton - 1)] = c.deviceFunction;
            },
            [&](const protocol::WheelCommand& c) { state.wheelStatus = c.wheelStatus; },
            [&](const protocol::LightCommand& c) {
                state.cycleColourMask = c.cycleColourMask;
                state.lightModeByte = c.modeByte;
            },
            [&](const protocol::DpiCommand& c) {
                // Both indices must be valid, or nothing of the command is taken, not even its
                // enabled levels.
                if (!validLevel(c.levelIndex) || !validLevel(c.currentLevel))
                    return reject();
                state.dpiLevel = c.currentLevel;
                state.dpiEnabledBits = c.enabledLevelBits;
                state.dpiStepCodes[std::size_t(c.levelIndex)] = c.stepCode;
            },
            [&](const protocol::DpiColourCommand& c) {
                if (!validLevel(c.levelIndex))
                    return reject();
                state.dpiColours[std::size_t(c.levelIndex)] = {c.red, c.green, c.blue};
            },
            [&](const protocol::FireCommand& c) { state.fireValue = c.value; },
            [&](const protocol::KeysCommand& c) { state.keys.keySlots = c.keySlots; },
            [&](const protocol::MouseKeysCommand& c) { state.keys.mouseButtons = c.mouseButtons; },
            [&](const protocol::MediaKeyCommand& c) {
                // Keeps the latest 256 strokes by dropping the oldest before adding a new one.
                if (state.mediaKeys.size() == SimulatedMouseState::kMediaKeysKept)
                    state.mediaKeys.erase(state.mediaKeys.begin());
                state.mediaKeys.push_back(c.usage);
            },
            [&](const protocol::HostExitCommand&) { ++state.hostExits; },
        },
        *command);
}

std::optional<std::uint8_t> pressButton(SimulatedMouseState& state, int deviceButton) {
    const int function = functionOf(state, deviceButton);
    // A host button reports a state byte of 0 and leaves the state alone.
    if (function == kFunctionHost)
        return std::uint8_t(0x00);
    if (!isDpiFunction(function))
        return std::nullopt;
    // Cycle and up both step by +1; only cycling wraps from the last enabled level back to the
    // first.
    const int direction = function == kFunctionDpiDown ? -1 : 1;
    state.dpiLevel =
        nextEnabledLevel(state, state.dpiLevel, direction, function == kFunctionDpiCycle);
    // The level is stored before the report is built, so the report carries the new level.
    return std::uint8_t(state.dpiLevel);
}

bool reportsRelease(const SimulatedMouseState& state, int deviceButton) {
    const int function = functionOf(state, deviceButton);
    // A release changes no state; it is reported for exactly the functions whose presses are
    // reported.
    return function == kFunctionHost || isDpiFunction(function);
}

} // namespace zantor::simulator
