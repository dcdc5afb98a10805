#include "macro/x_keycodes.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

// A key's position decides under the keyboard's own layout; a keymap of another keyboard (wtype
// puts the first key it types on keycode 9, the next on 10 and so on) is told by the keymap, or,
// without one, by a symbol no layout puts at that key.
TEST(XKeyToVirtualKey, PositionUnderALayoutSymbolUnderAnotherKeymap) {
    struct Case {
        const char* name;
        std::uint32_t keycode, keysym;
        KeymapFit fit;
        std::uint8_t virtualKey;
    };
    constexpr auto kUnknown = KeymapFit::Unknown, kFits = KeymapFit::Fits,
                   kDiffers = KeymapFit::Differs;
    // clang-format off
    const Case cases[] = {
        {"US a",                               38, 'a',    kUnknown, 'A'},
        {"German z on the Y key",              29, 'z',    kUnknown, 'Y'},
        {"AZERTY a on the Q key",              24, 'a',    kUnknown, 'Q'},
        {"AZERTY & on the 1 key",              10, '&',    kUnknown, '1'},
        {"AZERTY m on the ; key",              47, 'm',    kUnknown, 0xBA},
        {"German # on the backslash key",      51, '#',    kUnknown, 0xDC},
        {"Cyrillic ef on the A key",           38, 0x6C6,  kUnknown, 'A'},
        {"Shift+1",                            10, '!',    kUnknown, '1'},
        {"wtype's a on Escape",                 9, 'a',    kUnknown, 'A'},
        {"wtype's b on the 1 key",             10, 'b',    kUnknown, 'B'},
        {"wtype's F5 on the Q key",            24, 0xFFC2, kUnknown, 0x74},
        {"wtype's Control_L on the 1 key",     10, 0xFFE3, kUnknown, 0xA2},
        {"wtype's 7 on the Q key",             24, '7',    kUnknown, '7'},
        {"wtype's p on the Q key: looks laid", 24, 'p',    kUnknown, 'Q'},
        {"the same told by the keymap",        24, 'p',    kDiffers, 'P'},
        {"a layout's letter, keymap fits",     24, 'a',    kFits,    'Q'},
        {"Escape swapped onto Caps Lock",      66, 0xFF1B, kFits,    0x14},
        {"keymap differs, no symbol's key",    38, 0x6C6,  kDiffers, 'A'},
        {"Sys_Req (Alt+Print)",               107, 0xFF15, kUnknown, 0x2C},
        {"keypad 1 with Num Lock",             87, 0xFFB1, kUnknown, 0x61},
        {"no keycode: the keysym",              0, 'q',    kUnknown, 'Q'},
        {"neither known",                     250, 0x1008FF12, kUnknown, kUnknownVirtualKey},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(xKeyToVirtualKey(c.keycode, c.keysym, c.fit)), int(c.virtualKey));
    }
}

} // namespace
} // namespace zantor::macro
