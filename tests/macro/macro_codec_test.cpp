/*
 * Checks the text form of a macro record: encodeMacro writes each byte as a three-digit decimal
 * field, and decodeMacro reads it back for an interface language. The layout is 44 header fields
 * followed by 255 event slots of 4 fields each, 1064 fields or 3192 characters in all. Key codes
 * are stored as virtual keys and mapped back on load, so some codes come back changed.
 */
#include "macro/key_codes.h"
#include "macro/macro_codec.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

// Zero-pads each value to three digits, so {65, 0} gives "065000"; the 4-byte buffer fits three
// digits and the terminator.
std::string fields(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%03d", v);
        out += buffer;
    }
    return out;
}

// Three zero characters per field.
std::string zeros(int count) {
    return std::string(3 * count, '0');
}

// A record with one event: name "Ab", repeat mode with count 300, key 0x04 down and a 30 ms pause.
MacroRecord ab() {
    MacroRecord m;
    m.setName("Ab");
    m.mode = MACRO_REPEAT;
    m.repeatCount = 300;
    m.eventCount = 1;
    m.events[0] = {0x04, KEY_DOWN};
    m.delays[0] = 30;
    return m;
}

TEST(MacroCodec, EncodesEveryFieldAsThreeDigits) {
    // "Ab" takes two-byte units (65, 0, 98, 0) and 36 zero fields pad the name to 40 bytes; in the
    // next four, count 300 appears as 44 and 1, low byte first (1 × 256 + 44). The event reads 65
    // for key 0x04, 1 for down, and 30, 0 for its pause, and the other 254 slots are 1016 zero
    // fields.
    const std::string expected = fields({65, 0, 98, 0}) + zeros(36) + fields({1, 44, 1, 1}) +
                                 fields({65, 1, 30, 0}) + zeros(1016);
    EXPECT_EQ(encodeMacro(ab()), expected);
    EXPECT_EQ(expected.size(), kEncodedLength);
    // Decoding gives back an equal record.
    EXPECT_EQ(decodeMacro(expected, 1), ab());
}

TEST(MacroCodec, KeyCodesRoundTripThroughVirtualKeys) {
    // Each case gives the stored code, the field written for it, the code read back and the
    // language used to read it.
    struct Case {
        const char* name;
        std::uint8_t usage;
        int field;
        std::uint8_t loadsAs;
        int language;
    } cases[] = {
        {"A", 0x04, 65, 0x04, 1},
        {"keypad Enter is not in the table", 0x58, 88, 0x1B, 1},
        {"non-US hash is not in the table", 0x32, 50, 0x1F, 1},
        {"right mouse button", 0xF1, 241, 0xF1, 1},
        {"left Ctrl", 0xE0, 162, 0xE0, 1},
        {"F24", 0x73, 135, 0x73, 1},
        {"keypad 0", 0x62, 96, 0x62, 0},
        {"keypad *", 0x55, 106, 0x55, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacroRecord m;
        m.events[3] = {c.usage, KEY_UP};
        const std::string text = encodeMacro(m);
        // The header takes 44 fields and each slot 4, so slot 3's key field starts at field 44 +
        // 12, three characters per field.
        EXPECT_EQ(text.substr(3 * (44 + 12), 3), fields({c.field}));
        // Codes without a table entry are written as their own number and read back as a virtual
        // key: 0x58 writes 88 and returns as 0x1B, and 0x32 writes 50 and returns as 0x1F.
        EXPECT_EQ(decodeMacro(text, c.language).events[3].code, c.loadsAs);
    }
    // Only language 0 maps 223 to 0x55; the other languages pass it through.
    EXPECT_EQ(VirtualKeyToHid(223, 0), 0x55) << "223 is keypad * for the Korean interface";
    EXPECT_EQ(VirtualKeyToHid(223, 1), 223);
    EXPECT_EQ(VirtualKeyToHid(223, 2), 223);
}

TEST(MacroCodec, ShortOrMalformedTextReadsFieldByField) {
    struct Case {
        // Only the first two name bytes and the event count are checked, since they show how far
        // reading got.
        const char* name;
        std::string text;
        std::uint8_t firstNameByte, secondNameByte;
    } cases[] = {
        {"empty", "", 0, 0},
        {"cut inside a field", "06507", 65, 7},
        {"non-digits", "x12abc", 0, 0},
        {"above 255 keeps the low 8 bits", "999256", 231, 0},
        {"a sign", "-01", 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing fields read as zero and each field keeps its low 8 bits: 999 gives 231 (999 - 3
        // × 256), 256 gives 0 and -1 gives 255, while a field cut short, like "07", is read as far
        // as it goes.
        const MacroRecord m = decodeMacro(c.text, 1);
        EXPECT_EQ(m.name[0], c.firstNameByte);
        EXPECT_EQ(m.name[1], c.secondNameByte);
        EXPECT_EQ(m.eventCount, 0);
    }
}

// Slot 254 ends the text, so its pause's high byte is the last field; 300 needs that byte (1 × 256
// + 44), and 65535 in slot 0 checks both bytes.
TEST(MacroCodec, TheLastSlotsDelayKeepsItsHighByte) {
    MacroRecord m;
    m.events[254] = {0x28, KEY_DOWN};
    m.delays[254] = 300;
    m.delays[0] = 65535;
    const MacroRecord back = decodeMacro(encodeMacro(m), 1);
    EXPECT_EQ(back.delays[254], 300);
    EXPECT_EQ(back.delays[0], 65535);
    EXPECT_EQ(back, m);
}

} // namespace
} // namespace zantor::macro
