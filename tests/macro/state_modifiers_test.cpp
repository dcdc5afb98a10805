// Modifiers a virtual keyboard gives as state become strokes of their own around the key.
#include "macro/state_modifiers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zantor::macro {
namespace {

// Virtual-key codes used by the cases. The expected strings also show A2 added for the Ctrl bit
// and A4 for the Alt bit.
constexpr std::uint8_t kLShift = 0xA0, kRShift = 0xA1, kF5 = 0x74;

// One input event as fed to StateModifiers: press or release, its virtual key, the keysym it
// produced and the modifier bits in force.
struct Stroke {
    bool down;
    std::uint8_t virtualKey;
    std::uint32_t keysym;
    std::uint8_t state;
};

// The strokes recorded for a sequence, as "+A0 +74 -74 -A0".
std::string recorded(const std::vector<Stroke>& strokes, bool byState) {
    // A fresh StateModifiers for each call, so no held key carries over from one case to the next.
    StateModifiers modifiers;
    std::string out;
    // take can return several strokes for one event. Each is written as + or - and two hex digits,
    // and text has room for a space, the sign, two digits and the terminator.
    for (const Stroke& s : strokes)
        for (const VirtualStroke& each : modifiers.take(
                 {.down = s.down, .virtualKey = s.virtualKey}, s.keysym, s.state, byState)) {
            char text[8];
            std::snprintf(text, sizeof text, "%s%c%02X", out.empty() ? "" : " ",
                          each.down ? '+' : '-', each.virtualKey);
            out += text;
        }
    return out;
}

// With byState true, modifiers come from the state bits at the press and from a keysym that needs
// Shift on that key, such as 'B' or '!'. They are pressed before the key and released after it, in
// reverse order. Nothing is added while the modifier's own key is held, and the state at a release
// is ignored. Overlapping keys keep their own modifiers, a repeated press adds nothing more, and a
// release with no recorded press passes alone.
TEST(StateModifiers, AVirtualKeyboardsStateBecomesKeysAroundTheKey) {
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Ctrl as state around F5", {{true, kF5, 0xFFC2, kControlBit}, {false, kF5, 0xFFC2, kControlBit}},
         "+A2 +74 -74 -A2"},
        {"a capital its keymap holds as it is", {{true, 'A', 'a', 0}, {false, 'A', 'a', 0},
                                                 {true, 'B', 'B', 0}, {false, 'B', 'B', 0}},
         "+41 -41 +A0 +42 -42 -A0"},
        {"a shifted symbol", {{true, '1', '!', 0}, {false, '1', '!', 0}}, "+A0 +31 -31 -A0"},
        {"Ctrl and Shift as state, pressed in order, released in reverse",
         {{true, 'X', 'X', kControlBit}, {false, 'X', 'X', kControlBit | kShiftBit}},
         "+A2 +A0 +58 -58 -A0 -A2"},
        {"the modifier's own key held: nothing added",
         {{true, kRShift, 0xFFE2, 0}, {true, 'X', 'X', kShiftBit}, {false, 'X', 'X', kShiftBit},
          {false, kRShift, 0xFFE2, kShiftBit}},
         "+A1 +58 -58 -A1"},
        {"the state at the release does not count", {{true, 'C', 'c', 0}, {false, 'C', 'c', kAltBit}},
         "+43 -43"},
        {"keys overlapping, each with its own", {{true, 'C', 'c', kControlBit}, {true, 'D', 'd', kAltBit},
                                                 {false, 'C', 'c', 0}, {false, 'D', 'd', 0}},
         "+A2 +43 +A4 +44 -43 -A2 -44 -A4"},
        {"a press again before the release adds nothing more",
         {{true, 'C', 'c', kControlBit}, {true, 'C', 'c', kControlBit}, {false, 'C', 'c', kControlBit}},
         "+A2 +43 +43 -43 -A2"},
        {"a release without its press", {{false, 'C', 'c', kControlBit}}, "-43"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recorded(c.strokes, true), c.expected);
    }
}

// With byState false, the Shift bit and the capital keysym are ignored and the key's strokes pass
// unchanged.
TEST(StateModifiers, TheKeyboardsOwnLayoutIsRecordedAsItIs) {
    // A real keyboard sends its modifiers' strokes; one held since before the recording
    // started is not recorded.
    EXPECT_EQ(recorded({{true, 'B', 'B', kShiftBit}, {false, 'B', 'B', kShiftBit}}, false),
              "+42 -42");
}

TEST(StateModifiers, ANewRecordingForgetsHeldKeysAndAddedModifiers) {
    StateModifiers modifiers;
    modifiers.take({.down = true, .virtualKey = kLShift}, 0xFFE1, 0, true);
    modifiers.take({.down = true, .virtualKey = 'C'}, 'c', kControlBit, true);
    // clear drops the Ctrl added for C, so C's release comes alone. It also drops the held left
    // Shift, so a capital B gets a Shift of its own again.
    modifiers.clear();
    const std::vector<VirtualStroke> release =
        modifiers.take({.down = false, .virtualKey = 'C'}, 'c', 0, true);
    EXPECT_EQ(release, (std::vector<VirtualStroke>{{false, 'C'}}));
    const std::vector<VirtualStroke> capital =
        modifiers.take({.down = true, .virtualKey = 'B'}, 'B', 0, true);
    EXPECT_EQ(capital, (std::vector<VirtualStroke>{{true, kLShift}, {true, 'B'}}));
}

} // namespace
} // namespace zantor::macro
