// The skinned drop-down menus and the warning window, on the shipped skin.
#include "skin/menu_dlg.h"
#include "skin/skin_accessible.h"
#include "skin/skin_image.h"
#include "skin/warning_dlg.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace zantor::skin {
namespace {

// Tests run on the skin shipped in the source tree, whose root the build passes in as
// ZANTOR_SOURCE_DIR.
const std::string kSkins = std::string(ZANTOR_SOURCE_DIR) + "/resources/skins";

// Every function is named F1, F2 and so on, so a row's text shows its code. The macro names are
// passed through as given.
MenuContent content(std::vector<std::string> macros) {
    MenuContent c{kSkins, QFont(), {}, std::move(macros)};
    for (std::size_t k = 0; k < c.functionNames.size(); ++k)
        c.functionNames[k] = "F" + std::to_string(k + 1);
    return c;
}

// A menu that closes itself is only deleted when its deferred delete runs, so the tests deliver
// those events to make the delete happen at once.
void deleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clear margins above and below the rows, as the menu has where the compositor places it.
struct Margins {
    // Top and bottom margin heights in pixels, added outside the rows.
    int top, bottom;
};

// Each case with the menu as it is on X11, and with the margins of a compositor-placed one
// under a 30-pixel slot: the rows, not the margins, are the menu.
class MenuTest : public ::testing::TestWithParam<Margins> {
protected:
    // Each test starts with a menu already shown below a 160 by 30 slot at (100, 70), with two
    // user macros, and records every chosen code. An ASSERT here stops the test before its body.
    void SetUp() override {
        menu_ = new CMenuDlg(
            content({"Alpha", "Beta"}), [this](int code) { chosen_.push_back(code); }, nullptr);
        menu_->setClearMargins(GetParam().top, GetParam().bottom);
        menu_->openBelow(QRect(100, 70, 160, 30));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu_));
    }
    // The rows begin below the top margin, so this position on screen differs from the window's.
    QPoint rowsOnScreen() const { return menu_->mapToGlobal(menu_->rowsRect().topLeft()); }
    void TearDown() override {
        // menu_ is null here when a choice has already closed and deleted the menu.
        if (menu_)
            menu_->close();
        deleteClosedWindows();
    }
    void hoverRow(int row) {
        // Events are processed after the move so that the hover handling, such as opening a second
        // level, has run before the test checks.
        QTest::mouseMove(menu_, menu_->rowCentre(row));
        QApplication::processEvents();
    }
    // While the menu is open the pointer is its own (as under X11, where it grabs the
    // pointer): a click on the second level reaches the first, in its coordinates.
    void clickSubMenu(QPoint local) {
        // The point goes from the second level's coordinates to the screen, then into the first
        // level's coordinates.
        const QPoint at = menu_->mapFromGlobal(menu_->subMenu()->mapToGlobal(local));
        QTest::mouseMove(menu_, at);
        QTest::mouseClick(menu_, Qt::LeftButton, {}, at);
    }

    // A QPointer is used because the menu deletes itself once closed, and a raw pointer would
    // dangle.
    QPointer<CMenuDlg> menu_;
    std::vector<int> chosen_;
};

TEST_P(MenuTest, ShowsTenRowsOfTheSkinsSize) {
    const QImage mask = decodeRgbImage(kSkins + "/menu_mask.jpg");
    EXPECT_EQ(menu_->rowCount(), 10);
    // The row height is the skin mask's height divided by 10, rounded down. The rows are 10 rows
    // plus one extra pixel line, and the margins only add height to the window.
    EXPECT_EQ(menu_->rowHeight(), mask.height() / 10);
    EXPECT_EQ(menu_->rowsRect().size(), QSize(mask.width(), 10 * menu_->rowHeight() + 1));
    EXPECT_EQ(menu_->size(),
              menu_->rowsRect().size() + QSize(0, GetParam().top + GetParam().bottom));
    EXPECT_EQ(menu_->windowTitle(), "MainMenuDlg");
}

TEST_P(MenuTest, ADirectRowChoosesAndCloses) {
    // Row 4 is a direct row, so the click chooses code 4.
    QTest::mouseClick(menu_, Qt::LeftButton, {}, menu_->rowCentre(4));
    EXPECT_EQ(chosen_, std::vector<int>{4});
    EXPECT_FALSE(menu_->isVisible());
    deleteClosedWindows();
    EXPECT_TRUE(menu_.isNull()) << "the menu deletes itself once closed";
}

TEST_P(MenuTest, AHeadingOpensItsSecondLevelBesideItAndAChoiceThereCloses) {
    hoverRow(8);
    CSubMenuDlg* sub = menu_->subMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->rowCount(), 10);
    // The media heading has 10 rows, so the second level starts 8 - 10 = -2 rows above the first
    // level's rows, just right of them.
    EXPECT_EQ(sub->pos(), rowsOnScreen() + QPoint(menu_->rowWidth(), -2 * menu_->rowHeight()));

    // Moving a few pixels within the same row must keep the same second-level window and trigger
    // no repaint of the first level.
    const int paints = menu_->paintCount();
    QTest::mouseMove(menu_, menu_->rowCentre(8) + QPoint(3, 2));
    QApplication::processEvents();
    EXPECT_EQ(menu_->subMenu(), sub) << "staying on the heading keeps its second level";
    EXPECT_EQ(menu_->paintCount(), paints) << "no repaint within a row";

    // Second-level row 2 under media keys assigns 20 + 2 = 22.
    clickSubMenu(sub->rowCentre(2));
    EXPECT_EQ(chosen_, std::vector<int>{22});
    EXPECT_FALSE(menu_->isVisible());
}

TEST_P(MenuTest, TheMacroHeadingListsTheUserMacros) {
    hoverRow(9);
    CSubMenuDlg* sub = menu_->subMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->rowCount(), 2);
    // With two macros, the second level starts 9 - 2 = 7 rows down, so its last row is level with
    // heading 9.
    EXPECT_EQ(sub->pos().y(), rowsOnScreen().y() + 7 * menu_->rowHeight());
    // The extra pixel line below the last row chooses nothing.
    clickSubMenu(QPoint(5, 2 * sub->rowHeight()));
    EXPECT_TRUE(chosen_.empty());
    EXPECT_TRUE(menu_->isVisible());
    clickSubMenu(sub->rowCentre(2));
    // Macro row 2 assigns 40 + 2 = 42.
    EXPECT_EQ(chosen_, std::vector<int>{42});
}

TEST_P(MenuTest, LeavingAHeadingForAnotherRowClosesTheSecondLevel) {
    hoverRow(7);
    ASSERT_NE(menu_->subMenu(), nullptr);
    // Row 3 is a direct row, so hovering it closes the second level. Row 10's built-in macros then
    // open with 8 rows.
    hoverRow(3);
    EXPECT_EQ(menu_->subMenu(), nullptr);
    hoverRow(10);
    ASSERT_NE(menu_->subMenu(), nullptr);
    EXPECT_EQ(menu_->subMenu()->rowCount(), 8);
}

// On the way to a second-level menu the pointer may cross other rows diagonally: the menu stays
// while the moves aim at it, and the row under the pointer takes over once they stop.
TEST_P(MenuTest, ADiagonalMoveTowardTheSecondLevelKeepsItOpen) {
    hoverRow(7); // mouse functions: rows 2...7 beside it
    ASSERT_NE(menu_->subMenu(), nullptr);
    const QPoint heading = menu_->rowCentre(7);
    // The target point is near the right edge, at row 5's height. The four steps cut the path into
    // quarters, using integer division of the offset.
    const QPoint across(menu_->rowWidth() - 4, menu_->rowCentre(5).y());
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(menu_, heading + (across - heading) * step / 4);
        QApplication::processEvents();
        ASSERT_NE(menu_->subMenu(), nullptr) << "step " << step;
        // While the moves aim at the second level, the first level keeps heading 7 as its row even
        // though the pointer crosses rows 6 and 5.
        EXPECT_EQ(menu_->subMenu()->menu().heading, 7);
        EXPECT_EQ(menu_->row(), 7);
    }
    // Once the moves stop, the row under the pointer takes over within the wait, which closes the
    // second level.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu_->subMenu() == nullptr; }, 2000))
        << "resting on row 5, the row under the pointer takes over";
    EXPECT_EQ(menu_->row(), 5);

    hoverRow(7);
    ASSERT_NE(menu_->subMenu(), nullptr);
    // x = 4 lies on the far left side of row 5, a move away from the second level.
    QTest::mouseMove(menu_, QPoint(4, menu_->rowCentre(5).y())); // away from it
    QApplication::processEvents();
    EXPECT_EQ(menu_->subMenu(), nullptr) << "a move away closes it at once";
}

TEST_P(MenuTest, EscAndAPressOutsideCloseWithoutAChoice) {
    QTest::keyClick(menu_, Qt::Key_Escape);
    EXPECT_FALSE(menu_->isVisible());

    // This second menu is pointer-opened, has no macros, and is never passed to
    // qWaitForWindowExposed. It must close on a press at (-20, -20), outside its window.
    auto* other = new CMenuDlg(
        content({}), [this](int code) { chosen_.push_back(code); }, nullptr);
    other->openBelow(QRect(100, 70, 160, 30));
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(chosen_.empty());
}

TEST_P(MenuTest, AReleaseWithoutAPressInTheMenuIsNoChoice) {
    // The release of the press that opened the menu.
    QTest::mouseRelease(menu_, Qt::LeftButton, {}, menu_->rowCentre(2));
    EXPECT_TRUE(chosen_.empty());
    EXPECT_TRUE(menu_->isVisible());
}

// The margins show what lies below (the slot) and let the pointer through to it: no row lights
// there, and a press there is one outside the menu.
class MarginsTest : public MenuTest {};

TEST_P(MarginsTest, AreClearAndOutsideTheMenu) {
    const int top = GetParam().top;
    // The window mask covers only the rows, so the margins hold no part of the window's shape.
    EXPECT_EQ(menu_->mask(), QRegion(menu_->rowsRect()));
    const QImage shown = menu_->grab().toImage();
    // One point lies halfway into the 30-pixel top margin. The other is the window's last line,
    // which is the one-pixel bottom margin.
    const QPoint inTop(menu_->width() / 2, top / 2);
    const QPoint inBottom(menu_->width() / 2, menu_->height() - 1);
    for (const QPoint clear : {inTop, inBottom}) {
        SCOPED_TRACE(clear.y());
        // Alpha 0 means the margin pixels are fully transparent in the grabbed image, while a
        // row's centre is opaque.
        EXPECT_EQ(qAlpha(shown.pixel(clear)), 0);
        QTest::mouseMove(menu_, clear);
        QApplication::processEvents();
        EXPECT_EQ(menu_->row(), kNoRow);
    }
    EXPECT_EQ(qAlpha(shown.pixel(menu_->rowCentre(1))), 255);
    hoverRow(1);
    EXPECT_EQ(menu_->row(), 1);

    // A click in the top margin counts as a press outside the menu: it closes the menu without a
    // choice.
    QTest::mouseClick(menu_, Qt::LeftButton, {}, inTop);
    EXPECT_TRUE(chosen_.empty());
    EXPECT_FALSE(menu_->isVisible());
}

// Each MenuTest runs twice: with no margins, and with a 30-pixel top margin, matching the slot's
// height, and a 1-pixel bottom margin.
INSTANTIATE_TEST_SUITE_P(Menu, MenuTest, ::testing::Values(Margins{0, 0}, Margins{30, 1}),
                         [](const auto& info) {
                             return info.param.top == 0 ? std::string("Alone")
                                                        : std::string("WithClearMargins");
                         });
// The margin checks run only with margins, since with none there would be no margin points to
// probe.
INSTANTIATE_TEST_SUITE_P(Menu, MarginsTest, ::testing::Values(Margins{30, 1}),
                         [](const auto&) { return std::string("UnderASlot"); });

// The function the button has now is marked, on the heading and in its second-level menu.
TEST(MenuMark, TheCurrentFunctionCarriesACheckMark) {
    MenuContent marked = content({"Alpha", "Beta"});
    marked.currentCode = 24; // a media key: row 4 under heading 8
    auto* menu = new CMenuDlg(
        std::move(marked), [](int) {}, nullptr);
    menu->openBelow(QRect(100, 70, 160, 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->markedRow(), 8);
    const QImage shown = menu->grab().toImage();
    // The mark's stroke is white; the same place on an unmarked row shows only the skin.
    const auto whiteIn = [&](int row) {
        int white = 0;
        const int top = (row - 1) * menu->rowHeight();
        for (int y = top; y < top + menu->rowHeight(); ++y)
            for (int x = 4; x < 15; ++x)
                white += qGray(shown.pixel(x, y)) > 200;
        return white;
    };
    // The marked heading needs more than 4 bright pixels, and an unmarked row needs none, so the
    // skin itself has no white there.
    EXPECT_GT(whiteIn(8), 4);
    EXPECT_EQ(whiteIn(2), 0);
    QTest::mouseMove(menu, menu->rowCentre(8));
    QApplication::processEvents();
    ASSERT_NE(menu->subMenu(), nullptr);
    // Code 24 under the media base of 20 is second-level row 24 - 20 = 4.
    EXPECT_EQ(menu->subMenu()->markedRow(), 4);
    QTest::mouseMove(menu, menu->rowCentre(9));
    QApplication::processEvents();
    ASSERT_NE(menu->subMenu(), nullptr);
    EXPECT_EQ(menu->subMenu()->markedRow(), kNoRow) << "no macro is chosen";
    menu->close();
    deleteClosedWindows();
}

// A key of a keyboard path: a key, or a letter typed.
struct Key {
    // When letter is 0 the key is sent; otherwise the letter is typed as text and the key is
    // ignored.
    Qt::Key key = Qt::Key_unknown;
    char letter = 0;
};
void typeKeys(QWidget* target, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        if (k.letter)
            QTest::keyClicks(target, QString(QChar(k.letter)));
        else
            QTest::keyClick(target, k.key);
    }
}
// Fixed keys for building key paths in the cases below.
constexpr Key kDown{Qt::Key_Down}, kUp{Qt::Key_Up}, kRight{Qt::Key_Right}, kLeft{Qt::Key_Left},
    kReturn{Qt::Key_Return}, kEsc{Qt::Key_Escape}, kTab{Qt::Key_Tab}, kSpace{Qt::Key_Space};

// The name of the item assistive technology finds focused in a window (what its focus events
// tell; those are checked through the real bridge, in the end-to-end test).
QString focusedName(QWidget* window) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    // An item is reported only if the window has a focus child and that child's state says
    // focused.
    QAccessibleInterface* focused = iface ? iface->focusChild() : nullptr;
    return focused && focused->state().focused ? focused->text(QAccessible::Name) : QString();
}

// Every row reached, chosen or left by the keyboard alone; a letter jumps without choosing.
TEST(MenuKeyboard, MovesOpensGoesBackChoosesAndJumps) {
    struct Case {
        const char* name;
        OpenedBy by;
        int currentCode;
        std::vector<Key> keys;
        std::vector<int> chosen;
        // Each case opens a fresh menu below the same slot, types its keys, and checks the codes
        // chosen and whether the menu is still open.
        bool open; // still open after the keys
    } const cases[] = {
        {"keyboard-opened on the current function", OpenedBy::Keyboard, 3, {kReturn}, {3}, false},
        {"down from nothing", OpenedBy::Pointer, 0, {kDown, kDown, kReturn}, {2}, false},
        {"tab moves as down", OpenedBy::Pointer, 0, {kTab, kTab, kTab, kReturn}, {3}, false},
        {"up wraps to the last heading", OpenedBy::Pointer, 0, {kUp, kRight, kReturn}, {31}, false},
        {"a second level by right",
         OpenedBy::Keyboard,
         1,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kRight, kDown, kReturn},
         {22},
         false},
        {"a heading by return, then a macro by its letter",
         OpenedBy::Pointer,
         0,
         {{Qt::Key_unknown, 'h'}, {Qt::Key_unknown, 'h'}, kReturn, {Qt::Key_unknown, 'b'}, kReturn},
         {42},
         false},
        {"left and esc go back, esc then closes",
         OpenedBy::Keyboard,
         41,
         {kRight, kLeft, kRight, kEsc, kDown, kEsc},
         {},
         false},
        {"a letter jumps but does not choose",
         OpenedBy::Pointer,
         0,
         {{Qt::Key_unknown, 'm'}, {Qt::Key_unknown, 'M'}},
         {},
         true},
        {"space with nothing highlighted does nothing", OpenedBy::Pointer, 0, {kSpace}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuContent shown = content({"Alpha", "Beta"});
        // The first-level names start with distinct letters except the m-rows, so the letter paths
        // are predictable. Only "Home macros" starts with h, so a second h stays on row 9, and b
        // then picks Beta in its second level.
        shown.functionNames = {"Left",   "Right", "Middle", "Back",        "Forward",
                               "DPI up", "Mouse", "Media",  "Home macros", "Built-in"};
        // Codes 11 to 38 are named F11 to F38. Index k - 1 holds code k's name, and the ten names
        // above hold codes 1 to 10.
        for (int k = 11; k <= 38; ++k)
            shown.functionNames[std::size_t(k - 1)] = "F" + std::to_string(k);
        shown.currentCode = c.currentCode;
        std::vector<int> chosen;
        QPointer<CMenuDlg> menu(new CMenuDlg(
            std::move(shown), [&chosen](int code) { chosen.push_back(code); }, nullptr));
        menu->openBelow(QRect(100, 70, 160, 30), c.by);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        typeKeys(menu, c.keys);
        EXPECT_EQ(chosen, c.chosen);
        // A choice deletes the menu, so the null check comes before isVisible.
        EXPECT_EQ(menu && menu->isVisible(), c.open);
        if (menu)
            menu->close();
        deleteClosedWindows();
    }
}

TEST(MenuKeyboard, ALetterGoesRoundTheRowsStartingWithIt) {
    MenuContent shown = content({});
    shown.functionNames = {"Left",   "Right", "Middle", "Back",   "Forward",
                           "DPI up", "Mouse", "Media",  "Macros", "Built-in"};
    auto* menu = new CMenuDlg(
        std::move(shown), [](int) {}, nullptr);
    menu->openBelow(QRect(100, 70, 160, 30));
    std::vector<int> rows;
    // The rows starting with m are Middle (3), Mouse (7), Media (8) and Macros (9). The fifth
    // press wraps back to 3.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClicks(menu, "m");
        rows.push_back(menu->row());
    }
    EXPECT_EQ(rows, (std::vector<int>{3, 7, 8, 9, 3}));
    EXPECT_EQ(menu->subMenu(), nullptr) << "passing a heading opens nothing";
    menu->close();
    deleteClosedWindows();
}

// A popup menu of named items; a heading holds its second level's items; the highlighted item
// has the focus and each move is told; an item's action chooses it.
TEST(MenuAccessibility, ItemsAreNamedFocusedAndChosenByTheirAction) {
    std::vector<int> chosen;
    MenuContent shown = content({"Alpha", "Beta"});
    // Code 2 means row 2 is checked, and since the menu is opened by the keyboard it also starts
    // focused there.
    shown.currentCode = 2;
    QPointer<CMenuDlg> menu(new CMenuDlg(
        std::move(shown), [&chosen](int code) { chosen.push_back(code); }, nullptr));
    menu->setAccessibleName("Right button");
    menu->openBelow(QRect(100, 70, 160, 30), OpenedBy::Keyboard);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu.data());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
    EXPECT_EQ(iface->text(QAccessible::Name), "Right button");
    ASSERT_EQ(iface->childCount(), 10);
    // Children are indexed from 0, so child(1) is row 2 and child(8) is the macro heading, row 9.
    QAccessibleInterface* second = iface->child(1);
    EXPECT_EQ(second->role(), QAccessible::MenuItem);
    EXPECT_EQ(second->text(QAccessible::Name), "F2");
    EXPECT_TRUE(second->state().checked) << "the function the button has";
    EXPECT_TRUE(second->state().focused);
    EXPECT_EQ(iface->focusChild(), second);
    QAccessibleInterface* macros = iface->child(8);
    EXPECT_TRUE(macros->state().hasPopup);
    ASSERT_EQ(macros->childCount(), 2);
    EXPECT_EQ(macros->child(1)->text(QAccessible::Name), "Beta");
    EXPECT_EQ(macros->child(1)->parent(), macros);
    // A direct row has no second-level children.
    EXPECT_EQ(iface->child(0)->childCount(), 0);

    std::vector<QString> followed{focusedName(menu)};
    // Seven Downs go from row 2 to row 9, Right opens the macros on Alpha, and Down moves to Beta.
    // The focus is read after every key.
    for (const Key& k : {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kRight, kDown}) {
        typeKeys(menu, {k});
        followed.push_back(focusedName(menu));
    }
    EXPECT_EQ(followed, (std::vector<QString>{"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                              "Alpha", "Beta"}));
    EXPECT_EQ(iface->focusChild(), macros->child(1));
    EXPECT_FALSE(macros->state().focused) << "the focus is in its second level";

    // Row 4's press action must defer the choice until events run. The choice then closes the
    // menu, which deletes itself.
    QAccessibleActionInterface* action = iface->child(3)->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(chosen.empty()) << "the action returns first";
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<int>{4});
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());
}

// OK covers x 120...219 and Cancel covers x 240...339, both at y 100...131. The third entry's
// label is the dialog's message and accessible name.
std::array<SkinButton, kWarningButtonCount> warningLayout() {
    return {SkinButton{120, 100, 100, 32, "OK"}, SkinButton{240, 100, 100, 32, "Cancel"},
            SkinButton{70, 22, 374, 58, "Change it?"}};
}

TEST(Warning, OkAndCancelEndItEscCancelsEnterAndOtherClicksDoNothing) {
    struct Case {
        const char* name;
        std::function<void(WarningDlg&)> act;
        // Result 0 means the dialog is still open, so it must still be visible.
        int result; // 0: still open
    } const cases[] = {
        {"OK",
         [](WarningDlg& d) {
             // A click at a button's centre ends the dialog with that button. A click on the
             // message does nothing.
             QTest::mouseClick(&d, Qt::LeftButton, {}, d.buttonCentre(kWarningOk));
         },
         kWarningOk},
        {"Cancel",
         [](WarningDlg& d) {
             QTest::mouseClick(&d, Qt::LeftButton, {}, d.buttonCentre(kWarningCancel));
         },
         kWarningCancel},
        {"the message",
         [](WarningDlg& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(200, 40)); }, 0},
        {"Esc", [](WarningDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, kWarningCancel},
        {"Enter", [](WarningDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 0},
        {"Tab, then Enter",
         [](WarningDlg& d) {
             // Enter never chooses, even after Tab has moved to OK.
             typeKeys(&d, {kTab, kReturn});
         },
         0},
        {"Space starts on Cancel", [](WarningDlg& d) { typeKeys(&d, {kSpace}); }, kWarningCancel},
        {"Tab, Space",
         [](WarningDlg& d) {
             typeKeys(&d, {kTab, kSpace});
         },
         kWarningOk},
        {"Shift+Tab, Space",
         [](WarningDlg& d) {
             QTest::keyClick(&d, Qt::Key_Backtab, Qt::ShiftModifier);
             QTest::keyClick(&d, Qt::Key_Space);
         },
         kWarningOk},
        {"Tab, Tab, Space",
         [](WarningDlg& d) {
             typeKeys(&d, {kTab, kTab, kSpace});
         },
         kWarningCancel},
        {"Right, Space",
         [](WarningDlg& d) {
             typeKeys(&d, {kRight, kSpace});
         },
         kWarningOk},
        {"close", [](WarningDlg& d) { d.close(); }, kWarningCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh dialog at (50, 50) with the same layout and a default font.
        WarningDlg dialog(kSkins, warningLayout(), QFont(), QPoint(50, 50), nullptr);
        dialog.open();
        c.act(dialog);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.isVisible(), c.result == 0);
    }
}

TEST(Warning, IsShapedByItsMaskAndLightsTheHoveredButton) {
    WarningDlg dialog(kSkins, warningLayout(), QFont(), QPoint(50, 50), nullptr);
    const QImage mask = decodeRgbImage(kSkins + "/warning_mask.jpg");
    // The dialog takes the skin mask's size. The light corner at (0, 0) lies outside its region,
    // while OK's centre lies inside.
    EXPECT_EQ(dialog.size(), mask.size());
    EXPECT_FALSE(dialog.region().contains(QPoint(0, 0))) << "light mask corner";
    EXPECT_TRUE(dialog.region().contains(dialog.buttonCentre(kWarningOk)));
    dialog.open();
    EXPECT_EQ(dialog.hover(), kNoRow);

    // While OK is hovered, the pixel at (121, 101) comes from the hover image. Once the pointer
    // leaves both buttons, the pixel comes from the normal image.
    const QPoint corner(121, 101); // inside OK, away from its label
    const QImage over = decodeRgbImage(kSkins + "/warning_over.jpg");
    const QImage normal = decodeRgbImage(kSkins + "/warning_normal.jpg");
    QTest::mouseMove(&dialog, corner);
    EXPECT_EQ(dialog.hover(), kWarningOk);
    EXPECT_EQ(dialog.grab().toImage().pixel(corner), over.pixel(corner));
    QTest::mouseMove(&dialog, QPoint(5, 75));
    EXPECT_EQ(dialog.hover(), kNoRow);
    EXPECT_EQ(dialog.grab().toImage().pixel(corner), normal.pixel(corner));
    // The dialog is rejected so it closes before it is destroyed.
    dialog.reject();
}

TEST(Warning, IsADialogOfItsMessageAndTwoButtons) {
    WarningDlg dialog(kSkins, warningLayout(), QFont(), QPoint(50, 50), nullptr);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(iface->text(QAccessible::Name), "Change it?");
    // The three children are the message as static text, then OK, then Cancel.
    ASSERT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "Change it?");
    QAccessibleInterface* ok = iface->child(1);
    QAccessibleInterface* cancel = iface->child(2);
    EXPECT_EQ(ok->role(), QAccessible::PushButton);
    EXPECT_EQ(ok->text(QAccessible::Name), "OK");
    EXPECT_EQ(cancel->text(QAccessible::Name), "Cancel");
    // Cancel holds the focus at the start, which is why Space alone cancels.
    EXPECT_TRUE(cancel->state().focused);
    EXPECT_FALSE(ok->state().focused);
    // The accessible rect of OK is its layout rectangle mapped to the screen.
    EXPECT_EQ(ok->rect(), QRect(dialog.mapToGlobal(QPoint(120, 100)), QSize(100, 32)));

    EXPECT_EQ(focusedName(&dialog), "Cancel");
    QTest::keyClick(&dialog, Qt::Key_Tab);
    EXPECT_TRUE(ok->state().focused);
    EXPECT_EQ(focusedName(&dialog), "OK");

    // Pressing OK through its action ends the dialog with kWarningOk and hides it.
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dialog.result(), kWarningOk);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace zantor::skin
