// The tray menu as a host reads it over com.canonical.dbusmenu: the layout of a real QMenu, and
// a host's click triggering the item. (The bus itself is met end to end by the tray tests.)
#include "platform/ui/dbus_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zantor::ui {
namespace {

TEST(DBusMenu, LabelsTakeTheHostsMnemonicsAndLoseTheirPadding) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Show Window", "Show Window"},
        {"창 표시   ", "창 표시"},        // the blanks only widen our own drawing
        {"&Exit Driver", "_Exit Driver"}, // our mnemonic mark is "&", the host's "_"
        {"R&&D", "R&D"},
        {"game_profiles", "game__profiles"}, // a plain "_" is doubled
        {"a&_b", "a__b"},
        {"end&", "end&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBusMenu::labelOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.label))
            << c.text;
}

// "label" of each child, or "-" for a separator.
QStringList labelsOf(const DBusMenuLayoutItem& item) {
    QStringList labels;
    for (const DBusMenuLayoutItem& child : item.children)
        labels << (child.properties.value("type").toString() == "separator"
                       ? QStringLiteral("-")
                       : child.properties.value("label").toString());
    return labels;
}

class DBusMenuLayout : public ::testing::Test {
protected:
    DBusMenuLayout() {
        show_ = menu_.addAction("Show Window");
        disabled_ = menu_.addAction("Game profiles…");
        disabled_->setEnabled(false);
        menu_.addSeparator();
        QMenu* sub = menu_.addMenu("Language");
        auto* group = new QActionGroup(sub);
        english_ = sub->addAction("English");
        korean_ = sub->addAction("한국어");
        for (QAction* a : {english_, korean_}) {
            a->setCheckable(true);
            group->addAction(a);
        }
        english_->setChecked(true);
        toggle_ = menu_.addAction("Notifications");
        toggle_->setCheckable(true);
        exported_.setMenu(&menu_);
    }

    DBusMenuLayoutItem layout(int parent = 0, int depth = -1, const QStringList& names = {}) {
        DBusMenuLayoutItem item;
        exported_.GetLayout(parent, depth, names, item);
        return item;
    }

    QMenu menu_;
    QAction *show_, *disabled_, *english_, *korean_, *toggle_;
    DBusMenu exported_;
};

TEST_F(DBusMenuLayout, ShowsEveryItemWithItsStateAndSubmenus) {
    const DBusMenuLayoutItem root = layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(labelsOf(root),
              QStringList({"Show Window", "Game profiles…", "-", "Language", "Notifications"}));
    EXPECT_TRUE(root.children[0].properties.value("enabled").toBool());
    EXPECT_FALSE(root.children[1].properties.value("enabled").toBool());
    const DBusMenuLayoutItem& language = root.children[3];
    EXPECT_EQ(language.properties.value("children-display").toString(), "submenu");
    EXPECT_EQ(labelsOf(language), QStringList({"English", "한국어"}));
    EXPECT_EQ(language.children[0].properties.value("toggle-type").toString(), "radio");
    EXPECT_EQ(language.children[0].properties.value("toggle-state").toInt(), 1);
    EXPECT_EQ(language.children[1].properties.value("toggle-state").toInt(), 0);
    EXPECT_EQ(root.children[4].properties.value("toggle-type").toString(), "checkmark");
    // Each item has an id of its own.
    QSet<int> ids;
    for (const DBusMenuLayoutItem& child : root.children)
        ids.insert(child.id);
    EXPECT_EQ(ids.size(), root.children.size());
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(DBusMenuLayout, GivesOnlyTheLevelsAndPropertiesAskedFor) {
    const DBusMenuLayoutItem top = layout(0, 1, {"label"});
    ASSERT_EQ(top.children.size(), 5);
    EXPECT_TRUE(top.children[3].children.isEmpty()); // one level only
    EXPECT_EQ(top.children[0].properties.keys(), QStringList({"label"}));
    // A submenu by its own id.
    const DBusMenuLayoutItem language = layout(top.children[3].id);
    EXPECT_EQ(labelsOf(language), QStringList({"English", "한국어"}));
    // Asked about several items at once; an unknown id is left out.
    const DBusMenuItemPropertiesList group =
        exported_.GetGroupProperties({top.children[0].id, 999}, {"label"});
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group[0].properties.value("label").toString(), "Show Window");
}

TEST_F(DBusMenuLayout, AHostsClickTriggersTheItemOnceTheCallHasReturned) {
    const DBusMenuLayoutItem root = layout();
    QSignalSpy shown(show_, &QAction::triggered);
    QSignalSpy blocked(disabled_, &QAction::triggered);
    exported_.Event(root.children[0].id, "clicked", QDBusVariant(0), 0);
    exported_.Event(root.children[1].id, "clicked", QDBusVariant(0), 0); // disabled
    exported_.Event(root.children[0].id, "hovered", QDBusVariant(0), 0); // not a click
    EXPECT_EQ(shown.count(), 0);                                         // not inside the bus call
    ASSERT_TRUE(shown.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(blocked.count(), 0);
    // A group of events: the unknown id is named back.
    EXPECT_EQ(exported_.EventGroup({{root.children[0].id, "clicked", QDBusVariant(0), 0},
                                    {12345, "clicked", QDBusVariant(0), 0}}),
              QList<int>({12345}));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(DBusMenuLayout, AChangedItemMakesANewLayout) {
    QSignalSpy updated(&exported_, &DBusMenu::LayoutUpdated);
    DBusMenuLayoutItem before;
    const uint first = exported_.GetLayout(0, -1, {}, before);
    show_->setText("Fenster zeigen");
    ASSERT_TRUE(updated.wait(5000));
    DBusMenuLayoutItem after;
    EXPECT_GT(exported_.GetLayout(0, -1, {}, after), first);
    EXPECT_EQ(labelsOf(after).front(), "Fenster zeigen");
    // A menu loaded anew (the language switched) replaces the whole layout.
    QMenu korean;
    korean.addAction("창 표시   ");
    exported_.setMenu(&korean);
    EXPECT_EQ(labelsOf(layout()), QStringList({"창 표시"}));
}

// What the menu fills in as it is about to show reaches a host that asks before showing it.
TEST_F(DBusMenuLayout, AboutToShowLetsTheMenuFillItselfIn) {
    QMenu* added = nullptr;
    QObject::connect(&menu_, &QMenu::aboutToShow, [&] {
        if (!added)
            added = menu_.addMenu("Mouse");
    });
    QSignalSpy updated(&exported_, &DBusMenu::LayoutUpdated);
    EXPECT_TRUE(exported_.AboutToShow(0)) << "the layout changed";
    EXPECT_EQ(labelsOf(layout()).back(), "Mouse");
    ASSERT_TRUE(updated.wait(5000));
    EXPECT_FALSE(exported_.AboutToShow(0)) << "nothing new the second time";
    QList<int> errors;
    EXPECT_TRUE(exported_.AboutToShowGroup({0, 9999}, errors).isEmpty());
    EXPECT_EQ(errors, QList<int>({9999}));
}

} // namespace
} // namespace zantor::ui
