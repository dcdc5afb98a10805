#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace zantor::macro {

// The modifiers in force at a key stroke, as bits.
enum ModifierBit : std::uint8_t {
    kControlBit = 1,
    kShiftBit = 2,
    kAltBit = 4,
    kSuperBit = 8,
};

// Each modifier with the virtual keys of its left and right key; the left one stands for a
// modifier that came as state only. Pressed in this order, released in the reverse.
struct ModifierKeys {
    ModifierBit bit;
    std::uint8_t left, right;
};
inline constexpr std::array<ModifierKeys, 4> kModifierKeys{{
    {kControlBit, 0xA2, 0xA3},
    {kShiftBit, 0xA0, 0xA1},
    {kAltBit, 0xA4, 0xA5},
    {kSuperBit, 0x5B, 0x5C},
}};

// One key stroke by virtual key.
struct VirtualStroke {
    bool down = false;
    std::uint8_t virtualKey = 0;
    bool operator==(const VirtualStroke&) const = default;
};

// A virtual keyboard (wtype, an on-screen or remote one) often gives a modifier only as state,
// with no stroke of its key (Ctrl set around F5), or types a capital its keymap holds as it is,
// with no Shift at all. The mouse plays keys, not symbols or state: each such modifier becomes
// a stroke of its own, pressed just before the key and released just after it. Modifiers whose
// keys were recorded pressed need nothing more.
class StateModifiers {
public:
    // The strokes to record for a key stroke: `state` (ModifierBits) is in force at it, and
    // `byState` says the keys came through a keymap that gives modifiers as state (a virtual
    // keyboard's); without it the stroke is recorded as it is.
    std::vector<VirtualStroke> take(VirtualStroke stroke, std::uint32_t keysym, std::uint8_t state,
                                    bool byState);
    // A new recording: nothing is held.
    void clear();

private:
    std::uint8_t heldKeys_ = 0; // modifiers whose own key is down
    // Keys pressed with modifiers added, and those modifiers.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> added_;
};

} // namespace zantor::macro
