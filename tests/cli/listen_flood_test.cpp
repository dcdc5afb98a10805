// zantorctl listen on GNOME (Wayland) with a rule to follow: its focus service on a bus of the
// test's own, flooded with calls from a program that is not GNOME Shell. SIGTERM still ends it
// through its own exit path, not through the fallback that kills a process whose loop is held.
#include "cli_test_home.h"

#include "support/fake_programs.h"
#include "support/focus_flooder.h"
#include "support/private_bus.h"
#include "support/running_zantorctl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <utility>

extern char** environ;

namespace zantor::cli {
namespace {

using zantor::test::ScopedEnv;

// What one program of the user's sends: measured to hold the old loop for seconds.
constexpr int kFloodCalls = 40'000;
// Only a hang reaches these.
constexpr auto kServiceDeadline = std::chrono::seconds(20);
constexpr int kExitDeadlineMs = 20'000;

class ListenFlood : public test::CliHome {
protected:
    void SetUp() override {
        CliHome::SetUp();
        if (bus_.address().empty())
            GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    }

    zantor::test::PrivateBus bus_;
    ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "GNOME"};
    ScopedEnv wayland_{"WAYLAND_DISPLAY", "wayland-zantor-test"};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", home.path()};
    ScopedEnv config_{"XDG_CONFIG_HOME", home.file("config")};
};

TEST_F(ListenFlood, SigtermEndsListenDuringAFloodOfFocusCalls) {
    ASSERT_EQ(run({"auto", "add", "zantor-no-such-game", "2"}), kExitOk) << err.str();
    zantor::test::FocusFlooder flooder(bus_.address());
    ASSERT_TRUE(flooder.connected());
    const std::string output = home.file("listen.log");
    zantor::test::RunningZantorctl listen({"--home", home.path(), "--simulate", "listen"}, output);
    ASSERT_GT(listen.pid(), 0);
    ASSERT_TRUE(flooder.serviceOwned(kServiceDeadline)) << zantor::test::readFile(output);

    ASSERT_TRUE(flooder.flood(kFloodCalls));
    ::kill(listen.pid(), SIGTERM);
    const auto status = listen.waitForEnd(kExitDeadlineMs);
    ASSERT_TRUE(status) << "listen hung:\n" << zantor::test::readFile(output);
    // 128 + SIGTERM would be the fallback's: the loop never took the request.
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), kExitOk) << zantor::test::readFile(output);
    EXPECT_NE(zantor::test::readFile(output).find("stopped\n"), std::string::npos)
        << zantor::test::readFile(output);
}

} // namespace
} // namespace zantor::cli
