/*
 * Tests CKovMenu, an owner-drawn popup menu filled from menu resources. MeasureItem and DrawItem
 * are tested on their own: they size an item at 8 pixels per character by 20 high and paint teal
 * rows with a blue-to-cyan highlight. LoadPopupMenus fills a context menu and a tray menu for a
 * language index, and loading again replaces both. The later tests show the filled QMenu, grab it
 * as an image, and drive it through execMenu with keys sent from a timer that fires inside the
 * menu's own event loop.
 */
#include "skin/kov_menu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zantor::skin {
namespace {

TEST(KovMenu, ItemsAreEightPixelsPerCharacterAndTwentyHigh) {
    // The width counts characters, not glyph widths: "Add Forward" has 11 characters and gives 88.
    // The Korean label's trailing blanks count too: 10 characters give 80.
    EXPECT_EQ(CKovMenu::MeasureItem({"Add Forward", kSubmenu}), QSize(88, 20));
    EXPECT_EQ(CKovMenu::MeasureItem({QString::fromUtf8("지연 편집     "), 32835}), QSize(80, 20));
    // The item with no text and code 0 is the separator, which is one pixel high.
    EXPECT_EQ(CKovMenu::MeasureItem({"", 0}).height(), 1) << "separator";
}

// Rows are flat teal; the highlighted row is a one-pixel outline around lines from pure blue
// down to (0, 238, 255), the green rising by a whole 14 a line over the 18 inner lines.
TEST(KovMenu, RowsAreTealAndTheHighlightIsABlueToCyanGradient) {
    // Each image fills the whole item rect, so every pixel shows what DrawItem painted.
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        CKovMenu::DrawItem(painter, image.rect(), {"Delete", 32781}, false);
    }
    // An unhighlighted row is flat teal up to its corners, with no outline or edge.
    EXPECT_EQ(image.pixelColor(95, 2), QColor(0, 120, 153));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 120, 153));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CKovMenu::DrawItem(painter, image.rect(), {"Delete", 32781}, true);
    }
    // The four points lie on the top, bottom and left edges and at a corner, and all must match.
    for (const QPoint outline : {QPoint(0, 0), QPoint(99, 19), QPoint(50, 0), QPoint(0, 10)})
        EXPECT_EQ(image.pixelColor(outline), image.pixelColor(0, 0)) << "one outline colour";
    EXPECT_NE(image.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(95, 1), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(95, 9), QColor(0, 112, 255));
    EXPECT_EQ(image.pixelColor(95, 18), QColor(0, 238, 255));
    EXPECT_EQ(image.pixelColor(1, 18), QColor(0, 238, 255));
}

// The separator is a one-pixel-high image. Only x from 25 onward is painted, and pixels to the
// left keep their green fill.
TEST(KovMenu, TheSeparatorIsARaisedEdgeFrom25Pixels) {
    QImage image(60, 1, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        CKovMenu::DrawItem(painter, image.rect(), {"", 0}, false);
    }
    EXPECT_EQ(image.pixelColor(24, 0), QColor(Qt::green)) << "left of the edge: untouched";
    EXPECT_EQ(image.pixelColor(25, 0), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(59, 0), QColor(0, 0, 255));
}

// Language index 1 loads the English texts and 0 the Korean ones, as the later checks show.
TEST(KovMenu, ResourcesLoadWithTheirEntriesAndCommands) {
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    EXPECT_EQ(context.entryCount(), 23);
    EXPECT_EQ(tray.entryCount(), 6);
    // The tray's five actions are its four items and a separator before Exit Driver. Each item
    // carries its command code in its data.
    ASSERT_NE(tray.popup(), nullptr);
    const auto actions = tray.popup()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "Show Window");
    EXPECT_EQ(actions[0]->data().toInt(), kShowWindowEnglish);
    EXPECT_EQ(actions[1]->data().toInt(), kGameProfilesEnglish);
    EXPECT_EQ(actions[2]->data().toInt(), kCheckSetupEnglish);
    EXPECT_TRUE(actions[3]->isSeparator()) << "Exit Driver stands apart";
    EXPECT_EQ(actions[4]->text(), "Exit Driver");
    EXPECT_EQ(actions[4]->data().toInt(), kExitDriverEnglish);
    // Polishing first applies the style, so the separator's geometry and the size hint are the
    // drawn ones.
    tray.popup()->ensurePolished();
    EXPECT_EQ(tray.popup()->actionGeometry(actions[3]).height(), 1) << "the separator's line";
    // The height is four 20-pixel items plus the one-pixel separator: 4 * 20 + 1 = 81.
    EXPECT_EQ(tray.popup()->sizeHint().height(), 81);

    // The context menu nests Add Forward, then its buttons, then a direction. Mid Button's second
    // direction carries 32807.
    const auto top = context.popup()->actions();
    ASSERT_EQ(top.size(), 4);
    ASSERT_NE(top[0]->menu(), nullptr);
    const auto buttons = top[0]->menu()->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->text(), "Mid Button");
    EXPECT_EQ(buttons[2]->menu()->actions()[1]->data().toInt(), 32807);
    EXPECT_EQ(top[3]->data().toInt(), 32781);

    // A second load must rebuild both menus in place, with the separator and the codes, which
    // differ per language.
    LoadPopupMenus(context, tray, 0); // a language switch replaces both
    EXPECT_TRUE(tray.popup()->actions()[3]->isSeparator());
    EXPECT_EQ(tray.popup()->actions()[4]->text(), QString::fromUtf8("드라이버 종료"))
        << "named without the blanks the resource's text ends with";
    EXPECT_EQ(tray.popup()->actions()[1]->data().toInt(), kGameProfilesKorean);
    EXPECT_EQ(tray.popup()->actions()[2]->data().toInt(), kCheckSetupKorean);
    EXPECT_EQ(context.popup()->actions()[2]->data().toInt(), 32835);
    EXPECT_EQ(context.popup()->actions()[0]->text(), QString::fromUtf8("이전 항목 삽입"));
    EXPECT_EQ(context.entryCount(), 23);
    // The blanks still widen the items: "이전 항목 삽입     " is 13 characters, 104 pixels.
    QFont small = context.popup()->font();
    small.setPixelSize(10);
    context.popup()->setFont(small);
    context.popup()->ensurePolished();
    EXPECT_EQ(context.popup()->sizeHint().width(), 104);
}

// The shown menu, as the user sees it: as wide as 8 pixels a character of its longest text
// where the text fits, 20-pixel rows, teal, and the hovered row in the gradient.
TEST(KovMenu, TheShownMenuKeepsItsWidthAndShowsTheHighlight) {
    // The 12-pixel font is checked to fit first, so the size hint shows the character rule and not
    // a width grown for the text. The longest texts have 12 characters, so the width is 12 * 8 =
    // 96 and the height is four items at 20 each, 80.
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    QMenu& menu = *context.popup();
    QFont small = menu.font();
    small.setFamily("Liberation Sans");
    small.setPixelSize(12);
    menu.setFont(small);
    menu.ensurePolished();
    ASSERT_LE(10 + QFontMetrics(small).horizontalAdvance("Add Backward") + 9, 96)
        << "the font fits the described width";
    EXPECT_EQ(menu.sizeHint(), QSize(96, 80)) << "Add Backward and Modify Delay: 12 characters";

    // The menu is popped up, given its active action, grabbed and hidden, so the image shows the
    // highlight as drawn on screen.
    menu.popup(QPoint(0, 0));
    menu.setActiveAction(menu.actions()[2]); // Modify Delay
    const QImage shown = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    menu.hide();
    ASSERT_EQ(shown.size(), QSize(96, 80));
    EXPECT_EQ(shown.pixelColor(90, 2), QColor(0, 120, 153)) << "Add Forward, not highlighted";
    // Modify Delay is the third row and spans y 40...59. Its first inner line, y 41, is blue, and
    // its 18th, y 58, is cyan. Delete starts at y 60.
    EXPECT_EQ(shown.pixelColor(90, 41), QColor(0, 0, 255)) << "top of Modify Delay";
    EXPECT_EQ(shown.pixelColor(90, 58), QColor(0, 238, 255)) << "bottom of Modify Delay";
    EXPECT_EQ(shown.pixelColor(90, 62), QColor(0, 120, 153)) << "Delete";
}

// Where the text would not fit in 8 pixels a character, the menu grows so nothing is cut.
TEST(KovMenu, AMenuGrowsOnlyWhereItsTextWouldNotFit) {
    // Down and Up are two items, so the height is 2 * 20 = 40. The width may grow past 8 pixels a
    // character, but never below the text plus 10 pixels.
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    QMenu& down = *context.popup()->actions()[0]->menu()->actions()[0]->menu(); // Down, Up
    QFont small = down.font();
    small.setPixelSize(12);
    down.setFont(small);
    down.ensurePolished();
    EXPECT_GE(down.sizeHint().width(), 10 + QFontMetrics(small).horizontalAdvance("Down"));
    EXPECT_EQ(down.sizeHint().height(), 40);
    // At 24 pixels the tray's rows must grow taller, and the menu must be at least as wide as its
    // widest text plus 10.
    QFont large = small;
    large.setPixelSize(24);
    tray.popup()->setFont(large);
    const QSize grown = tray.popup()->sizeHint();
    EXPECT_GT(grown.height(), 61) << "rows grow to a large font";
    EXPECT_GE(grown.width(), QFontMetrics(large).horizontalAdvance("Game profiles…") + 10);
}

// A letter jumps round the items starting with it, in a submenu too, and opens nothing; Return
// then chooses. Opened by the keyboard, a menu starts on its first item.
TEST(KovMenu, TheKeyboardJumpsByLetterAndStartsOnTheFirstItem) {
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    QMenu& menu = *context.popup();
    std::vector<QString> jumped;
    // The timer fires once execMenu has entered the menu's event loop. The lambda waits for the
    // keyboard-opened menu to make its first item active, then records the active item after each
    // letter. If the wait fails it sends nothing.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([&] { return menu.activeAction() != nullptr; }, 5000))
            return;
        jumped.push_back(menu.activeAction()->text());
        // "a" moves from Add Forward to Add Backward, and a second "a" wraps back to Add Forward.
        // "m" jumps to Modify Delay. "x" matches no item, so the item stays. "d" jumps to Delete,
        // and "a" wraps again to Add Forward. The "a submenu opened" entry would show up if a
        // letter opened a submenu.
        for (const char* letter : {"a", "a", "m", "x", "d", "a"}) {
            QTest::keyClicks(&menu, letter);
            jumped.push_back(menu.activeAction() ? menu.activeAction()->text() : QString());
            if (QApplication::activePopupWidget() != &menu)
                jumped.push_back("a submenu opened");
        }
        // Right opens the active item's submenu. Each letter then jumps within the popup that is
        // active at that moment, and Return chooses Up.
        QTest::keyClick(&menu, Qt::Key_Right); // Add Forward's buttons
        QWidget* buttons = QApplication::activePopupWidget();
        QTest::keyClicks(buttons, "m");
        QTest::keyClick(buttons, Qt::Key_Right);
        QWidget* directions = QApplication::activePopupWidget();
        QTest::keyClicks(directions, "u");
        QTest::keyClick(directions, Qt::Key_Return);
    });
    const QAction* chosen = execMenu(menu, QPoint(10, 10), OpenedBy::Keyboard);
    EXPECT_EQ(jumped,
              (std::vector<QString>{"Add Forward", "Add Backward", "Add Forward", "Modify Delay",
                                    "Modify Delay", "Delete", "Add Forward"}));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->data().toInt(), 32807) << "Add Forward, Mid Button, Up";
}

} // namespace
} // namespace zantor::skin
