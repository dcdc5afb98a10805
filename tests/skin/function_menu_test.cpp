// Which rows the drop-down menus have, what each row assigns, and when the warning shows.
#include "skin/function_menu.h"

#include <gtest/gtest.h>

#include <optional>

namespace zantor::skin {
namespace {

// subMenuOf gives a second-level menu only for the heading rows 7 to 10, and every other row gives
// none. Its top offset in rows is the heading minus the row count, which puts the last
// second-level row level with the heading. For example, mouse functions have 6 rows under heading
// 7, so the offset is 7 - 6 = 1 and the rows sit beside rows 2 to 7. Media keys have 10 rows, so
// the offset is 8 - 10 = -2. The user-macro count is clamped to 0...12 before this: 40 becomes 12
// (offset -3), and -1 becomes 0 (offset 9).
TEST(FunctionMenu, HeadingsOpenSecondLevelMenusLevelWithTheirRow) {
    struct Case {
        const char* name;
        int row, userMacros;
        std::optional<SubMenu> menu;
        int topOffsetRows;
    } const cases[] = {
        {"direct row", 3, 5, std::nullopt, 0},
        {"mouse functions", 7, 5, SubMenu{7, 6, 10}, 1},
        {"media keys", 8, 5, SubMenu{8, 10, 20}, -2},
        {"five user macros", 9, 5, SubMenu{9, 5, 40}, 4},
        {"no user macros", 9, 0, SubMenu{9, 0, 40}, 9},
        {"a count past twelve", 9, 40, SubMenu{9, 12, 40}, -3},
        {"negative count", 9, -1, SubMenu{9, 0, 40}, 9},
        {"built-in macros", 10, 5, SubMenu{10, 8, 30}, 2},
        {"past the last row", 11, 5, std::nullopt, 0},
        {"none", kNoRow, 5, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menu = subMenuOf(c.row, c.userMacros);
        EXPECT_EQ(menu, c.menu);
        if (menu) {
            EXPECT_EQ(menu->topOffsetRows(), c.topOffsetRows);
        }
    }
}

// A sub row of kDirect (0) asks for the first-level choice. Rows 1 to 6 assign their own number,
// and a heading assigns nothing there. In these cases a second-level row adds its sub row to the
// third SubMenu value: 10 + 1 = 11 for the first mouse function, and 20 + 10 = 30 for the last
// media key. Rows past the menu's count give nothing, so macro 6 gives nothing when there are 5,
// and macro 1 gives nothing when there are none.
TEST(FunctionMenu, EachRowAssignsItsCode) {
    constexpr int kDirect = 0;
    struct Case {
        const char* name;
        int row, subRow, userMacros;
        std::optional<int> code;
    } const cases[] = {
        {"row 1", 1, kDirect, 0, 1},
        {"row 3", 3, kDirect, 0, 3},
        {"row 6", 6, kDirect, 0, 6},
        {"a heading chooses nothing", 7, kDirect, 0, std::nullopt},
        {"none", kNoRow, kDirect, 0, std::nullopt},
        {"mouse function 1", 7, 1, 0, 11},
        {"mouse function 6", 7, 6, 0, 16},
        {"past the mouse functions", 7, 7, 0, std::nullopt},
        {"media key 2", 8, 2, 0, 22},
        {"media key 10", 8, 10, 0, 30},
        {"built-in macro 8", 10, 8, 0, 38},
        {"user macro 5 of 5", 9, 5, 5, 45},
        {"user macro 6 of 5", 9, 6, 5, std::nullopt},
        {"no user macros", 9, 1, 0, std::nullopt},
        {"sub row none", 8, kNoRow, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sub = subMenuOf(c.row, c.userMacros);
        // A direct case asks directChoice, a case whose row has a second level asks subMenuChoice,
        // and the rest expect no code.
        const auto code = c.subRow == kDirect ? directChoice(c.row)
                          : sub               ? subMenuChoice(*sub, c.subRow)
                                              : std::nullopt;
        EXPECT_EQ(code, c.code);
    }
}

// The rows that lead to the function a button has now carry its check mark.
TEST(FunctionMenu, TheCurrentFunctionIsMarkedOnTheRowsThatLeadToIt) {
    // firstLevelRowOf finds the row that leads to a code. A code under a heading maps to the
    // heading, e.g. 16 to row 7 and 25 to row 8. Code 43 has no row when only 2 user macros are
    // listed, because the list offers 41 and 42 only. Code 39 lies past the built-in macros' last
    // code, 38, so no row offers it.
    struct Case {
        const char* name;
        int code, userMacros, firstLevelRow;
    } const cases[] = {
        {"a direct row", 3, 2, 3},
        {"a mouse function", 16, 2, 7},
        {"a media key", 25, 2, 8},
        {"a listed user macro", 42, 2, 9},
        {"a user macro past the list", 43, 2, kNoRow},
        {"a built-in macro", 38, 2, 10},
        {"a program launcher no row offers", 39, 2, kNoRow},
        {"none", 0, 2, kNoRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstLevelRowOf(c.code, c.userMacros), c.firstLevelRow);
    }
    // Within a second level the row is the code less the base: 25 - 20 = 5. Code 31 lies past the
    // 10 media rows, and 43 lies past 2 listed macros.
    EXPECT_EQ(subMenuRowOf(SubMenu{8, 10, 20}, 25), 5);
    EXPECT_EQ(subMenuRowOf(SubMenu{8, 10, 20}, 31), kNoRow);
    EXPECT_EQ(subMenuRowOf(SubMenu{9, 2, 40}, 43), kNoRow);
}

// menuRowAt maps a point to row y / h + 1 when 0 <= x < W and 0 <= y < rows * h. The line at y =
// rows * h is the extra pixel line below the last row, so it is outside.
TEST(FunctionMenu, RowsAreFoundByPosition) {
    constexpr int W = 160, h = 24, rows = 10;
    struct Case {
        const char* name;
        int x, y, row;
    } const cases[] = {
        {"top left", 0, 0, 1},
        {"bottom right of row 1", W - 1, h - 1, 1},
        {"top of row 2", 0, h, 2},
        {"last row", 5, rows * h - 1, rows},
        {"extra pixel line", 5, rows * h, kNoRow},
        {"right of the rows", W, 5, kNoRow},
        {"left of the rows", -1, 5, kNoRow},
        {"above", 5, -1, kNoRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuRowAt(c.x, c.y, W, h, rows), c.row);
    }
    // A zero row height or zero rows must give no row rather than divide by zero.
    EXPECT_EQ(menuRowAt(0, 0, W, 0, rows), kNoRow) << "no row height (image missing)";
    EXPECT_EQ(menuRowAt(0, 0, W, h, 0), kNoRow) << "an empty second-level menu";
}

// Function names are filled in as F1, F2 and so on, so a row's text shows which code's name it
// took.
TEST(FunctionMenu, RowTextsAreFunctionNamesOrMacroNames) {
    FunctionNames names;
    for (std::size_t k = 0; k < names.size(); ++k)
        names[k] = "F" + std::to_string(k + 1);
    const std::vector<std::string> macros{"Alpha", "Beta"};

    // The first level has 10 rows named by codes 1 to 10.
    const auto first = firstLevelTexts(names);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.front(), "F1");
    EXPECT_EQ(first.back(), "F10");
    // The media rows take the names of codes 21 to 30. The last built-in row shows F38. The
    // user-macro heading lists the macro names instead of function names.
    EXPECT_EQ(subMenuTexts(*subMenuOf(8, 2), names, macros),
              (std::vector<std::string>{"F21", "F22", "F23", "F24", "F25", "F26", "F27", "F28",
                                        "F29", "F30"}));
    EXPECT_EQ(subMenuTexts(*subMenuOf(10, 2), names, macros).back(), "F38");
    EXPECT_EQ(subMenuTexts(*subMenuOf(9, 2), names, macros), macros);
}

// userMacroNames trusts the stored count only up to MAX_USER_MACROS, and a count of zero gives an
// empty list.
TEST(FunctionMenu, UserMacroNamesAreThoseThereAreUpToTwelve) {
    macro::MacroTables tables;
    tables.userMacroCount = 40; // from a damaged file
    EXPECT_EQ(userMacroNames(tables).size(), macro::MAX_USER_MACROS);
    tables.userMacroCount = 0;
    EXPECT_TRUE(userMacroNames(tables).empty());
}

// Function 1 is treated as the primary click here. The warning shows only when the button being
// changed is the only one that holds it. If two buttons hold it, or no button does, the warning
// does not show. A button index past the last one (6) never warns.
TEST(FunctionMenu, TheWarningShowsOnlyForTheLastPrimaryClick) {
    struct Case {
        const char* name;
        std::array<int, kButtonCount> functions;
        int button;
        bool warns;
    } const cases[] = {
        {"the only primary click", {1, 2, 3, 5, 4, 6}, 0, true},
        {"another button", {1, 2, 3, 5, 4, 6}, 2, false},
        {"primary click on two buttons", {1, 2, 1, 5, 4, 6}, 0, false},
        {"the only one, on the last button", {2, 3, 4, 5, 6, 1}, 5, true},
        {"no button has it (from a file)", {2, 3, 4, 5, 6, 11}, 1, false},
        {"no such button", {1, 2, 3, 5, 4, 6}, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseConfig config;
        for (int b = 0; b < kButtonCount; ++b)
            config.buttonFunction[b] = c.functions[std::size_t(b)];
        EXPECT_EQ(needsFunctionWarning(config, c.button), c.warns);
    }
}

// Each SkinButton is given as x, y, width, height, label. OK covers x 120...219 and Cancel covers
// x 200...299, so they overlap at x 200...219, and OK is tested first there. x = 300 is past
// Cancel's right edge. Point (299, 131) is Cancel's last pixel. The third entry is the message,
// which never counts as a button.
TEST(FunctionMenu, WarningButtonsAreFoundByPositionOkFirst) {
    const std::array<SkinButton, kWarningButtonCount> layout{
        SkinButton{120, 100, 100, 32, "OK"}, SkinButton{200, 100, 100, 32, "Cancel"},
        SkinButton{0, 0, 400, 60, "Message"}};
    EXPECT_EQ(warningButtonAt(120, 100, layout), kWarningOk);
    EXPECT_EQ(warningButtonAt(210, 110, layout), kWarningOk) << "OK wins where they overlap";
    EXPECT_EQ(warningButtonAt(299, 131, layout), kWarningCancel);
    EXPECT_EQ(warningButtonAt(300, 110, layout), kNoRow);
    EXPECT_EQ(warningButtonAt(50, 30, layout), kNoRow) << "the message is no button";
}

} // namespace
} // namespace zantor::skin
