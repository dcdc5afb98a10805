// `zantorctl listen` on the real hidraw backend over umockdev's fake tree follows what another
// program saves: a press after `zantorctl set` carries out the new function. Runs under
// umockdev-wrapper, whose preload the zantorctl processes inherit.
#include "platform/hid/mouse_arrival_fixture.h"
#include "platform/profile/profile_store.h"
#include "support/hung_bus.h"
#include "support/logind_stand_in.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace zantor::hid {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A zantorctl of its own, its standard output and error read together as it runs.
class Zantorctl {
public:
    explicit Zantorctl(std::vector<std::string> args) {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(output[1], STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(ZANTORCTL_BINARY)};
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(ZANTORCTL_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        output_ = output[0];
    }
    ~Zantorctl() {
        if (child_ > 0 && !ended_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
    }
    // Reads until `marker` has appeared after `from`, or the deadline passed.
    bool readUntil(const std::string& marker, Clock::time_point deadline, std::size_t from = 0) {
        while (text_.find(marker, from) == std::string::npos) {
            pollfd fd{output_, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0)
                return false;
            char buffer[512];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            text_.append(buffer, std::size_t(n));
        }
        return true;
    }
    // The exit status once it ended, reading the rest of its output.
    int wait() {
        while (readUntil("\x01never", Clock::now() + 20s)) {
        }
        int status = 0;
        ::waitpid(child_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void terminate() { ::kill(child_, SIGTERM); }
    const std::string& text() const { return text_; }

private:
    pid_t child_ = -1;
    int output_ = -1;
    bool ended_ = false;
    std::string text_;
};

class ListenFollows : public test::MouseArrivalTest {
protected:
    void TearDown() override {
        ::unsetenv("WAYLAND_DISPLAY");
        MouseArrivalTest::TearDown();
    }
    // The right button (device button 2) pressed and released on the vendor node.
    void clickRight() {
        sendReport("/dev/hidraw3", {0x06, 0xF2, 0x01, 0, 0, 0, 0, 0});
        sendReport("/dev/hidraw3", {0x06, 0xF2, 0x80, 0, 0, 0, 0, 0});
    }
    // zantorctl set on the home, a function by its code (this home has no skin to name it);
    // the mouse of this tree takes no feature report, so only the save is looked at.
    void set(const std::string& function) {
        Zantorctl set({"--home", home.path(), "set", "button", "right", function});
        set.wait();
        const std::string saved =
            profiles_.read(home.file("skins/config/config.ini"), "Config1", "K1", 8);
        ASSERT_EQ(saved, function) << set.text();
    }

    profile::ProfileStore profiles_;
};

TEST_F(ListenFollows, APressAfterSetCarriesOutTheNewFunction) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    set("28"); // Mute
    Zantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.text();

    constexpr const char* kMute = "> 07 17 00 E2";
    constexpr const char* kVolumeUp = "> 07 17 00 E9";
    std::size_t from = listen.text().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil(kMute, Clock::now() + 5s, from)) << listen.text();

    set("24"); // Volume Up
    // Each press until the listener has followed the save: the first presses may still find the
    // old function; one within a few seconds carries out the new one.
    const auto deadline = Clock::now() + 5s;
    bool followed = false;
    while (!followed && Clock::now() < deadline) {
        from = listen.text().size();
        clickRight();
        followed = listen.readUntil(kVolumeUp, Clock::now() + 200ms, from);
    }
    EXPECT_TRUE(followed) << listen.text();
    listen.terminate();
    EXPECT_EQ(listen.wait(), 0) << listen.text();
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
        Zantorctl macro({"--home", home.path(), "macro", "new", "Key", key + ":down", key + ":up"});
        ASSERT_EQ(macro.wait(), 0) << macro.text();
    }
    set("41"); // user macro 1
    Zantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.text();

    // The key report of A (usage 04), then of B (05).
    constexpr const char* kKeyA = "> 07 15 04 00";
    constexpr const char* kKeyB = "> 07 15 05 00";
    std::size_t from = listen.text().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil(kKeyA, Clock::now() + 5s, from)) << listen.text();

    ASSERT_TRUE(profiles_.write(config, "Init", "VER_SEL", "0"));
    const auto deadline = Clock::now() + 5s;
    bool followed = false;
    while (!followed && Clock::now() < deadline) {
        from = listen.text().size();
        clickRight();
        followed = listen.readUntil(kKeyB, Clock::now() + 300ms, from);
    }
    EXPECT_TRUE(followed) << listen.text();
    listen.terminate();
    EXPECT_EQ(listen.wait(), 0) << listen.text();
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
    Zantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.text();

    // The right button's report (device button 2), one of those a push sends; the fire
    // interval's is a push's last.
    constexpr const char* kRightButton = "> 07 10 02 ";
    constexpr const char* kFire = "> 07 12 ";
    ASSERT_TRUE(listen.readUntil(kFire, Clock::now() + 10s)) << "no push at the start";
    system.logind->prepareForSleep(true);
    // Known taken once a press after it is carried out: the loop takes its fds in order.
    std::size_t from = listen.text().size();
    clickRight();
    ASSERT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.text();
    EXPECT_EQ(listen.text().find(kRightButton, from), std::string::npos)
        << "sent on the suspend: " << listen.text().substr(from);

    from = listen.text().size();
    system.logind->prepareForSleep(false);
    EXPECT_TRUE(listen.readUntil(kRightButton, Clock::now() + 5s, from)) << listen.text();
    listen.terminate();
    EXPECT_EQ(listen.wait(), 0) << listen.text();
}

// GNOME on Wayland with a rule to follow, and a session bus that takes the connection and never
// answers: the buttons still work, and SIGTERM ends the listener at once, as it asks.
TEST_F(ListenFollows, ABusThatNeverAnswersHoldsNeitherTheButtonsNorTheEnd) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    set("28"); // Mute
    Zantorctl rule({"--home", home.path(), "auto", "add", "zantor-no-such-game", "2"});
    ASSERT_EQ(rule.wait(), 0) << rule.text();

    test::HungBus bus(home.file("hung-bus"));
    ASSERT_FALSE(bus.address().empty());
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-zantor-test", 1);
    Zantorctl listen({"--home", home.path(), "--trace", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.text();
    const std::size_t from = listen.text().size();
    clickRight();
    EXPECT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.text();
    listen.terminate();
    EXPECT_EQ(listen.wait(), 0) << "SIGTERM was not taken:\n" << listen.text();
    EXPECT_NE(listen.text().find("stopped"), std::string::npos) << listen.text();
}

// Two mice: listen --device follows the one it names; the other's presses are not read.
TEST_F(ListenFollows, ListenFollowsTheMouseDeviceNames) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    addBootInterface(2, 3);
    addVendorInterface(2, 4); // nodes 4 and 5
    set("28");                // Mute
    Zantorctl listen({"--home", home.path(), "--trace", "--device", "/dev/hidraw5", "listen"});
    ASSERT_TRUE(listen.readUntil("listening to the mouse", Clock::now() + 10s)) << listen.text();
    const std::size_t from = listen.text().size();
    sendReport("/dev/hidraw3", {0x06, 0xF1, 0x01, 0, 0, 0, 0, 0}); // the first mouse's left
    sendReport("/dev/hidraw5", {0x06, 0xF2, 0x01, 0, 0, 0, 0, 0});
    sendReport("/dev/hidraw5", {0x06, 0xF2, 0x80, 0, 0, 0, 0, 0});
    ASSERT_TRUE(listen.readUntil("> 07 17 00 E2", Clock::now() + 5s, from)) << listen.text();
    listen.terminate();
    EXPECT_EQ(listen.wait(), 0) << listen.text();
    EXPECT_EQ(listen.text().find("06 F1", from), std::string::npos) << listen.text();
}

} // namespace
} // namespace zantor::hid
