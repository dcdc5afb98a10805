#include "skin/kov_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zantor::skin {
namespace {

TEST(KovMenu, ItemsAreEightPixelsPerCharacterAndTwentyHigh) {
    EXPECT_EQ(CKovMenu::MeasureItem({"Add Forward", kSubmenu}), QSize(88, 20));
    EXPECT_EQ(CKovMenu::MeasureItem({QString::fromUtf8("지연 편집     "), 32835}), QSize(80, 20));
    EXPECT_EQ(CKovMenu::MeasureItem({"", 0}).height(), 1) << "separator";
}

TEST(KovMenu, RowsAreGraphiteAndTheHighlightCarriesTheAccent) {
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        CKovMenu::DrawItem(painter, image.rect(), {"Delete", 32781}, false);
    }
    EXPECT_EQ(image.pixelColor(95, 2), QColor(30, 36, 43));
    {
        QPainter painter(&image);
        CKovMenu::DrawItem(painter, image.rect(), {"Delete", 32781}, true);
    }
    EXPECT_EQ(image.pixelColor(95, 2), QColor(20, 104, 140));
    EXPECT_EQ(image.pixelColor(1, 10), QColor(41, 182, 232)) << "the accent bar at the left";
}

TEST(KovMenu, ResourcesLoadWithTheirEntriesAndCommands) {
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    EXPECT_EQ(context.entryCount(), 23);
    EXPECT_EQ(tray.entryCount(), 4);
    ASSERT_NE(tray.popup(), nullptr);
    const auto actions = tray.popup()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Show Window");
    EXPECT_EQ(actions[0]->data().toInt(), kShowWindowEnglish);
    EXPECT_EQ(actions[1]->data().toInt(), kExitDriverEnglish);
    EXPECT_EQ(actions[2]->data().toInt(), kGameProfilesEnglish);

    const auto top = context.popup()->actions();
    ASSERT_EQ(top.size(), 4);
    ASSERT_NE(top[0]->menu(), nullptr);
    const auto buttons = top[0]->menu()->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->text(), "Mid Button");
    EXPECT_EQ(buttons[2]->menu()->actions()[1]->data().toInt(), 32807);
    EXPECT_EQ(top[3]->data().toInt(), 32781);

    LoadPopupMenus(context, tray, 0); // a language switch replaces both
    EXPECT_EQ(tray.popup()->actions()[1]->text(), QString::fromUtf8("드라이버 종료   "));
    EXPECT_EQ(context.popup()->actions()[2]->data().toInt(), 32835);
    EXPECT_EQ(context.entryCount(), 23);
}

TEST(KovMenu, TheShownMenuIsSizedByItsLongestText) {
    CKovMenu context, tray;
    LoadPopupMenus(context, tray, 1);
    QFont small = tray.popup()->font();
    small.setPixelSize(12);
    tray.popup()->setFont(small);
    tray.popup()->ensurePolished();
    const QSize size = tray.popup()->sizeHint();
    EXPECT_EQ(size.height(), 60) << "a small font keeps the 20-pixel rows";
    EXPECT_GE(size.width(), QFontMetrics(small).horizontalAdvance("Game profiles…") + 10);
    EXPECT_GE(size.width(), 112); // 8 pixels a character at least
    QFont large = small;
    large.setPixelSize(24);
    tray.popup()->setFont(large);
    const QSize grown = tray.popup()->sizeHint();
    EXPECT_GT(grown.height(), 60) << "rows grow to a large font";
    EXPECT_GE(grown.width(), QFontMetrics(large).horizontalAdvance("Game profiles…") + 10);
}

} // namespace
} // namespace zantor::skin
