// Keys named by the labels of the user's layout (German, Russian), codes kept by position.
#include "macro/key_names.h"
#include "macro/macro_record.h"
#include "platform/desktop/keyboard_layout.h"

#include <gtest/gtest.h>

namespace zantor::macro {
namespace {

// Wraps the named layout in a KeyLabeler that owns it by move. An unknown name gives an empty
// labeler, which each test asserts against before use.
KeyLabeler labelerOf(const char* layoutName) {
    auto layout = KeyboardLayout::fromNames(layoutName);
    if (!layout)
        return {};
    return [layout = std::move(*layout)](std::uint32_t keycode) {
        return layout.label(keycode);
    };
}

// Keycodes here are the layout's own: on de, 52 is labelled "Y" and 29 "Z", and ru gives Cyrillic
// letters. Modifiers, function keys, the space bar, Return, keycode 0 and a keycode past the last
// key have no label. An unknown layout name or unparsable keymap text gives no layout at all.
TEST(KeyboardLayout, LabelsKeyPositionsAsTheLayoutPrintsThem) {
    const auto de = KeyboardLayout::fromNames("de");
    const auto ru = KeyboardLayout::fromNames("ru");
    ASSERT_TRUE(de && ru) << "the XKB data has German and Russian";
    struct Case {
        const KeyboardLayout& layout;
        std::uint32_t keycode;
        std::optional<std::string> label;
    } const cases[] = {
        {*de, 52, "Y"},           {*de, 29, "Z"}, {*de, 47, "Ö"}, {*de, 48, "Ä"},
        {*de, 34, "Ü"},           {*de, 20, "ß"}, {*de, 49, "^"}, {*de, 10, "1"},
        {*ru, 52, "Я"},           {*ru, 24, "Й"}, {*ru, 47, "Ж"}, {*ru, 38, "Ф"},
        {*de, 50, std::nullopt},  // Shift
        {*de, 67, std::nullopt},  // F1
        {*ru, 65, std::nullopt},  // the space bar
        {*de, 36, std::nullopt},  // Return
        {*de, 0, std::nullopt},   // no key
        {*de, 999, std::nullopt}, // past the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keycode);
        EXPECT_EQ(c.layout.label(c.keycode), c.label);
    }
    EXPECT_FALSE(KeyboardLayout::fromNames("no-such-layout"));
    EXPECT_FALSE(KeyboardLayout::fromKeymapText("not a keymap"));
}

TEST(KeyboardLayout, TellsAKeyboardsLayoutFromAVirtualKeyboardsKeymap) {
    // A virtual keyboard (wtype) numbers just the symbols it types, from keycode 9 on.
    constexpr std::string_view kTyped = R"keymap(xkb_keymap {
xkb_keycodes "(unnamed)" {
        minimum = 8;
        maximum = 11;
        <K1> = 9;
        <K2> = 10;
    };
    xkb_types "(unnamed)" {include "complete"};
    xkb_compatibility "(unnamed)" {include "complete"};
    xkb_symbols "(unnamed)" {
        key<K1>{[1]};
        key<K2>{[2]};
    };
};
)keymap";
    const auto typed = KeyboardLayout::fromKeymapText(kTyped);
    ASSERT_TRUE(typed);
    // gives confirms that a keycode produces a symbol. This keymap has such keys but is not
    // positional, while the named layouts below are.
    EXPECT_TRUE(typed->gives(9, '1'));
    EXPECT_TRUE(typed->gives(10, '2'));
    EXPECT_FALSE(typed->positional());
    for (const char* name : {"us", "de", "ru"}) {
        SCOPED_TRACE(name);
        const auto layout = KeyboardLayout::fromNames(name);
        ASSERT_TRUE(layout);
        EXPECT_TRUE(layout->positional());
    }
}

// With language 1, the layout's label replaces the US name only where the two differ. So de shows
// "Y" for 0x1D, while "A", "1" and unlabelled keys such as RETURN, LSHIFT, F1 and SPACE keep their
// US names. With the us layout every name stays the US one, including two-symbol names like "[{".
TEST(ShownKeyName, TheLayoutsLabelWhereItDiffersFromUsElseTheUsName) {
    const KeyLabeler de = labelerOf("de"), ru = labelerOf("ru"), us = labelerOf("us");
    ASSERT_TRUE(de && ru && us);
    struct Case {
        const KeyLabeler& labeler;
        std::uint8_t code;
        std::string_view name;
    } const cases[] = {
        {de, 0x1D, "Y"},     {de, 0x1C, "Z"},     {de, 0x33, "Ö"},      {de, 0x34, "Ä"},
        {de, 0x04, "A"},     {de, 0x1E, "1"},     {de, 0x28, "RETURN"}, {de, 0xE1, "LSHIFT"},
        {ru, 0x1D, "Я"},     {ru, 0x14, "Й"},     {ru, 0x33, "Ж"},      {ru, 0x3A, "F1"},
        {us, 0x1D, "Z"},     {us, 0x2F, "[{"},    {us, 0x33, ";:"},     {us, 0x2E, "+"},
        {us, 0xF0, "L-KEY"}, {ru, 0x2C, "SPACE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(ShownKeyName(c.code, 1, c.labeler), c.name);
    }
    // Without a known layout: the US names as ever.
    EXPECT_EQ(ShownKeyName(0x1D, 1, {}), "Z");
    EXPECT_EQ(ShownKeyName(0x33, 1, {}), ";:");
    // A labeler that answers nothing for every key behaves like having none.
    const KeyLabeler none = [](std::uint32_t) {
        return std::optional<std::string>();
    };
    EXPECT_EQ(ShownKeyName(0x33, 1, none), ";:");
}

TEST(ShownKeyName, TheEventListShowsTheLabelAndTheRecordKeepsThePosition) {
    MacroRecord record;
    record.events[0] = {.code = 0x1D, .action = KEY_DOWN};
    record.events[1] = {.code = 0x1D, .action = KEY_UP};
    record.delays[0] = 30;
    record.eventCount = 2;
    const KeyLabeler de = labelerOf("de");
    ASSERT_TRUE(de);
    // EventLines gives the lines for one event. Event 0 is just its press, while event 1 is
    // preceded by the indented delay line taken from delays[0]. The de label changes only what is
    // shown: the stored code stays 0x1D, and without a labeler the key shows as "Z".
    EXPECT_EQ(EventLines(record, 0, 1, de), std::vector<std::string>{"[↓]Y"});
    EXPECT_EQ(EventLines(record, 1, 1, de), (std::vector<std::string>{"    30ms", "[↑]Y"}));
    EXPECT_EQ(record.events[0].code, 0x1D);
    EXPECT_EQ(EventLines(record, 0, 1), std::vector<std::string>{"[↓]Z"});
}

} // namespace
} // namespace zantor::macro
