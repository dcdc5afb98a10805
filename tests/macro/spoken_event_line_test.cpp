/*
 * Checks SpokenEventLine, which turns one line of the event list into words in language 1
 * (English) or 0 (Korean). Press and release lines become the key's spoken name plus down or up,
 * and four-space-indented millisecond lines become a pause. A bare mouse name is spoken as the
 * button, and text of no list form is returned as written.
 */
#include "macro/key_names.h"
#include "macro/spoken_event_line.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

TEST(SpokenEventLine, SaysTheEventListsLinesInWordsInBothLanguages) {
    struct Case {
        const char* line;
        int language;
        const char* spoken;
    } const cases[] = {
        {"[↓]LSHIFT", 1, "Left Shift down"},
        {"[↑]LSHIFT", 1, "Left Shift up"},
        {"    15ms", 1, "pause 15 ms"},
        {"    65535ms", 1, "pause 65535 ms"},
        {"[↓]A", 1, "A down"},
        {"[↓]NUMPAD7", 1, "Keypad 7 down"},
        {"[↑]PRIOR", 1, "Page Up up"},
        {"[↓] ' ", 1, "Apostrophe down"},
        {"[↓]Ö", 1, "Ö down"}, // a layout's own label
        {"[↓]NON-AVAILABLE", 1, "Unknown key down"},
        {"L-KEY", 1, "Left mouse button"},
        {"[↓]LSHIFT", 0, "왼쪽 Shift 누름"},
        {"[↑]ESCAPE", 0, "Escape 뗌"},
        {"    30ms", 0, "대기 30 ms"},
        {"[↓]左键", 0, "왼쪽 마우스 버튼 누름"},
        // Not of the list's forms: said as written.
        {"15ms", 1, "15ms"},
        {"    ms", 1, "    ms"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpokenEventLine(c.line, c.language), c.spoken) << c.line;
}

// Every key the list can show is said in words, not as its short upper-case name.
TEST(SpokenEventLine, EveryNamedKeyIsSaidInWords) {
    // For every code in both languages, a shown name that is not one character, not an F name of
    // up to three characters and has no lower-case letter must not be spoken back starting with
    // the same text.
    for (int code = 0; code < 256; ++code)
        for (const int language : {0, 1}) {
            const std::string shown(KeyName(std::uint8_t(code), language));
            const std::string spoken = SpokenEventLine("[↓]" + shown, language);
            const bool word =
                shown.size() <= 1 || (shown.size() <= 3 && shown[0] == 'F') ||
                shown.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
            if (!word) {
                EXPECT_NE(spoken.substr(0, shown.size()), shown) << "code " << code;
            }
        }
}

} // namespace
} // namespace zantor::macro
