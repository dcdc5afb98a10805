/*
 * Checks the playback rules, name storage and table lookups of MacroRecord and MacroTables.
 * PassesFor and StopsOnRelease turn a record's mode and repeatCount into a pass count and a
 * stop-on-release flag. findUserMacroByName searches only the counted user slots. setName and
 * nameUtf8 convert between UTF-8 and fixed UTF-16 name bytes, and the ForCode lookups map input
 * codes to slots.
 */
#include "macro/macro_record.h"
#include "macro/macro_tables.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

TEST(MacroRecord, PassesAndStopOnRelease) {
    struct Case {
        const char* name;
        std::uint8_t mode;
        std::uint16_t repeatCount;
        bool user;
        std::uint32_t passes;
        bool stops;
    } cases[] = {
        {"once", 0, 7, true, 1, false},
        {"repeat", 1, 300, true, 300, false},
        {"repeat zero times", 1, 0, true, 0, false},
        {"while held", 2, 5, true, WHILE_HELD_PASSES, true},
        {"mode 3 is while held", 3, 5, true, WHILE_HELD_PASSES, true},
        {"mode 4 is repeat", 4, 5, true, 5, false},
        {"built-in while held plays once", 2, 5, false, 1, false},
        {"built-in repeat plays once", 1, 9, false, 1, false},
    };
    // Per the cases: mode 0 plays once, modes 1 and 4 play repeatCount times (0 gives no pass),
    // and modes 2 and 3 play WHILE_HELD_PASSES and stop on release. A built-in record (user false)
    // plays once whatever its mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacroRecord m;
        m.mode = c.mode;
        m.repeatCount = c.repeatCount;
        EXPECT_EQ(PassesFor(m, c.user), c.passes);
        EXPECT_EQ(StopsOnRelease(m, c.user), c.stops);
    }
}

TEST(MacroTables, FindUserMacroByName) {
    MacroTables tables;
    for (const char* name : {"a", "b", "a", "past the count"})
        tables.userMacros[tables.userMacroCount++].setName(name);
    // Four names are stored but the count is cut back to 3, so the fourth lies past the count and
    // is never found.
    tables.userMacroCount = 3;
    // Matching is exact and case-sensitive. A skipped index is passed over, so "a" skipping 0
    // finds the second "a" at 2, while "b" skipping its only slot finds nothing.
    struct Case {
        const char* name;
        std::optional<int> skipped;
        std::optional<int> found;
    } cases[] = {
        {"a", std::nullopt, 0},
        {"a", 0, 2},
        {"b", std::nullopt, 1},
        {"b", 1, std::nullopt},
        {"A", std::nullopt, std::nullopt},
        {"past the count", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " skipping " + std::to_string(c.skipped.value_or(-1)));
        EXPECT_EQ(findUserMacroByName(tables, c.name, c.skipped), c.found);
    }
}

// Names are 20 UTF-16 units stored low byte first: "Ab" fills 'A',0,'b',0, and a 26-letter name
// keeps its first 20 letters.
TEST(MacroRecord, NamesAreTwentyUtf16Units) {
    MacroRecord m;
    m.setName("Ab");
    EXPECT_EQ(m.name[0], 'A');
    EXPECT_EQ(m.name[1], 0);
    EXPECT_EQ(m.name[2], 'b');
    EXPECT_EQ(m.name[4], 0);
    EXPECT_EQ(m.nameUtf8(), "Ab");

    m.setName("복사하기");
    EXPECT_EQ(m.name[0], 0xF5); // U+BCF5, low byte first
    EXPECT_EQ(m.name[1], 0xBC);
    EXPECT_EQ(m.nameUtf8(), "복사하기");

    m.setName("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(m.nameUtf8(), "abcdefghijklmnopqrst");

    m.setName("0123456789012345678😀"); // the pair would not fit in the last unit
    EXPECT_EQ(m.nameUtf8(), "0123456789012345678");

    m.name.fill(0);
    m.name[0] = 0x00;
    m.name[1] = 0xD8; // a lone surrogate from a file
    m.name[2] = 'x';
    // A lone surrogate read from a file comes out as the UTF-8 replacement character, and decoding
    // goes on with the next unit.
    EXPECT_EQ(m.nameUtf8(), "\xEF\xBF\xBDx");
}

// User codes 41 to 52 reach the 12 user slots and 31 to 38 reach the 8 built-in slots; codes just
// outside either range give nullptr.
TEST(MacroTables, CodesReachTheirRecords) {
    MacroTables t;
    EXPECT_EQ(t.userMacroForCode(41), &t.userMacros[0]);
    EXPECT_EQ(t.userMacroForCode(52), &t.userMacros[11]);
    EXPECT_EQ(t.userMacroForCode(53), nullptr);
    EXPECT_EQ(t.userMacroForCode(40), nullptr);
    EXPECT_EQ(t.builtInMacroForCode(31), &t.builtInMacros[0]);
    EXPECT_EQ(t.builtInMacroForCode(38), &t.builtInMacros[7]);
    EXPECT_EQ(t.builtInMacroForCode(39), nullptr);
}

} // namespace
} // namespace zantor::macro
