// zantorctl listen on GNOME (Wayland) with a rule to follow: its focus service on a bus of the
// test's own, flooded with calls from a program that is not GNOME Shell. SIGTERM still ends it
// through its own exit path, not through the fallback that kills a process whose loop is held.
#include "cli_test_home.h"

#include "support/fake_programs.h"
#include "support/focus_flooder.h"
#include "support/private_bus.h"
#include "support/running_zantorctl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>

namespace zantor::cli {
namespace {

using zantor::test::ScopedEnv;

// What one program of the user's sends: measured to hold the old loop for seconds.
constexpr int kFloodCalls = 40'000;
// Only a hang reaches these.
constexpr auto kServiceDeadline = std::chrono::seconds(20);
constexpr auto kExitDeadline = std::chrono::seconds(20);

class ListenFlood : public test::CliHome {
protected:
    void SetUp() override {
        CliHome::SetUp();
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    }

    zantor::test::PrivateBus bus_;
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", home.path()};
    ScopedEnv config_{"XDG_CONFIG_HOME", home.file("config")};
};

TEST_F(ListenFlood, SigtermEndsListenDuringAFloodOfFocusCalls) {
    ASSERT_EQ(run({"auto", "add", "zantor-no-such-game", "2"}), kExitOk) << err.str();
    zantor::test::FocusFlooder flooder(bus_.address());
    ASSERT_TRUE(flooder.connected());
    using zantor::test::RunningZantorctl;
    RunningZantorctl listen(
        {"--home", home.path(), "--simulate", "listen"},
        {.environment = {"XDG_CURRENT_DESKTOP=GNOME", "WAYLAND_DISPLAY=wayland-zantor-test",
                         "DBUS_SESSION_BUS_ADDRESS=" + bus_.address()}});
    ASSERT_GT(listen.pid(), 0) << listen.said();
    ASSERT_TRUE(flooder.serviceOwned(kServiceDeadline)) << listen.said();

    ASSERT_TRUE(flooder.flood(kFloodCalls));
    listen.terminate();
    const auto status = listen.waitForEnd(RunningZantorctl::Clock::now() + kExitDeadline);
    ASSERT_TRUE(status) << "listen hung:\n" << listen.said();
    // 128 + SIGTERM would be the fallback's: the loop never took the request.
    ASSERT_TRUE(WIFEXITED(*status)) << listen.said();
    EXPECT_EQ(WEXITSTATUS(*status), kExitOk) << listen.said();
    EXPECT_NE(listen.output().find("stopped\n"), std::string::npos) << listen.said();
}

} // namespace
} // namespace zantor::cli
