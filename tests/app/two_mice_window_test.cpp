// The window with two mice plugged in: both get its settings, it follows the first's buttons, its
// tray tip names that mouse, and the tray's choice moves it to the other.
#include "app_fixture.h"

#include "app/tray_controller.h"
#include "protocol/command_set.h"
#include "simulator/simulated_mouse.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace zantor::app::test {
namespace {

// Two simulated mice on one system, told apart by their products.
class TwoSimulatedMice final : public hid::HidBackend {
public:
    explicit TwoSimulatedMice(protocol::Clock& clock)
        : first(clock, {.productId = 0x1086, .serial = "FIRST"}),
          second(clock, {.productId = 0x0FC0, .serial = "SECOND"}) {}

    std::vector<std::optional<hid::HidInterface>> enumerate() override {
        auto all = first.enumerate();
        for (auto& interface : second.enumerate())
            all.push_back(std::move(interface));
        return all;
    }
    Result<std::unique_ptr<hid::HidHandle>> open(const std::string& path,
                                                 hid::OpenMode mode) override {
        auto& mouse = path.find(":0FC0.") != std::string::npos ? second : first;
        return mouse.open(path, mode);
    }
    bool attached(const std::string& path) override {
        return first.attached(path) || second.attached(path);
    }
    Status registerNotifications() override { return Ok{}; }
    int notificationFd() const override { return -1; }
    std::vector<hid::DeviceChange> takeNotifications() override { return {}; }

    simulator::SimulatedMouse first, second;
};

// The DPI reports a mouse took: what a push sends.
std::size_t dpiReports(const simulator::SimulatedMouse& mouse) {
    const auto trace = mouse.trace();
    return std::size_t(std::count_if(trace.begin(), trace.end(), [](const auto& entry) {
        return entry.bytes.size() > 1 && entry.bytes[1] == protocol::CMD_DPI;
    }));
}

class TwoMiceWindow : public WindowTest {
protected:
    void SetUp() override {
        auto backend = std::make_unique<TwoSimulatedMice>(context().clock);
        mice = backend.get();
        context().simulated = nullptr;
        context().device =
            std::make_unique<device::DeviceContext>(std::move(backend), context().clock);
    }
    TwoSimulatedMice* mice = nullptr;
};

TEST_F(TwoMiceWindow, FollowsTheFirstAndMovesToTheOneChosen) {
    ASSERT_TRUE(start());
    EXPECT_EQ(dpiReports(mice->first), 6u);
    EXPECT_EQ(dpiReports(mice->second), 6u) << "the mice share the configurations";
    const std::string firstDevice = context().device->link.mouse().device;
    EXPECT_TRUE(window().tray()->toolTip().endsWith("\nMouse: serial FIRST, simulated"))
        << window().tray()->toolTip().toStdString();

    const auto choices = window().tray()->mouseChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].device, firstDevice);
    window().chooseMouse(choices[1].device);
    window().finishWork();
    EXPECT_EQ(context().device->link.mouse().device, choices[1].device);
    EXPECT_TRUE(context().device->link.connected());
    EXPECT_EQ(dpiReports(mice->second), 12u);
    EXPECT_EQ(dpiReports(mice->first), 12u);
    EXPECT_TRUE(window().tray()->toolTip().endsWith("\nMouse: serial SECOND, simulated"))
        << window().tray()->toolTip().toStdString();

    // One mouse left: nothing to choose.
    mice->first.unplug();
    EXPECT_TRUE(window().tray()->mouseChoices().empty());
}

TEST_F(TwoMiceWindow, TheTrayMenuOffersTheMiceAndTakesTheChoice) {
    ASSERT_TRUE(start());
    QStringList offered;
    // Driven by the keyboard once the menu is up; a menu left open is closed at the deadline.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const auto actions = menu->actions();
        const auto mouse = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->menu() && a->text() == "Mouse";
        });
        if (mouse == actions.end()) {
            menu->close();
            return;
        }
        QMenu* choice = (*mouse)->menu();
        menu->setActiveAction(*mouse);
        QTest::keyClick(menu, Qt::Key_Right);
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == choice; })) {
            menu->close();
            return;
        }
        for (const QAction* entry : choice->actions())
            offered << entry->text();
        choice->setActiveAction(choice->actions().back());
        QTest::keyClick(choice, Qt::Key_Return);
    });
    QTimer::singleShot(10000, [] {
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
    });
    window().tray()->onTrayMenu(QPoint(10, 10));
    EXPECT_EQ(offered, (QStringList{"• serial FIRST, simulated", "serial SECOND, simulated"}));
    // Carried out once the menu has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return context().device->link.mouse().serial == "SECOND"; }));
    window().finishWork();
    EXPECT_EQ(dpiReports(mice->second), 12u);
    // The submenu stays while both are plugged in, marking the one chosen, in our drawing and the
    // host's (both fill the menu in as it opens); with one mouse left it goes.
    QMenu* menu = context().trayMenu.popup();
    const auto mouseMenu = [&]() -> QMenu* {
        for (const QAction* a : menu->actions())
            if (a->menu() && a->text() == "Mouse")
                return a->menu();
        return nullptr;
    };
    emit menu->aboutToShow();
    ASSERT_NE(mouseMenu(), nullptr);
    QStringList now;
    for (const QAction* entry : mouseMenu()->actions())
        now << entry->text();
    EXPECT_EQ(now, (QStringList{"serial FIRST, simulated", "• serial SECOND, simulated"}));
    mice->first.unplug();
    emit menu->aboutToShow();
    EXPECT_EQ(mouseMenu(), nullptr);
    EXPECT_EQ(menu->actions().size(), 5) << "the menu is the resource's again";
}

} // namespace
} // namespace zantor::app::test
