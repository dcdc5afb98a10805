#pragma once

#include "macro/x_keysyms.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zantor::macro {

// A key a recording captures but no virtual-key code names (Hangul, Hanja, keypad =, the extra
// key of 105-key keyboards, media keys). Its code passes both conversion tables unchanged and
// reads as an unknown key, so it is recorded and shown, and plays as nothing.
inline constexpr std::uint8_t kUnknownVirtualKey = 0xFF;

// X keycodes (the evdev code + 8, as the X server and XWayland number the keys) and the
// virtual key of the key at that position on a US keyboard. A virtual key follows the key, not
// the layout's symbol: the key right of Tab records as Q under every layout. The keypad's digit
// and decimal keys are not here: what they send follows Num Lock, which their keysym tells.
struct KeycodeKey {
    std::uint8_t keycode;
    std::uint8_t virtualKey;
};

// clang-format off
inline constexpr std::array<KeycodeKey, 98> kKeycodeKeys{{
    {9, 0x1B},                                                              // Escape
    {10, 0x31}, {11, 0x32}, {12, 0x33}, {13, 0x34}, {14, 0x35}, {15, 0x36}, // 1…6
    {16, 0x37}, {17, 0x38}, {18, 0x39}, {19, 0x30}, {20, 0xBD}, {21, 0xBB}, // 7 8 9 0 - =
    {22, 0x08}, {23, 0x09},                                                 // BackSpace, Tab
    {24, 'Q'},  {25, 'W'},  {26, 'E'},  {27, 'R'},  {28, 'T'},  {29, 'Y'},
    {30, 'U'},  {31, 'I'},  {32, 'O'},  {33, 'P'},  {34, 0xDB}, {35, 0xDD}, // … [ ]
    {36, 0x0D}, {37, 0xA2},                                                 // Return, Ctrl_L
    {38, 'A'},  {39, 'S'},  {40, 'D'},  {41, 'F'},  {42, 'G'},  {43, 'H'},
    {44, 'J'},  {45, 'K'},  {46, 'L'},  {47, 0xBA}, {48, 0xDE}, {49, 0xC0}, // … ; ' `
    {50, 0xA0}, {51, 0xDC},                                                 // Shift_L, backslash
    {52, 'Z'},  {53, 'X'},  {54, 'C'},  {55, 'V'},  {56, 'B'},  {57, 'N'},
    {58, 'M'},  {59, 0xBC}, {60, 0xBE}, {61, 0xBF},                         // … , . /
    {62, 0xA1}, {63, 0x6A}, {64, 0xA4}, {65, 0x20}, {66, 0x14},             // Shift_R KP_* Alt_L space Caps
    {67, 0x70}, {68, 0x71}, {69, 0x72}, {70, 0x73}, {71, 0x74}, {72, 0x75}, // F1…F6
    {73, 0x76}, {74, 0x77}, {75, 0x78}, {76, 0x79},                         // F7…F10
    {77, 0x90}, {78, 0x91}, {82, 0x6D}, {86, 0x6B},                         // Num, Scroll, KP_- KP_+
    {94, kUnknownVirtualKey},                                               // the 105th key
    {95, 0x7A}, {96, 0x7B},                                                 // F11, F12
    {104, 0x0D}, {105, 0xA3}, {106, 0x6F}, {107, 0x2C}, {108, 0xA5},        // KP_Enter Ctrl_R KP_/ Print Alt_R
    {110, 0x24}, {111, 0x26}, {112, 0x21}, {113, 0x25}, {114, 0x27},        // Home Up Prior Left Right
    {115, 0x23}, {116, 0x28}, {117, 0x22}, {118, 0x2D}, {119, 0x2E},        // End Down Next Insert Delete
    {125, kUnknownVirtualKey}, {127, 0x13}, {129, 0x6C},                    // KP_= Pause KP_,
    {130, kUnknownVirtualKey}, {131, kUnknownVirtualKey},                   // Hangul, Hanja
    {133, 0x5B}, {134, 0x5C}, {135, 0x5D},                                  // Super_L, Super_R, Menu
}};
// clang-format on
static_assert(std::ranges::none_of(kKeycodeKeys, [](KeycodeKey k) { return k.keycode == 0; }),
              "every entry of the table is filled");

// F13…F24: evdev 183…194.
inline constexpr std::uint8_t kF13Keycode = 191, kF24Keycode = 202, kF13VirtualKey = 0x7C;

// Whether the keymap the keys are typed through gives a stroke's symbol at its key: a virtual
// keyboard (wtype, an on-screen or remote keyboard) brings a keymap of its own, whose keycodes say
// nothing about positions.
enum class KeymapFit : std::uint8_t {
    Unknown, // no keymap to ask
    Fits,    // the keyboard's own layout: the key's position is what plays back
    Differs, // another keymap: the symbol is what the user typed
};

// What a standard layout may put at a key of the typing block: every layout keeps the keys
// outside it (Escape, F1…, modifiers, navigation) where they are, keeps Latin letters off the
// digit row and digits off the letter rows.
enum class KeyRow : std::uint8_t { Other, Digits, Letters };

constexpr KeyRow keyRowOf(std::uint32_t keycode) {
    if ((keycode >= 10 && keycode <= 21) || keycode == 49)
        return KeyRow::Digits;
    if ((keycode >= 24 && keycode <= 35) || (keycode >= 38 && keycode <= 48) ||
        (keycode >= 51 && keycode <= 61) || keycode == 94)
        return KeyRow::Letters;
    return KeyRow::Other;
}

constexpr bool isLatinLetter(std::uint32_t keysym) {
    return (keysym >= 'A' && keysym <= 'Z') || (keysym >= 'a' && keysym <= 'z');
}
constexpr bool isDigit(std::uint32_t keysym) {
    return keysym >= '0' && keysym <= '9';
}
// Text, not a function (Escape, F5, Shift, the keypad's): those are keysyms 0xFD00…0xFFFF.
constexpr bool isText(std::uint32_t keysym) {
    return keysym < 0xFD00 || (keysym >= 0x01000000 && keysym < 0x01110000);
}

// Whether some standard layout may give `keysym`, whose virtual key is another than the key's,
// at the key `keycode`.
constexpr bool layoutsMayPlace(std::uint32_t keycode, std::uint32_t keysym) {
    switch (keyRowOf(keycode)) {
    case KeyRow::Digits:
        return isText(keysym) && !isLatinLetter(keysym);
    case KeyRow::Letters:
        return isText(keysym) && !isDigit(keysym);
    case KeyRow::Other:
        break;
    }
    return false;
}

// The virtual key of a key at an X keycode on a US keyboard: 0 when no key of the table is there.
constexpr std::uint8_t positionVirtualKey(std::uint32_t keycode) {
    for (const KeycodeKey& key : kKeycodeKeys)
        if (key.keycode == keycode)
            return key.virtualKey;
    if (keycode >= kF13Keycode && keycode <= kF24Keycode)
        return std::uint8_t(kF13VirtualKey + (keycode - kF13Keycode));
    return 0;
}

// The virtual key of a key stroke. Through the keyboard's own layout, by its X keycode (0 when
// unknown, as in a synthetic event): played back by the mouse it goes through that layout again.
// Through another keymap, or where the symbol cannot come from a layout at that key (a letter on
// Escape), by its keysym. Else kUnknownVirtualKey: never 0, every key is recorded.
constexpr std::uint8_t xKeyToVirtualKey(std::uint32_t keycode, std::uint32_t keysym,
                                        KeymapFit fit = KeymapFit::Unknown) {
    const std::uint8_t byPosition = positionVirtualKey(keycode);
    const std::uint8_t bySymbol = keysymToVirtualKey(keysym);
    if (byPosition == 0 || (bySymbol != 0 && bySymbol != byPosition && fit != KeymapFit::Fits &&
                            (fit == KeymapFit::Differs || !layoutsMayPlace(keycode, keysym))))
        return bySymbol != 0 ? bySymbol : kUnknownVirtualKey;
    return byPosition;
}

// The X keycode of the key at a virtual key's position on a US keyboard (the first where two
// keys share one, as Return and the keypad's Enter do); 0 for a virtual key no key has here.
constexpr std::uint32_t virtualKeyToXKeycode(std::uint8_t virtualKey) {
    if (virtualKey == kUnknownVirtualKey)
        return 0;
    for (const KeycodeKey& key : kKeycodeKeys)
        if (key.virtualKey == virtualKey)
            return key.keycode;
    return 0;
}

} // namespace zantor::macro
