/*
 * Checks the macro editor and recorder against in-memory MacroTables guarded by a shared_mutex.
 * The fixture's editor changes tables.userMacros in place, exposes view() for what the window
 * shows, and exposes context() for the row a right click chose. Event commands act on that
 * context, so each test calls eventListRightClick and eventListMenuClosed, as clickRow does,
 * before runEventCommand. The event list alternates event lines and pause lines: event k is on row
 * 2k and its pause on row 2k + 1, so a row's event is row / 2. MacroRecorder is driven directly to
 * check its limits, and keysymToVirtualKey is checked as a table.
 */
#include "macro/macro_editor.h"
#include "macro/x_keysyms.h"

#include <gtest/gtest.h>

#include <shared_mutex>

namespace zantor::macro {
namespace {

class EditorTest : public ::testing::Test {
protected:
    MacroTables tables;
    std::shared_mutex lock;
    int language = 1;
    // The editor gets its language through a callback that reads the fixture's field.
    MacroEditor editor{tables, lock, [this] {
                           return language;
                       }};

    // Reaches the user table directly, without going through the editor.
    MacroRecord& macro(int i) { return tables.userMacros[std::size_t(i)]; }
    void addMacros(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(editor.AddMacro("m" + std::to_string(i)), EditorMessage::None);
    }
    // The context a right click on `row` leaves for the commands.
    void clickRow(int row) {
        // Row r is hit at y = r × 10, matching the row height passed in.
        constexpr int kRowHeight = 10;
        const int selection = editor.view().macroSelection;
        // Passes the current macro selection; with no selected macro the click returns nothing,
        // which the assertion below rules out.
        const auto click =
            editor.eventListRightClick({.y = row * kRowHeight,
                                        .rowHeight = kRowHeight,
                                        .rowCount = int(editor.view().eventRows.size()),
                                        .inside = true},
                                       selection);
        ASSERT_TRUE(click.has_value());
        // Closing the menu with the row the click selected fixes the context the next command
        // uses.
        editor.eventListMenuClosed(click->selectRow, selection);
    }
};

TEST_F(EditorTest, AddMacroLimitsAndMessages) {
    EXPECT_EQ(editor.AddMacro(""), EditorMessage::EnterName);
    addMacros(2);
    // A duplicate name is refused and changes neither the count nor the selection.
    EXPECT_EQ(editor.AddMacro("m0"), EditorMessage::RepeatName);
    EXPECT_EQ(editor.view().macroSelection, 0);
    EXPECT_EQ(tables.userMacroCount, 2);
    // Adding zero macros changes nothing.
    addMacros(0);
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(editor.AddMacro("x" + std::to_string(i)), EditorMessage::None);
    // Twelve user macros is the limit: the thirteenth is refused and the list still shows 12 rows.
    EXPECT_EQ(editor.AddMacro("thirteenth"), EditorMessage::CountExceeded);
    EXPECT_EQ(tables.userMacroCount, 12);
    EXPECT_EQ(editor.view().macroRows.size(), 12u);
    // The language argument picks the text: 0 gives Korean, 1 English.
    EXPECT_EQ(editorMessageText(EditorMessage::CountExceeded, 0), "매크로 수량 제한 초과");
    EXPECT_EQ(editorMessageText(EditorMessage::EnterName, 1), "Please enter a name");
}

TEST_F(EditorTest, AddedMacroStartsEmptyEvenOverAnOlderLoadsRecord) {
    // A slot past userMacroCount can hold leftovers, such as the event count of an earlier, longer
    // load.
    macro(0).eventCount = 5; // left past the count by a longer load
    macro(0).mode = MACRO_REPEAT;
    // Adding into that slot resets events and mode as well as the name.
    ASSERT_EQ(editor.AddMacro("fresh"), EditorMessage::None);
    EXPECT_EQ(macro(0).eventCount, 0);
    EXPECT_EQ(macro(0).mode, MACRO_ONCE);
    EXPECT_EQ(macro(0).nameUtf8(), "fresh");
}

TEST_F(EditorTest, LongNamesAreCutTo19Units) {
    // The name keeps its first 19 UTF-16 units.
    ASSERT_EQ(editor.AddMacro("abcdefghijklmnopqrstuvwxyz"), EditorMessage::None);
    EXPECT_EQ(macro(0).nameUtf8(), "abcdefghijklmnopqrs");
    // Cut to 19 units, this name equals the first one, so it is a duplicate.
    EXPECT_EQ(editor.AddMacro("abcdefghijklmnopqrsXYZ"), EditorMessage::RepeatName);
    // 18 characters plus an emoji of two UTF-16 units make 20; cutting at 19 would split the pair,
    // so the whole emoji is dropped.
    EXPECT_EQ(fitMacroName("123456789012345678😀"), "123456789012345678");
}

TEST_F(EditorTest, DeleteMacroMovesTheRestDownAndSelectsTheOneAbove) {
    addMacros(3);
    editor.selectMacro(1);
    // Deleting row 1 moves m2 down into slot 1 and clears slot 2; the selection moves to the row
    // above, and the name field shows that macro.
    editor.DeleteMacro();
    EXPECT_EQ(tables.userMacroCount, 2);
    EXPECT_EQ(macro(1).nameUtf8(), "m2");
    EXPECT_EQ(macro(2).nameUtf8(), "");
    EXPECT_EQ(editor.view().macroSelection, 0);
    EXPECT_EQ(editor.view().nameField, "m0");
    // Two more deletes empty the table and the name field.
    editor.DeleteMacro();
    editor.DeleteMacro();
    EXPECT_EQ(tables.userMacroCount, 0);
    EXPECT_TRUE(editor.view().nameField.empty());
    editor.DeleteMacro(); // no rows: nothing
    EXPECT_EQ(tables.userMacroCount, 0);
}

TEST_F(EditorTest, ContextCommandsInsertAndDeleteEvents) {
    addMacros(1);
    // On an empty event list the working row can still be set, and the insert places the event at
    // 0.
    clickRow(0);
    editor.runEventCommand(32809); // Add Backward, left, down: on an empty list at 0
    ASSERT_EQ(macro(0).eventCount, 1);
    EXPECT_EQ(macro(0).events[0], (MacroEvent{0xF0, KEY_DOWN}));
    // Each inserted event gets a 30 ms pause.
    EXPECT_EQ(macro(0).delays[0], 30);
    // After the insert the working row is 2.
    EXPECT_EQ(editor.context().clickedRow, 2);
    clickRow(0);
    editor.runEventCommand(32830); // Korean Add Backward, left, up: after event 0
    clickRow(0);
    editor.runEventCommand(32806); // Add Forward, middle, down: before event 0
    // After three inserts the order is middle down, left down, left up, with a 30 ms pause line
    // between each pair of events.
    ASSERT_EQ(macro(0).eventCount, 3);
    EXPECT_EQ(macro(0).events[0].code, 0xF2);
    EXPECT_EQ(macro(0).events[2], (MacroEvent{0xF0, KEY_UP}));
    EXPECT_EQ(editor.view().eventRows, (std::vector<std::string>{"[↓]M-KEY", "    30ms", "[↓]L-KEY",
                                                                 "    30ms", "[↑]L-KEY"}));
    // The view counts two down events and one up event.
    EXPECT_EQ(editor.downLines(), 2);
    EXPECT_EQ(editor.upLines(), 1);
    // Row 3 is the pause after event 1, and a pause row acts on its event (3 / 2 = 1).
    clickRow(3); // the pause after event 1 deletes event 1
    editor.runEventCommand(32781);
    ASSERT_EQ(macro(0).eventCount, 2);
    EXPECT_EQ(macro(0).events[1], (MacroEvent{0xF0, KEY_UP}));
    // After the delete the working row is 1.
    EXPECT_EQ(editor.context().clickedRow, 1);
}

TEST_F(EditorTest, ARightClickSetsTheWorkingRowAndSaysWhetherTheMenuOpens) {
    // The clicked row is firstRow + y / rowHeight, so the scrolled case gives 4 + 25 / 10 = 6. A
    // row at or past rowCount still becomes the working row (95 / 10 = 9) but selects nothing and
    // opens no menu. An empty list selects nothing yet opens the menu, so events can be added; a
    // click outside keeps the row but opens no menu; and a zero row height gives row 0.
    struct Case {
        const char* name;
        EventListPoint at;
        int clickedRow;
        EventListClick expected;
    } const cases[] = {
        // clang-format off
        {"scrolled list", {.firstRow = 4, .y = 25, .rowHeight = 10, .rowCount = 9, .inside = true}, 6, {6, true}},
        {"past the last row", {.y = 95, .rowHeight = 10, .rowCount = 5, .inside = true}, 9, {-1, false}},
        {"empty list", {.y = 35, .rowHeight = 10, .rowCount = 0, .inside = true}, 3, {-1, true}},
        {"outside the list", {.y = 15, .rowHeight = 10, .rowCount = 5, .inside = false}, 1, {1, false}},
        {"no row height", {.firstRow = 2, .y = 15, .rowHeight = 0, .rowCount = 5, .inside = true}, 0, {0, true}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto click = editor.eventListRightClick(c.at, 0);
        ASSERT_TRUE(click.has_value());
        EXPECT_EQ(click->selectRow, c.expected.selectRow);
        EXPECT_EQ(click->openMenu, c.expected.openMenu);
        // The working row and the row count are stored even when no menu opens.
        EXPECT_EQ(editor.context().clickedRow, c.clickedRow);
        EXPECT_EQ(editor.context().rowCount, c.at.rowCount);
    }
}

TEST_F(EditorTest, WithoutASelectedMacroARightClickOnlyMovesTheWorkingRow) {
    // A row count left by an earlier click.
    editor.context().rowCount = 7;
    // With selection -1 the click returns nothing, yet the working row becomes 30 / 10 = 3 while
    // the stored row count stays 7.
    EXPECT_FALSE(editor.eventListRightClick({.y = 30, .rowHeight = 10, .rowCount = 2}, -1));
    EXPECT_EQ(editor.context().clickedRow, 3);
    EXPECT_EQ(editor.context().rowCount, 7);
}

TEST_F(EditorTest, AClosedMenuLeavesTheMacroAndEventTheCommandsActOn) {
    // 14 is past the twelve user macros, so the index is capped at 11; row 5 is a pause line, so
    // its event is 5 / 2 = 2.
    editor.eventListMenuClosed(5, 14);
    EXPECT_EQ(editor.context().selectedRow, 5);
    EXPECT_EQ(editor.context().macroIndex, 11) << "capped at the last user macro";
    EXPECT_EQ(editor.context().eventIndex, 2) << "a pause line belongs to the event before it";
    // No selected row gives event 0.
    editor.eventListMenuClosed(-1, 0);
    EXPECT_EQ(editor.context().eventIndex, 0);
}

TEST_F(EditorTest, DeleteOnAnEmptyListDeletesNothing) {
    addMacros(1);
    // Row 5 on a list with no events, so the delete must leave the count at 0.
    clickRow(5);
    editor.runEventCommand(32781);
    EXPECT_EQ(macro(0).eventCount, 0);
}

TEST_F(EditorTest, InsertingThe255thEventOverflows) {
    addMacros(1);
    // Setting the count directly brings the macro close to the limit.
    macro(0).eventCount = 253;
    EXPECT_EQ(editor.InsertEvent(0, 0, 0xF0, KEY_DOWN), EditorMessage::None);
    // The editor holds at most 254 events, so a 255th insert returns Overflow and leaves the count
    // unchanged.
    EXPECT_EQ(editor.InsertEvent(0, 0, 0xF0, KEY_DOWN), EditorMessage::Overflow);
    EXPECT_EQ(macro(0).eventCount, 254);
}

TEST_F(EditorTest, ModifyDelayOnlyOnPauseLines) {
    addMacros(1);
    // Two inserts give the rows event, pause, event.
    for (int i = 0; i < 2; ++i) {
        clickRow(0);
        editor.runEventCommand(32802);
    }
    clickRow(0);
    // Row 0 is an event line, so the delay edit does not open.
    EXPECT_FALSE(editor.runEventCommand(32780).openDelayEdit);
    clickRow(1);
    // Row 1 is the pause line of event 0.
    EXPECT_TRUE(editor.runEventCommand(32835).openDelayEdit);
    struct Case {
        const char* text;
        int row;
        std::uint16_t stored;
    };
    // Spaces and the ms suffix are trimmed, 70000 is capped at 65535, and negative or non-numeric
    // text stores 0. An edit on row 0, an event line, stores nothing, so delays[0] keeps the 0
    // from "abc".
    for (const Case& c : {Case{"500", 1, 500}, Case{"  250ms", 1, 250}, Case{"70000", 1, 65535},
                          Case{"-5", 1, 0}, Case{"abc", 1, 0}, Case{"777", 0, 0}}) {
        editor.delayEdited(c.row, c.text);
        EXPECT_EQ(macro(0).delays[0], c.stored) << c.text;
    }
    // The pause line is redrawn with the stored value.
    EXPECT_EQ(editor.view().eventRows[1], "    0ms");
}

// Ctrl+A opens the in-place edit without a right click: the context may still name the macro
// clicked before another one was selected.
TEST_F(EditorTest, APauseEditGoesToTheMacroShown) {
    addMacros(2);
    // Both macros get two events, with a pause line at row 1.
    for (int m : {0, 1}) {
        editor.selectMacro(m);
        clickRow(0);
        editor.runEventCommand(32802);
        clickRow(0);
        editor.runEventCommand(32802);
    }
    // The context now names macro 1 while macro 0 is shown.
    clickRow(1); // the context names macro 1
    editor.selectMacro(0);
    editor.delayEdited(1, "    500ms");
    EXPECT_EQ(macro(0).delays[0], 500);
    // Macro 1's pause keeps its inserted value.
    EXPECT_EQ(macro(1).delays[0], kInsertedEventDelay);
    EXPECT_EQ(editor.view().macroSelection, 0);
    EXPECT_EQ(editor.view().eventRows[1], "    500ms");
}

// Ctrl+A edits the selected pause while the working row is elsewhere (the last line).
TEST_F(EditorTest, TheSelectionStaysOnTheEditedPause) {
    addMacros(1);
    for (int i = 0; i < 3; ++i) {
        clickRow(0);
        editor.runEventCommand(32802);
    }
    // Row 5 is past the five rows, so the working row is not a pause line.
    clickRow(5);
    editor.delayEdited(1, "    300ms");
    EXPECT_EQ(macro(0).delays[0], 300);
    // The selection stays on the edited pause, not on the working row.
    EXPECT_EQ(editor.view().eventSelection, 1);
}

TEST_F(EditorTest, RepeatCountAndModes) {
    addMacros(1);
    struct Case {
        const char* typed;
        std::uint16_t stored;
        const char* shown;
    };
    // "0" is raised to 1 and an over-long number is capped at 65535; the field is rewritten with
    // the stored value.
    for (const Case& c :
         {Case{"12", 12, "12"}, Case{"0", 1, "1"}, Case{"99999999999", 65535, "65535"}}) {
        editor.setRepeatField(c.typed);
        editor.ReadRepeatCount(c.typed);
        EXPECT_EQ(macro(0).repeatCount, c.stored) << c.typed;
        EXPECT_EQ(editor.view().repeatField, c.shown) << c.typed;
    }
    // ToggleRepeatCount switches to repeat mode and shows the count already in the record.
    macro(0).repeatCount = 7;
    editor.ToggleRepeatCount();
    EXPECT_EQ(macro(0).mode, MACRO_REPEAT);
    EXPECT_EQ(editor.view().repeatField, "7");
    EXPECT_TRUE(editor.view().repeatEnabled);
    // While-held mode disables the count field, and toggling it again returns the macro to once
    // mode.
    editor.ToggleRepeatWhileHeld();
    EXPECT_EQ(macro(0).mode, MACRO_WHILE_HELD);
    EXPECT_FALSE(editor.view().repeatEnabled);
    editor.ToggleRepeatWhileHeld();
    EXPECT_EQ(macro(0).mode, MACRO_ONCE);
}

TEST_F(EditorTest, SelectingAMacroShowsItsOwnRepeatCount) {
    addMacros(2);
    macro(0).mode = MACRO_REPEAT;
    macro(0).repeatCount = 9;
    editor.selectMacro(0);
    EXPECT_EQ(editor.view().repeatField, "9");
    // Macro 1 shows its own count of 1, and its field stays disabled because it is not in repeat
    // mode.
    editor.selectMacro(1); // no events: still its own mode
    EXPECT_EQ(editor.view().repeatField, "1");
    EXPECT_FALSE(editor.view().repeatEnabled);
}

TEST_F(EditorTest, RecordingNeedsAMacro) {
    // With no macro selected, recording does not start.
    EXPECT_EQ(editor.ToggleRecording(), EditorMessage::SelectFirst);
    EXPECT_FALSE(editor.recording());
}

TEST_F(EditorTest, RecordingTurnsKeyStrokesIntoEvents) {
    addMacros(1);
    // Starting a recording clears the old events.
    macro(0).eventCount = 4;
    ASSERT_EQ(editor.ToggleRecording(), EditorMessage::None);
    EXPECT_EQ(macro(0).eventCount, 0);
    // Shift released: its press came before.
    EXPECT_FALSE(editor.captureKey(KeyDirection::Up, 0xA0, 0));
    EXPECT_TRUE(editor.captureKey(KeyDirection::Down, 'A', 1000));
    EXPECT_FALSE(editor.captureKey(KeyDirection::Down, 'A', 1100)); // a repeat
    EXPECT_TRUE(editor.captureKey(KeyDirection::Down, 'B', 1200));
    // Each pause is the time to the next event: 1000 to 1200 gives 200, 1200 to 2000 gives 800,
    // and 2000 to 2050 gives 50; the last event gets 30 when recording stops.
    EXPECT_TRUE(editor.captureKey(KeyDirection::Up, 'A', 2000));
    EXPECT_TRUE(editor.captureKey(KeyDirection::Up, 'B', 2050));
    editor.DeleteMacro(); // not while recording
    EXPECT_EQ(tables.userMacroCount, 1);
    editor.ToggleRecording();
    ASSERT_EQ(macro(0).eventCount, 4);
    // Virtual keys 'A' and 'B' are stored as codes 0x04 and 0x05.
    EXPECT_EQ(macro(0).events[0], (MacroEvent{0x04, KEY_DOWN}));
    EXPECT_EQ(macro(0).events[3], (MacroEvent{0x05, KEY_UP}));
    EXPECT_EQ(macro(0).delays[0], 200);
    EXPECT_EQ(macro(0).delays[1], 800);
    EXPECT_EQ(macro(0).delays[2], 50);
    EXPECT_EQ(macro(0).delays[3], 30);
    EXPECT_EQ(macro(0).nameUtf8(), "m0");
    // Four events and three pause lines make seven rows.
    EXPECT_EQ(editor.view().eventRows.size(), 7u);
}

TEST(MacroRecorderTest, LimitsOfARecording) {
    MacroTables tables;
    std::shared_mutex lock;
    tables.userMacroCount = 1;
    MacroRecorder recorder;
    // Records into user macro 0.
    recorder.start(tables, lock, 0);
    // Nine held keys at most: the tenth press is dropped, and so is its release.
    for (int k = 0; k < 10; ++k)
        recorder.capture(tables, lock, KeyDirection::Down, std::uint8_t('A' + k), 0, 1);
    EXPECT_EQ(recorder.recordedCount(), 9);
    EXPECT_FALSE(recorder.capture(tables, lock, KeyDirection::Up, 'J', 0, 1));
    // The nine releases bring the recording to 18 events.
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(recorder.capture(tables, lock, KeyDirection::Up, std::uint8_t('A' + k), 0, 1));
    // 108 presses at most; releases of held keys still count.
    for (int k = 18; k < 215; k += 2) {
        recorder.capture(tables, lock, KeyDirection::Down, 'A', 0, 1);
        recorder.capture(tables, lock, KeyDirection::Up, 'A', 0, 1);
    }
    EXPECT_EQ(recorder.recordedCount(), 216);
    EXPECT_FALSE(recorder.capture(tables, lock, KeyDirection::Down, 'Q', 0, 1));
    recorder.stop(tables, lock);
    // stop writes the count into the record.
    EXPECT_EQ(tables.userMacros[0].eventCount, 216);
}

TEST(MacroRecorderTest, PressLimitLetsReleasesThrough) {
    MacroTables tables;
    std::shared_mutex lock;
    MacroRecorder recorder;
    recorder.start(tables, lock, 0);
    // 107 pairs leave room for exactly one more press.
    for (int k = 0; k < 107; ++k) {
        recorder.capture(tables, lock, KeyDirection::Down, 'A', 0, 1);
        recorder.capture(tables, lock, KeyDirection::Up, 'A', 0, 1);
    }
    EXPECT_TRUE(recorder.capture(tables, lock, KeyDirection::Down, 'B', 0, 1)); // press 108
    EXPECT_FALSE(recorder.capture(tables, lock, KeyDirection::Down, 'C', 0, 1));
    // After the press limit, the release of a held key is still recorded.
    EXPECT_TRUE(recorder.capture(tables, lock, KeyDirection::Up, 'B', 0, 1));
}

TEST(MacroRecorderTest, ASinglePressKeepsPauseZeroAndLongPausesAreCapped) {
    MacroTables tables;
    std::shared_mutex lock;
    MacroRecorder recorder;
    recorder.start(tables, lock, 0);
    // A lone press has no next event, so its pause stays 0 after stop.
    recorder.capture(tables, lock, KeyDirection::Down, 'A', 4'294'967'000u, 1);
    recorder.stop(tables, lock);
    EXPECT_EQ(tables.userMacros[0].delays[0], 0);
    recorder.start(tables, lock, 0);
    recorder.capture(tables, lock, KeyDirection::Down, 'A', 4'294'967'000u, 1);
    // Times are 32-bit, so from 4294967000 to 100000 the clock wrapped: 296 + 100000 = 100296 ms,
    // capped at 65535. The pause is written at capture, before any stop.
    recorder.capture(tables, lock, KeyDirection::Up, 'A', 100'000u,
                     1); // the clock wrapped in between
    EXPECT_EQ(tables.userMacros[0].delays[0], 65535);
}

TEST(KeysymTest, KeysymsGiveVirtualKeys) {
    struct Case {
        std::uint32_t keysym;
        std::uint8_t virtualKey;
    };
    // Shifted symbols map to the key that types them ('!' to 0x31, '?' to 0xBF), left and right
    // modifiers keep their sides, and an unknown keysym gives 0.
    for (const Case& c :
         {Case{'a', 0x41},    Case{'Z', 0x5A},    Case{'0', 0x30},    Case{'!', 0x31},
          Case{')', 0x30},    Case{'?', 0xBF},    Case{0xFFE1, 0xA0}, Case{0xFFE2, 0xA1},
          Case{0xFFE3, 0xA2}, Case{0xFFE4, 0xA3}, Case{0xFFE9, 0xA4}, Case{0xFFEA, 0xA5},
          Case{0xFFEB, 0x5B}, Case{0xFF8D, 0x0D}, Case{0xFFB1, 0x61}, Case{0xFFAB, 0x6B},
          Case{0xFFAF, 0x6F}, Case{0xFFBE, 0x70}, Case{0xFFD5, 0x87}, Case{0xFF51, 0x25},
          Case{0xFF54, 0x28}, Case{0xFF1B, 0x1B}, Case{0xFFFF, 0x2E}, Case{0xFE20, 0x09},
          Case{0x1234, 0}})
        EXPECT_EQ(keysymToVirtualKey(c.keysym), c.virtualKey) << std::hex << c.keysym;
    // keysymToVirtualKey is constexpr, so it can also be checked at compile time.
    static_assert(keysymToVirtualKey(0xFF0D) == 0x0D);
}

} // namespace
} // namespace zantor::macro
