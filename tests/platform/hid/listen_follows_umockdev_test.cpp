// `zantorctl listen` on the real hidraw backend over umockdev's fake tree follows what another
// program saves: a press after `zantorctl set` carries out the new function. Runs under
// umockdev-wrapper, whose preload the zantorctl processes inherit.
#include "platform/hid/mouse_arrival_fixture.h"
#include "platform/profile/profile_store.h"
#include "support/hung_bus.h"
#include "support/logind_stand_in.h"
#include "support/running_zantorctl.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zantor::hid {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::RunningZantorctl;
// Long enough for any run that does not hang.
constexpr auto kEndDeadline = 20s;

class ListenFollows : public test::MouseArrivalTest {
protected:
    // The right button (device button 2) pressed and released on the vendor node.
    void clickRight() {
        sendReport("/dev/hidraw3", {0x06, 0xF2, 0x01, 0, 0, 0, 0, 0});
        sendReport("/dev/hidraw3", {0x06, 0xF2, 0x80, 0, 0, 0, 0, 0});
    }
    // zantorctl set on the home, a function by its code (this home has no skin to name it);
    // the mouse of this tree takes no feature report, so only the save is looked at.
    void set(const std::string& function) {
        RunningZantorctl set({"--home", home.path(), "set", "button", "right", function});
        set.waitForEnd(Clock::now() + kEndDeadline);
        const std::string saved =
            profiles_.read(home.file("skins/config/config.ini"), "Config1", "K1", 8);
        ASSERT_EQ(saved, function) << set.said();
    }

    profile::ProfileStore profiles_;
};

TEST_F(ListenFollows, APressAfterSetCarriesOutTheNewFunction) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    set("28"); // Mute
    RunningZantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.said();

    constexpr const char* kMute = "> 07 17 00 E2";
    constexpr const char* kVolumeUp = "> 07 17 00 E9";
    std::size_t from = listen.output().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil(kMute, Clock::now() + 5s, from)) << listen.said();

    set("24"); // Volume Up
    // Each press until the listener has followed the save: the first presses may still find the
    // old function; one within a few seconds carries out the new one.
    const auto deadline = Clock::now() + 5s;
    bool followed = false;
    while (!followed && Clock::now() < deadline) {
        from = listen.output().size();
        clickRight();
        followed = listen.readUntil(kVolumeUp, Clock::now() + 200ms, from);
    }
    EXPECT_TRUE(followed) << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(Clock::now() + kEndDeadline), 0) << listen.said();
}

// Another program switches the interface language: a running listen plays the macros of that
// language's library from the next press on. Macro 1 holds A in English and B in Korean.
TEST_F(ListenFollows, APressAfterTheLanguageSwitchPlaysTheOtherLibrary) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    const std::string config = home.file("skins/config/config.ini");
    struct Library {
        const char *language, *file, *key;
    };
    for (const Library& l :
         {Library{"0", "Macro_CN.dat", "B"}, Library{"1", "Macro_EN.dat", "A"}}) {
        ASSERT_TRUE(profiles_.write(config, "Init", "VER_SEL", l.language));
        ASSERT_TRUE(profiles_.write(home.file(l.file), "Macros", "macroNum", "0"));
        const std::string key = l.key;
        RunningZantorctl macro(
            {"--home", home.path(), "macro", "new", "Key", key + ":down", key + ":up"});
        ASSERT_EQ(macro.exitCode(Clock::now() + kEndDeadline), 0) << macro.said();
    }
    set("41"); // user macro 1
    RunningZantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.said();

    // The key report of A (usage 04), then of B (05).
    constexpr const char* kKeyA = "> 07 15 04 00";
    constexpr const char* kKeyB = "> 07 15 05 00";
    std::size_t from = listen.output().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil(kKeyA, Clock::now() + 5s, from)) << listen.said();

    ASSERT_TRUE(profiles_.write(config, "Init", "VER_SEL", "0"));
    const auto deadline = Clock::now() + 5s;
    bool followed = false;
    while (!followed && Clock::now() < deadline) {
        from = listen.output().size();
        clickRight();
        followed = listen.readUntil(kKeyB, Clock::now() + 300ms, from);
    }
    EXPECT_TRUE(followed) << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(Clock::now() + kEndDeadline), 0) << listen.said();
}

// After a suspend the mouse may have lost what it held: logind's resume makes a running listen
// send it the settings again, and the suspend alone does not.
TEST_F(ListenFollows, AResumeSendsTheMouseItsSettingsAgain) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    set("28"); // Mute
    test::SystemBusWithLogind system;
    if (!system.start())
        GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    RunningZantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.said();

    // The right button's report (device button 2), one of those a push sends; the fire
    // interval's is a push's last.
    constexpr const char* kRightButton = "> 07 10 02 ";
    constexpr const char* kFire = "> 07 12 ";
    ASSERT_TRUE(listen.readUntil(kFire, Clock::now() + 10s)) << "no push at the start";
    system.logind->prepareForSleep(true);
    // Known taken once a press after it is carried out: the loop takes its fds in order.
    std::size_t from = listen.output().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.said();
    EXPECT_EQ(listen.output().find(kRightButton, from), std::string::npos)
        << "sent on the suspend: " << listen.said().substr(from);

    from = listen.output().size();
    system.logind->prepareForSleep(false);
    EXPECT_TRUE(listen.readUntil(kRightButton, Clock::now() + 5s, from)) << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(Clock::now() + kEndDeadline), 0) << listen.said();
}

// GNOME on Wayland with a rule to follow, and a session bus that takes the connection and never
// answers: the buttons still work, and SIGTERM ends the listener at once, as it asks.
TEST_F(ListenFollows, ABusThatNeverAnswersHoldsNeitherTheButtonsNorTheEnd) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    set("28"); // Mute
    RunningZantorctl rule({"--home", home.path(), "auto", "add", "zantor-no-such-game", "2"});
    ASSERT_EQ(rule.exitCode(Clock::now() + kEndDeadline), 0) << rule.said();

    test::HungBus bus(home.file("hung-bus"));
    ASSERT_FALSE(bus.address().empty());
    RunningZantorctl listen(
        {"--home", home.path(), "--trace", "listen"},
        {.environment = {"XDG_CURRENT_DESKTOP=GNOME", "WAYLAND_DISPLAY=wayland-zantor-test",
                         "DBUS_SESSION_BUS_ADDRESS=" + bus.address()}});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.said();
    const std::size_t from = listen.output().size();
    clickRight();
    EXPECT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(Clock::now() + kEndDeadline), 0) << "SIGTERM was not taken:\n"
                                                               << listen.said();
    EXPECT_NE(listen.output().find("stopped"), std::string::npos) << listen.said();
}

// Two mice: listen --device follows the one it names; the other's presses are not read.
TEST_F(ListenFollows, ListenFollowsTheMouseDeviceNames) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    addBootInterface(2, 3);
    addVendorInterface(2, 4); // nodes 4 and 5
    set("28");                // Mute
    RunningZantorctl listen(
        {"--home", home.path(), "--trace", "--device", "/dev/hidraw5", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.said();
    const std::size_t from = listen.output().size();
    sendReport("/dev/hidraw3", {0x06, 0xF1, 0x01, 0, 0, 0, 0, 0}); // the first mouse's left
    sendReport("/dev/hidraw5", {0x06, 0xF2, 0x01, 0, 0, 0, 0, 0});
    sendReport("/dev/hidraw5", {0x06, 0xF2, 0x80, 0, 0, 0, 0, 0});
    ASSERT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(Clock::now() + kEndDeadline), 0) << listen.said();
    EXPECT_EQ(listen.output().find("06 F1", from), std::string::npos) << listen.said();
}

} // namespace
} // namespace zantor::hid
