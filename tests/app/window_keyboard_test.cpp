// The main window without a mouse: its hot spots as accessible children, and the keyboard
// moving among them and clicking them.
#include "app_fixture.h"

#include "app/page_spots.h"
#include "app/tray_controller.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

namespace zantor::app::test {
namespace {

namespace ms = main_spots;

// The accessible children of the window that are hot spots: name to interface.
std::map<QString, QAccessibleInterface*> spotChildren(QWidget& window) {
    std::map<QString, QAccessibleInterface*> out;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child && !child->object()) {
            EXPECT_EQ(root->indexOfChild(child), i);
            out[child->text(QAccessible::Name)] = child;
        }
    }
    return out;
}

class WindowKeyboard : public WindowTest {
protected:
    bool startFocused() {
        if (!start())
            return false;
        window().activateWindow();
        window().setFocus(Qt::ActiveWindowFocusReason);
        return QTest::qWaitForWindowActive(&window()) && window().hasFocus();
    }
    QString focusedName() {
        const auto spots = window().spots();
        const int i = window().focusedSpot();
        return i < 0 ? QString() : qs(spots[std::size_t(i)].name);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }
};

TEST(SpotFocus, TabGoesByGroupsOntoTheChosenOneAndArrowsGoRoundAGroup) {
    // Groups 0 (one button), 1 (three radio buttons, the second chosen), 2 (two check boxes).
    std::vector<PageSpot> spots(6);
    const int groups[] = {0, 1, 1, 1, 2, 2};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        spots[i].group = groups[i];
        spots[i].role = groups[i] == 1 ? SpotRole::RadioButton : SpotRole::CheckBox;
        spots[i].checked = i == 2 || i == 5; // a checked box is no landing place
    }
    struct Case {
        int from;
        SpotMove move;
        int to;
    } const cases[] = {
        {-1, SpotMove::NextGroup, 0},    {-1, SpotMove::PreviousGroup, 5},
        {0, SpotMove::NextGroup, 2},     {2, SpotMove::NextGroup, 4},
        {5, SpotMove::NextGroup, 0},     {0, SpotMove::PreviousGroup, 4},
        {4, SpotMove::PreviousGroup, 2}, {3, SpotMove::Next, 1},
        {1, SpotMove::Previous, 3},      {0, SpotMove::Next, 0},
        {99, SpotMove::Next, 0},         {4, SpotMove::Next, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveSpotFocus(spots, c.from, c.move), c.to) << c.from << " " << int(c.move);
    EXPECT_EQ(moveSpotFocus({}, 0, SpotMove::NextGroup), -1);
}

TEST_F(WindowKeyboard, TheMainPageListsItsHotSpotsWithRolesNamesAndStates) {
    ASSERT_TRUE(start());
    config().dpiEnabled.fill(true);
    config().selectDpiLevel(2);
    const auto children = spotChildren(window());
    struct Expected {
        const char* name;
        QAccessible::Role role;
    };
    const Expected expected[] = {
        {"Left button", QAccessible::PushButton},  {"Right button", QAccessible::PushButton},
        {"Wheel button", QAccessible::PushButton}, {"Forward button", QAccessible::PushButton},
        {"Back button", QAccessible::PushButton},  {"DPI button", QAccessible::PushButton},
        {"DPI level 1", QAccessible::RadioButton}, {"DPI level 6", QAccessible::RadioButton},
        {"DPI level 1 on", QAccessible::CheckBox}, {"Level 2: 800 DPI", QAccessible::RadioButton},
        {"Profile 1", QAccessible::RadioButton},   {"Profile 5", QAccessible::RadioButton},
        {"Save", QAccessible::PushButton},         {"Apply", QAccessible::PushButton},
        {"Minimise", QAccessible::PushButton},     {"Wheel Alternate", QAccessible::RadioButton},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto found = children.find(QString::fromUtf8(e.name));
        ASSERT_NE(found, children.end());
        EXPECT_EQ(found->second->role(), e.role);
        EXPECT_FALSE(found->second->rect().isEmpty());
    }
    // The slot says its function; the chosen level and profile are checked.
    EXPECT_FALSE(children.at("Left button")->text(QAccessible::Description).isEmpty());
    EXPECT_TRUE(children.at("DPI level 3")->state().checked);
    EXPECT_FALSE(children.at("DPI level 1")->state().checked);
    EXPECT_TRUE(children
                    .at(qs(context()
                               .layout
                               .mainButtons[std::size_t(
                                   ms::kConfigButtons.at(context().settings.currentConfig - 1))]
                               .caption))
                    ->state()
                    .checked);
    // Each hot spot once: the step cells of six levels and the rest of the page.
    EXPECT_GT(children.size(), std::size_t(kDpiLevelCount * kDpiStepCount));
}

TEST_F(WindowKeyboard, AnActionOfAHotSpotClicksIt) {
    ASSERT_TRUE(start());
    config().dpiEnabled.fill(true);
    auto children = spotChildren(window());
    QAccessibleActionInterface* action = children.at("DPI level 5")->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_NE(config().activeDpiLevel(), 4) << "the action returns first; the click follows";
    QCoreApplication::processEvents();
    EXPECT_EQ(config().activeDpiLevel(), 4);
    EXPECT_TRUE(children.at("DPI level 5")->state().checked);
}

TEST_F(WindowKeyboard, NamesFollowTheInterfaceLanguage) {
    ASSERT_TRUE(start());
    click(centreOfMain(ms::kLanguageButtons.at(0)));
    ASSERT_EQ(context().settings.language, 0);
    const auto children = spotChildren(window());
    EXPECT_TRUE(children.count(QString::fromUtf8("DPI 레벨 1")));
    EXPECT_TRUE(children.count(QString::fromUtf8("최소화")));
    EXPECT_TRUE(children.count(qs(context().layout.mainButtons[ms::kSave].caption)));
    EXPECT_FALSE(children.count("DPI level 1"));
}

TEST_F(WindowKeyboard, TabReachesEveryGroupAndShiftTabGoesBack) {
    ASSERT_TRUE(startFocused());
    std::set<QString> reached;
    std::vector<QString> order;
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        reached.insert(focusedName());
        order.push_back(focusedName());
    }
    for (const char* name : {"Left button", "Right button", "Wheel button", "Forward button",
                             "Back button", "DPI button", "Save", "Apply", "Import profile"})
        EXPECT_TRUE(reached.count(name)) << name;
    // The DPI levels and the profiles are one stop each, on the chosen one.
    EXPECT_TRUE(reached.count(QString("DPI level %1").arg(config().activeDpiLevel() + 1)));
    EXPECT_TRUE(reached.count(QString("Profile %1").arg(context().settings.currentConfig)));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), order[order.size() - 2]);
}

TEST_F(WindowKeyboard, ArrowsMoveWithinAGroupAndSpaceOrEnterClicks) {
    ASSERT_TRUE(startFocused());
    config().dpiEnabled.fill(true); // every level may be chosen
    config().selectDpiLevel(0);
    for (int i = 0; i < 40 && focusedName() != "DPI level 1"; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "DPI level 1");
    key(Qt::Key_Right);
    EXPECT_EQ(focusedName(), "DPI level 2");
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(config().activeDpiLevel(), 2);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up); // round to the last
    EXPECT_EQ(focusedName(), "DPI level 6");

    // Enter on the advanced page's tab shows it, and the keyboard stays on the tab.
    const auto caption = [&](int entry) {
        return qs(context().layout.mainButtons[std::size_t(entry)].caption);
    };
    for (int i = 0; i < 40 && focusedName() != caption(ms::kMainTab); ++i)
        key(Qt::Key_Tab);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedName(), caption(ms::kAdvancedTab));
    key(Qt::Key_Return);
    EXPECT_EQ(window().pageState().page, Page::Advanced);
    EXPECT_EQ(focusedName(), caption(ms::kAdvancedTab));
}

TEST_F(WindowKeyboard, TheFocusRingShowsForTheKeyboardAndNotAfterAClick) {
    ASSERT_TRUE(startFocused());
    const QImage before = picture();
    key(Qt::Key_Tab);
    const skin::Rect r = window().spots()[std::size_t(window().focusedSpot())].rect;
    const QPoint corner(r.left - 1, r.top + (r.bottom - r.top) / 2);
    const QImage ringed = picture();
    EXPECT_EQ(QColor(ringed.pixel(corner)), QColor(255, 214, 0));
    EXPECT_NE(before.pixel(corner), ringed.pixel(corner));
    click(centreOfMain(ms::kDpiLevelSelectors.at(1)));
    EXPECT_EQ(picture().pixel(corner), before.pixel(corner));
}

// What a menu shows once it has the keyboard (the window system gives it the focus after it
// showed): the popup on top and its highlighted entry (empty: none), read once the steps queued
// until then have run (the first entry's highlight of a menu opened by the keyboard, queued
// before it showed, is one), as posted events run in order. Then the menu is closed; closed
// before it had the keyboard, it would take the keyboard from the window when it came.
class MenuLook final : public QObject {
public:
    explicit MenuLook(QMenu& menu) : menu_(menu) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (focused && focused == menu_.windowHandle())
                QMetaObject::invokeMethod(
                    this, [this] { look(); }, Qt::QueuedConnection);
        });
    }

    QWidget* shown = nullptr;
    QString active = "(not looked at)";

private:
    void look() {
        shown = QApplication::activePopupWidget();
        active = menu_.activeAction() ? menu_.activeAction()->text() : QString();
        if (shown)
            shown->close();
    }

    QMenu& menu_;
};

// The tray menu's entries from the window itself, tray or not: Shift+F10 and the Menu key open
// the tray's own menu on its first entry; a right click on the skin opens it too, and one
// outside the window's shape does not.
TEST_F(WindowKeyboard, TheWindowOpensTheTrayMenuByKeyAndRightClick) {
    ASSERT_TRUE(startFocused());
    ASSERT_NE(window().tray(), nullptr);
    QMenu* trayMenu = context().trayMenu.popup();
    ASSERT_NE(trayMenu, nullptr);
    struct Case {
        const char* name;
        std::function<void()> open;
        QString highlighted; // empty: none, as a menu opened by the pointer starts
    };
    const QPoint onSkin = window().rect().center();
    const std::vector<Case> cases{
        {"Shift+F10", [&] { key(Qt::Key_F10, Qt::ShiftModifier); }, "Show Window"},
        {"Menu key", [&] { key(Qt::Key_Menu); }, "Show Window"},
        {"right click",
         [&] {
             QContextMenuEvent click(QContextMenuEvent::Mouse, onSkin,
                                     window().mapToGlobal(onSkin));
             QApplication::sendEvent(&window(), &click);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys go where the keyboard is: back on the window once the last menu closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &window(); }, 5000))
            << "the keyboard is not back on the window";
        MenuLook look(*trayMenu);
        // A menu left open (one the look never saw) is closed: the test goes on.
        QTimer leftOpen;
        leftOpen.setSingleShot(true);
        QObject::connect(&leftOpen, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activePopupWidget())
                open->close();
        });
        leftOpen.start(5000);
        c.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return look.shown != nullptr; }, 5000))
            << "the menu never showed";
        EXPECT_EQ(look.shown, trayMenu);
        EXPECT_EQ(look.active, c.highlighted);
    }
}

} // namespace
} // namespace zantor::app::test
