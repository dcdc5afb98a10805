/*
 * Adds strokes of modifier keys around a key whose modifiers came only as state. heldKeys_ tracks
 * the modifiers whose own keys are down. added_ remembers, for each key, which modifiers were
 * added at its press, so that its release releases them. clear starts a new recording.
 */
#include "macro/state_modifiers.h"

#include "macro/x_keysyms.h"

#include <algorithm>
#include <optional>

namespace zantor::macro {
namespace {

std::optional<ModifierBit> modifierOf(std::uint8_t virtualKey) {
    for (const ModifierKeys& keys : kModifierKeys)
        if (virtualKey == keys.left || virtualKey == keys.right)
            return keys.bit;
    return std::nullopt;
}

} // namespace

std::vector<VirtualStroke> StateModifiers::take(VirtualStroke stroke, std::uint32_t keysym,
                                                std::uint8_t state, bool byState) {
    if (const auto modifier = modifierOf(stroke.virtualKey)) {
        heldKeys_ = stroke.down ? heldKeys_ | *modifier : heldKeys_ & ~*modifier;
        return {stroke};
    }
    const auto added =
        std::ranges::find(added_, stroke.virtualKey, &std::pair<std::uint8_t, std::uint8_t>::first);
    std::vector<VirtualStroke> strokes;
    if (!stroke.down) {
        strokes.push_back(stroke);
        if (added == added_.end())
            return strokes;
        // Added modifiers are released after the key, in reverse table order: Super, Alt, Shift,
        // Control.
        for (auto keys = kModifierKeys.rbegin(); keys != kModifierKeys.rend(); ++keys)
            if (added->second & keys->bit)
                strokes.push_back({.down = false, .virtualKey = keys->left});
        added_.erase(added);
        return strokes;
    }
    std::uint8_t missing = 0;
    if (byState) {
        const std::uint8_t wanted = state | (typedWithShift(keysym) ? kShiftBit : 0);
        // With state Control and a keysym that typedWithShift reports, wanted is 3; with Shift
        // held, missing is 1, so Ctrl_L goes down before the key.
        missing = std::uint8_t(wanted & ~heldKeys_);
    }
    // A second press without a release between (a repeat the filter let through) adds nothing.
    if (added != added_.end())
        missing = 0;
    for (const ModifierKeys& keys : kModifierKeys)
        if (missing & keys.bit)
            strokes.push_back({.down = true, .virtualKey = keys.left});
    strokes.push_back(stroke);
    if (missing)
        added_.emplace_back(stroke.virtualKey, missing);
    return strokes;
}

void StateModifiers::clear() {
    heldKeys_ = 0;
    added_.clear();
}

} // namespace zantor::macro
