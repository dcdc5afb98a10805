// zantorctl, as a process of its own, beside a desktop helper that never answers.
#include "cli_test_home.h"

#include "support/fake_programs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zantor::cli {
namespace {

using zantor::test::FakePrograms;
using zantor::test::readFile;
using zantor::test::ScopedEnv;

// Long enough for any run that does not hang, so that a hang fails the test instead of
// holding it.
constexpr int kOuterDeadlineMs = 20'000;

struct Finished {
    bool ended = false;
    int status = 0;
    std::string err;
};

class HungHelperTest : public test::CliHome {
protected:
    // zantorctl ARGS on the home, in the environment of this test; what it ended with.
    Finished zantorctl(const std::vector<std::string>& args) {
        std::vector<std::string> words{std::string(ZANTOR_BINARY_DIR) + "/zantorctl", "--home",
                                       home.path()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string errFile = home.file("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // In a group of its own: a hang is ended with every helper it started.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        pid_t pid = 0;
        const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        Finished finished;
        if (error != 0) {
            ADD_FAILURE() << "cannot start zantorctl: " << std::strerror(error);
            return finished;
        }
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        pollfd watched{exited, POLLIN, 0};
        finished.ended = exited >= 0 && ::poll(&watched, 1, kOuterDeadlineMs) == 1;
        if (!finished.ended)
            ::kill(-pid, SIGKILL);
        ::waitpid(pid, &finished.status, 0);
        if (exited >= 0)
            ::close(exited);
        finished.err = readFile(errFile);
        return finished;
    }

    FakePrograms programs;
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", home.path()};
    ScopedEnv config{"XDG_CONFIG_HOME", home.file("config")};
};

// However the helper hangs (still running, or gone with a child of its own holding its stdout),
// the push goes on after 2 s: the mouse and the files get the configuration, the wheel lines
// are set, the exit status is success and one line says what was not set.
TEST_F(HungHelperTest, AGsettingsThatNeverAnswersIsToldAndTheRestIsApplied) {
    for (const char* hang : {"exec sleep 1000", "sleep 1000 &"}) {
        SCOPED_TRACE(hang);
        programs.add("gsettings", hang);
        const Finished run = zantorctl({"--simulate", "--real-desktop", "--trace", "apply", "3"});
        ASSERT_TRUE(run.ended) << "zantorctl hung";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), kExitOk) << run.err;
        EXPECT_NE(run.err.find(
                      "\nzantorctl: pointer speed not set: gsettings did not answer within 2 s\n"),
                  std::string::npos)
            << run.err;
        int reports = 0;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            reports += line.find(" > 07 ") != std::string::npos;
        EXPECT_EQ(reports, 21) << "the mouse got the configuration";
        EXPECT_NE(configFile().find("CurConfig=3"), std::string::npos);
        EXPECT_NE(readFile(home.file("config/zantor/desktop.ini")).find("WheelLines="),
                  std::string::npos)
            << "the wheel lines are set all the same";
        EXPECT_EQ(programs.calls().find("gsettings set"), std::string::npos)
            << "a speed that cannot be read is not set";
    }
}

// KDE Plasma asks kreadconfig for both settings: hung, it is asked once in a push, and both
// settings say why they were not set.
TEST_F(HungHelperTest, AHungKdeHelperIsAskedOnceAndBothSettingsAreTold) {
    const ScopedEnv plasma{"XDG_CURRENT_DESKTOP", "KDE"};
    const ScopedEnv x11{"WAYLAND_DISPLAY", ""};
    programs.add("kwriteconfig6");
    programs.add("kreadconfig6", "exec sleep 1000");
    const Finished run = zantorctl({"--simulate", "--real-desktop", "apply", "3"});
    ASSERT_TRUE(run.ended) << "zantorctl hung";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), kExitOk) << run.err;
    EXPECT_EQ(run.err, "zantorctl: pointer speed not set: kreadconfig6 did not answer within 2 s\n"
                       "zantorctl: wheel lines not set: kreadconfig6 did not answer within 2 s, "
                       "so it was not asked again\n");
    EXPECT_EQ(programs.calls(),
              "kreadconfig6 --file kcminputrc --group Mouse --key XLbInptPointerAcceleration\n");
    EXPECT_NE(configFile().find("CurConfig=3"), std::string::npos);
}

// Every command that pushes says it: set, on the current configuration, as apply.
TEST_F(HungHelperTest, SetSaysItToo) {
    programs.add("gsettings", "exec sleep 1000");
    const Finished run = zantorctl({"--simulate", "--real-desktop", "set", "fire-interval", "99"});
    ASSERT_TRUE(run.ended) << "zantorctl hung";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), kExitOk) << run.err;
    EXPECT_EQ(run.err, "zantorctl: pointer speed not set: gsettings did not answer within 2 s\n");
    EXPECT_NE(configFile().find("FIRE_TIME=99"), std::string::npos);
}

} // namespace
} // namespace zantor::cli
