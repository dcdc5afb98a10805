#pragma once

#include "macro/x_keycodes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zantor::macro {

// One key stroke as the X server reports it.
struct KeyStroke {
    bool down = false;
    std::uint32_t keycode = 0; // the physical key; 0 when not known
    std::uint32_t keysym = 0;
    std::uint32_t time = 0; // server milliseconds
    // False when the stroke came without the server's time (the accessibility bridge hands keys
    // back so, where the server's time cannot be found again) and `time` is when it arrived:
    // the two strokes of a repeat arrive apart.
    bool serverTime = true;
    std::uint8_t modifiers = 0;         // the ModifierBits in force at the stroke
    KeymapFit fit = KeymapFit::Unknown; // the keymap it came through, asked as it arrived
    bool operator==(const KeyStroke&) const = default;
};

// Takes the auto-repeat out of a stream of key strokes. X repeats a held key as a release and a
// press of that key with the same server time; the toolkit's repeat flag depends on the press
// having arrived when the release is read, which a busy machine does not guarantee. So a
// release is held back until the next stroke (or flush) shows it was no half of a repeat.
// Strokes timed on arrival make a repeat when they come within kArrivalSlack; no finger
// releases and presses a key again that fast.
class KeyRepeatFilter {
public:
    static constexpr std::uint32_t kArrivalSlack = 50; // milliseconds

    // The strokes that are real, in order, once `stroke` arrived.
    std::vector<KeyStroke> take(const KeyStroke& stroke);
    // The release held back, now that no press of a repeat followed it.
    std::optional<KeyStroke> flush();
    const std::optional<KeyStroke>& held() const { return held_; }

private:
    std::optional<KeyStroke> held_;
};

} // namespace zantor::macro
