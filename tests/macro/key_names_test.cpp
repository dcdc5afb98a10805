/*
 * Checks the key naming helpers. KeyName maps a one-byte key code and an interface language to a
 * display name, EventLines turns one macro event into the lines the event list shows, and
 * KeyCodeOfName maps names back to codes. The round trip walks all 256 codes in languages 0 and 1,
 * so any name added to the table must also parse back. Codes without a name all show the same
 * NON-AVAILABLE placeholder.
 */
#include "macro/key_names.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

// Most rows use language 1; the mouse buttons 0xF0 to 0xF2 get other names in languages 0 and 2.
// Gaps in the table such as 0x32 and 0x58, and codes past its end, fall back to the placeholder.
TEST(KeyName, Table) {
    struct Case {
        std::uint8_t code;
        int language;
        std::string_view name;
    } cases[] = {
        {0x04, 1, "A"},
        {0x1D, 1, "Z"},
        {0x1E, 1, "1"},
        {0x26, 1, "9"},
        {0x27, 1, "0"},
        {0x28, 1, "RETURN"},
        {0x31, 1, "\\|"},
        {0x34, 1, " ' "},
        {0x3A, 1, "F1"},
        {0x45, 1, "F12"},
        {0x68, 1, "F13"},
        {0x73, 1, "F24"},
        {0x59, 1, "NUMPAD1"},
        {0x61, 1, "NUMPAD9"},
        {0x62, 1, "NUMPAD0"},
        {0xE2, 1, "LMENU"},
        {0xE7, 1, "RWIN"},
        {0x76, 1, "MENU"},
        {0x58, 1, "NON-AVAILABLE"},
        {0x00, 1, "NON-AVAILABLE"},
        {0x32, 1, "NON-AVAILABLE"},
        {0xDF, 1, "NON-AVAILABLE"},
        {0xF3, 1, "NON-AVAILABLE"},
        {0xFF, 0, "NON-AVAILABLE"},
        {0xF0, 1, "L-KEY"},
        {0xF1, 1, "R-KEY"},
        {0xF2, 1, "M-KEY"},
        {0xF0, 0, "左键"},
        {0xF1, 0, "右键"},
        {0xF2, 2, "中键"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(KeyName(c.code, c.language), c.name);
    }
}

// Event 0 has no pause line; each later event is preceded by the pause of the event before it, so
// event 1 shows delays[0] and event 2 shows delays[1] at its full 65535.
TEST(EventLines, PauseLineBeforeEveryEventButTheFirst) {
    MacroRecord m;
    m.eventCount = 3;
    m.events[0] = {0x04, KEY_DOWN};
    m.events[1] = {0xE1, KEY_UP};
    // Direction 7 is neither down nor up, so its name gets no arrow.
    m.events[2] = {0x28, 7};
    m.delays[0] = 30;
    m.delays[1] = 65535;
    EXPECT_EQ(EventLines(m, 0, 1), (std::vector<std::string>{"[↓]A"}));
    EXPECT_EQ(EventLines(m, 1, 1), (std::vector<std::string>{"    30ms", "[↑]LSHIFT"}));
    EXPECT_EQ(EventLines(m, 2, 1), (std::vector<std::string>{"    65535ms", "RETURN"}));
    // An index at or past eventCount gives no lines.
    EXPECT_TRUE(EventLines(m, 255, 1).empty());
}

} // namespace
} // namespace zantor::macro

namespace zantor::macro {
namespace {

// Every name KeyName can show must parse back to its exact code, so no two codes may share a shown
// name.
TEST(KeyCodeOfName, EveryShownNameLeadsBackToItsCode) {
    for (int code = 0; code < 256; ++code) {
        for (const int language : {0, 1}) {
            const std::string_view name = KeyName(std::uint8_t(code), language);
            // The placeholder stands for many codes and has no way back, so it is skipped.
            if (name == "NON-AVAILABLE")
                continue;
            SCOPED_TRACE(std::string(name));
            EXPECT_EQ(KeyCodeOfName(name), code);
        }
    }
}

// Typed names match regardless of case, and the bare quote is accepted as well as the padded form
// KeyName shows.
TEST(KeyCodeOfName, TakesTypedNames) {
    const std::pair<const char*, int> cases[] = {
        {"a", 0x04}, {"lshift", 0xE1}, {"f5", 0x3E}, {"'", 0x34}, {"l-key", kMouseLeft},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(KeyCodeOfName(name), code) << name;
    // Empty text, the placeholder itself, a modifier without its side and a function key past F24
    // all give nullopt.
    for (const char* unknown : {"", "NON-AVAILABLE", "SHIFT", "F25"})
        EXPECT_EQ(KeyCodeOfName(unknown), std::nullopt) << unknown;
}

} // namespace
} // namespace zantor::macro
