// The main window's button slots open the drop-down menu, with the warning first where needed.
#include "app_fixture.h"

#include "config/main_hot_spots.h"
#include "skin/function_menu.h"
#include "skin/warning_dlg.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <utility>

namespace zantor::app::test {
namespace {

namespace ms = main_spots;
// The slots of the left, right and wheel buttons.
constexpr int kLeftSlot = ms::kButtonSlots.at(0);
constexpr int kRightSlot = ms::kButtonSlots.at(1);
constexpr int kWheelSlot = ms::kButtonSlots.at(2);

class FunctionMenuWindow : public WindowTest {
protected:
    void SetUp() override {
        // An earlier test's exit sequence asked the event loop to end; until a loop has run
        // and ended, every modal loop (the warning's) would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        ASSERT_TRUE(start());
        for (int b = 0; b < kButtonCount; ++b)
            config().buttonFunction[b] = deviceButtonOrder[std::size_t(b)];
        sent_ = commandsSent().size();
    }
    // Answers the warning, if one shows, with the button `answer`.
    void answerWarningWith(int answer) {
        QTimer::singleShot(0, [this, answer] {
            auto* warning = dynamic_cast<skin::WarningDlg*>(QApplication::activeModalWidget());
            if (!warning)
                return;
            warningsShown_++;
            QTest::mouseClick(warning, Qt::LeftButton, {}, warning->buttonCentre(answer));
        });
    }
    // The index of main-page hot spot `entry` among the window's spots.
    int spotOf(int entry) {
        const auto all = window().spots();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].layout == SpotLayout::Main && all[i].entry == entry)
                return int(i);
        return -1;
    }
    std::array<int, kButtonCount> functions() {
        std::array<int, kButtonCount> f{};
        for (int b = 0; b < kButtonCount; ++b)
            f[std::size_t(b)] = config().buttonFunction[b];
        return f;
    }

    std::size_t sent_ = 0;
    int warningsShown_ = 0;
};

TEST_F(FunctionMenuWindow, ASlotOpensTheMenuUnderItAndASecondLevelChoiceSetsTheFunction) {
    click(centreOfMain(kWheelSlot));
    skin::CMenuDlg* menu = window().functionMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(warningsShown_, 0);
    const skin::SkinButton& slot = context().layout.mainButtons[kWheelSlot];
    EXPECT_EQ(menu->pos(), window().mapToGlobal(QPoint(slot.x, slot.y + slot.height)));

    QTest::mouseMove(menu, menu->rowCentre(skin::kHeadings[1].row)); // the media keys
    QApplication::processEvents();
    skin::CSubMenuDlg* sub = menu->subMenu();
    ASSERT_NE(sub, nullptr);
    const QPoint row2 = menu->mapFromGlobal(sub->mapToGlobal(sub->rowCentre(2)));
    QTest::mouseMove(menu, row2);
    QTest::mouseClick(menu, Qt::LeftButton, {}, row2);

    EXPECT_EQ(config().buttonFunction[2], 22);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window().functionMenu(), nullptr);
    EXPECT_EQ(commandsSent().size(), sent_) << "a choice sends nothing";
}

TEST_F(FunctionMenuWindow, APressInTheWindowClosesTheMenuAndStillCounts) {
    click(centreOfMain(kRightSlot));
    QPointer<skin::CMenuDlg> menu = window().functionMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(config().wheelStatus, 0);
    // The open menu has the pointer: a press on the window's second wheel setting reaches it.
    const QPoint wheel =
        menu->mapFromGlobal(window().mapToGlobal(centreOfMain(ms::kWheelChoices.at(1))));
    QTest::mouseClick(menu, Qt::LeftButton, {}, wheel);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(window().functionMenu(), nullptr);
    EXPECT_EQ(config().wheelStatus, 1) << "the press still counted in the window";
    EXPECT_EQ(functions(), (std::array<int, kButtonCount>{1, 2, 3, 5, 4, 6}));
}

TEST_F(FunctionMenuWindow, TheOnlyPrimaryClickAsksFirst) {
    struct Case {
        const char* name;
        int answer;
        bool menuOpens;
    } const cases[] = {{"Cancel", skin::kWarningCancel, false}, {"OK", skin::kWarningOk, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warningsShown_ = 0;
        answerWarningWith(c.answer);
        window().OpenFunctionMenu(kLeftSlot);
        EXPECT_EQ(warningsShown_, 1);
        EXPECT_EQ(window().functionMenu() != nullptr, c.menuOpens);
        EXPECT_EQ(functions(), (std::array<int, kButtonCount>{1, 2, 3, 5, 4, 6}));
        window().closeFunctionMenu();
    }
}

TEST_F(FunctionMenuWindow, ChoosingForTheOnlyPrimaryClickMovesItToTheNextButton) {
    answerWarningWith(skin::kWarningOk);
    window().OpenFunctionMenu(kLeftSlot);
    skin::CMenuDlg* menu = window().functionMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowCentre(3)); // code 3, at once
    EXPECT_EQ(functions(), (std::array<int, kButtonCount>{3, 1, 3, 5, 4, 6}));
}

// Button 2 (the right button) to the first user macro with the keyboard alone: Space on its slot
// opens the menu on the function it has, the macro heading's second level opens by Right.
TEST_F(FunctionMenuWindow, TheKeyboardAloneGivesTheRightButtonAMacro) {
    window().activateWindow();
    window().setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()) && window().hasFocus());
    window().focusSpot(spotOf(kRightSlot));
    QTest::keyClick(&window(), Qt::Key_Space);
    skin::CMenuDlg* menu = window().functionMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->row(), 2) << "opened on the function the button has";
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_NE(menu->subMenu(), nullptr);
    EXPECT_EQ(menu->subMenu()->row(), 1);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(functions(), (std::array<int, kButtonCount>{1, 41, 3, 5, 4, 6}));
    EXPECT_EQ(commandsSent().size(), sent_) << "a choice sends nothing";
}

// Assistive technology's press returns at once; the warning it leads to shows after, and Tab and
// Space answer it.
TEST_F(FunctionMenuWindow, AnActionReturnsBeforeTheWarningWhichTheKeyboardAnswers) {
    window().show();
    window().activateSpotSoon(spotOf(kLeftSlot));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window().functionMenu(), nullptr);
    std::vector<int> focusedOnShow;
    QTimer::singleShot(0, [&] {
        auto* warning = dynamic_cast<skin::WarningDlg*>(QApplication::activeModalWidget());
        if (!warning)
            return;
        focusedOnShow.push_back(warning->focusedButton());
        QTest::keyClick(warning, Qt::Key_Tab);
        QTest::keyClick(warning, Qt::Key_Space);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().functionMenu() != nullptr; }, 5000));
    EXPECT_EQ(focusedOnShow, std::vector<int>{skin::kWarningCancel});
    window().closeFunctionMenu();
}

} // namespace
} // namespace zantor::app::test
