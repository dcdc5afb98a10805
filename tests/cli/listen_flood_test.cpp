// zantorctl listen on GNOME (Wayland) with a rule to follow: its focus service on a bus of the
// test's own, flooded with calls from a program that is not GNOME Shell. SIGTERM still ends it
// through its own exit path, not through the fallback that kills a process whose loop is held.
#include "cli_test_home.h"

#include "support/fake_programs.h"
#include "support/focus_flooder.h"
#include "support/private_bus.h"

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

// zantorctl started with `args`, its output in `outFile`; killed if the test ends first.
class Running {
public:
    Running(std::vector<std::string> args, const std::string& outFile) {
        args.insert(args.begin(), std::string(ZANTOR_BINARY_DIR) + "/zantorctl");
        std::vector<char*> argv;
        for (auto& word : args)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    // The wait status once it ended within the deadline; nullopt when it did not.
    std::optional<int> waitForEnd(int deadlineMs) {
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd watched{exited, POLLIN, 0};
        const bool ended = exited >= 0 && ::poll(&watched, 1, deadlineMs) == 1;
        if (exited >= 0)
            ::close(exited);
        if (!ended)
            return std::nullopt;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return status;
    }

private:
    pid_t pid_ = -1;
};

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
    Running listen({"--home", home.path(), "--simulate", "listen"}, output);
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
