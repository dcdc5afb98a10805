// Recording keys that come from the X server late: the accessibility bridge holds every key
// while a screen reader looks at it and hands back a copy without the server's time, late and
// sometimes after the filter's wait. A stand-in for the bridge does the same here, with key
// events the test sends through the server at times it chooses.
#include "app_fixture.h"

#include "app/macro_editor_controls.h"
#include "config/advanced_hot_spots.h"
#include "config/main_hot_spots.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace zantor::app::test {
namespace {

// Takes every key event that carries the server's time, as the bridge does, and hands back a
// copy without it when told.
class LateKeys final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->timestamp() == 0)
            return false; // a copy handed back
        held_.push_back(
            {watched, std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(),
                                                  key->nativeScanCode(), key->nativeVirtualKey(),
                                                  key->nativeModifiers(), key->text(),
                                                  key->isAutoRepeat(), key->count())});
        return true;
    }
    std::size_t held() const { return held_.size(); }
    const QKeyEvent& copy(std::size_t i) const { return *held_.at(i).copy; }
    void handBack(std::size_t i) {
        QCoreApplication::sendEvent(held_.at(i).to, held_[i].copy.get());
    }

private:
    struct Held {
        QPointer<QObject> to;
        std::unique_ptr<QKeyEvent> copy;
    };
    std::vector<Held> held_;
};

class X11Recording : public WindowTest {
protected:
    void SetUp() override {
        server_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(server_), 0);
    }
    void TearDown() override {
        qApp->removeEventFilter(&bridge_);
        xcb_disconnect(server_);
        WindowTest::TearDown();
    }
    // A key event from the X server at `time`, once the toolkit has read it: the server's
    // repeat of a held key comes as a release and a press of one time, read apart on a busy
    // machine.
    void sendKey(bool down, xcb_keycode_t keycode, xcb_timestamp_t time) {
        xcb_key_press_event_t event{};
        event.response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = keycode;
        event.time = time;
        event.event = xcb_window_t(window().winId());
        event.same_screen = 1;
        const std::size_t before = bridge_.held();
        xcb_send_event(server_, 0, event.event, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(server_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_.held() > before; }, 5000));
    }

    xcb_connection_t* server_ = nullptr;
    LateKeys bridge_;
};

TEST_F(X11Recording, AHeldKeyHandedBackLateIsOnePressAndOneReleaseAtTheServersTimes) {
    constexpr xcb_keycode_t kA = 38;
    ASSERT_TRUE(start());
    click(centreOfMain(main_spots::kAdvancedTab));
    ASSERT_NE(window().macroPanel().controls(), nullptr);
    window().macroPanel().controls()->nameField->setText("late");
    click(centreOfAdvanced(advanced_spots::kAddMacro));
    const int m = context().settings.macros.userMacroCount - 1;
    click(centreOfAdvanced(advanced_spots::kRecord));
    ASSERT_TRUE(window().macroPanel().recording());

    qApp->installEventFilter(&bridge_);
    sendKey(true, kA, 1000);
    sendKey(false, kA, 1500); // held: the server's repeat
    sendKey(true, kA, 1500);
    sendKey(false, kA, 2000);
    ASSERT_FALSE(bridge_.copy(1).isAutoRepeat()) << "the toolkit took the repeat itself";
    bridge_.handBack(0);
    bridge_.handBack(1);
    // The press of the repeat comes back after longer than a release is held for its pair.
    QTest::qWait(150);
    bridge_.handBack(2);
    bridge_.handBack(3);
    qApp->removeEventFilter(&bridge_);
    click(centreOfAdvanced(advanced_spots::kRecord));

    const macro::MacroRecord& record = context().settings.macros.userMacros[m];
    ASSERT_EQ(record.eventCount, 2);
    EXPECT_EQ(record.events[0], (macro::MacroEvent{0x04, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[1], (macro::MacroEvent{0x04, macro::KEY_UP}));
    EXPECT_EQ(record.delays[0], 1000) << "the pause is not the one between the server's times";
}

} // namespace
} // namespace zantor::app::test
