/*
 * Tests the system-facing pieces: desktop pointer and wheel settings, running and launching
 * programs, a per-user lock, and a termination pipe that turns SIGTERM into a request the program
 * can take. ScopedEnv sets variables such as XDG_CURRENT_DESKTOP, PATH and XDG_RUNTIME_DIR for one
 * test and restores them at its end, so each test steers which backend or folder the code picks.
 * The termination tests fork a child and read how it ended from its wait status.
 */
#include "platform/system/desktop_settings.h"
#include "platform/system/program_launcher.h"
#include "platform/system/run_program.h"
#include "platform/system/termination_pipe.h"
#include "platform/system/user_lock.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The old value is saved before it is overwritten, so the destructor can tell an unset
    // variable from one set to an empty string.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the caller's pointer is kept, so the name must outlive this object, as a string literal
    // does.
    const char* name_;
    // Empty when the variable did not exist, which makes the destructor unset it instead of
    // restoring a value.
    std::optional<std::string> old_;
};

// Speeds 1 and 20 map to -1.0 and 1.0, and 99 is held at 1.0; the loop checks that speedOfGnome
// inverts the mapping for every speed from 1 to 20.
TEST(DesktopSettings, GnomeSpeedMapsLinearly) {
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(1), -1.0);
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(20), 1.0);
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(99), 1.0);
    for (int speed = 1; speed <= 20; ++speed)
        EXPECT_EQ(speedOfGnome(gnomeSpeedOf(speed)), speed);
}

TEST(DesktopSettings, OutsideGnomeTheValuesLiveInTheUsersFile) {
    test::TempDir dir;
    // A desktop other than GNOME makes makeDesktopSettings keep its values in the given file; it
    // starts absent, so the reads give 10 and 3.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    const std::string file = dir.file("cfg/zantor/desktop.ini");
    auto settings = makeDesktopSettings(file);
    EXPECT_EQ(settings->pointerSpeed(), 10);
    EXPECT_EQ(settings->wheelLines(), 3);
    ASSERT_TRUE(settings->setPointerSpeed(18));
    ASSERT_TRUE(settings->setWheelLines(10));
    EXPECT_EQ(test::readFile(file), "[Mouse]\nSpeed=18\nWheelLines=10\n");
    // A new instance on the same file reads 18, so the value outlives the object that wrote it.
    EXPECT_EQ(makeDesktopSettings(file)->pointerSpeed(), 18);
}

TEST(DesktopSettings, TheSimulatorOnlyPrints) {
    std::ostringstream out;
    PrintedDesktopSettings settings(out);
    ASSERT_TRUE(settings.setPointerSpeed(8));
    ASSERT_TRUE(settings.setWheelLines(3));
    EXPECT_EQ(out.str(), "desktop pointer speed would be set to 8 (of 1 to 20)\n"
                         "desktop wheel scroll lines would be set to 3\n");
}

TEST(Programs, RunAndCaptureWithoutAShell) {
    // "a b" stays one argument and "$HOME" stays unexpanded, showing no shell split or expanded
    // the arguments.
    auto out = runProgram({"printf", "%s;%s", "a b", "$HOME"});
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "a b;$HOME") << "arguments are passed as they are";
    // A nonzero exit and a program not found both give an empty result.
    EXPECT_FALSE(runProgram({"false"}));
    EXPECT_FALSE(runProgram({"no-such-program-zantor"}));
}

TEST(Programs, TheLauncherStartsTheFirstInstalledCandidate) {
    test::TempDir dir;
    const std::string marker = dir.file("started");
    const std::string script = dir.file("bin/xcalc");
    // Written whole, then renamed: the marker never exists half-written.
    test::writeFile(script, "#!/bin/sh\necho \"$0\" > '" + marker + ".part' && mv '" + marker +
                                ".part' '" + marker + "'\n");
    // The script must be executable to be found; the PATH set next puts its folder ahead of the
    // system ones.
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ScopedEnv path("PATH", dir.file("bin") + ":/usr/bin:/bin");

    // A real calculator earlier in the list of preference would be started: never do that.
    if (findOnPath(launchCandidates(LaunchTarget::Calculator)) != "xcalc")
        GTEST_SKIP() << "a real calculator is installed ahead of the stand-in";
    ASSERT_TRUE(launch(LaunchTarget::Calculator));
    // Polls up to 200 times every 10 ms, about 2 s, because launch returns without waiting for the
    // program.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // $0 is the path the script was started by, so the marker shows the script in bin is the one
    // that ran.
    EXPECT_EQ(test::readFile(marker), script + "\n");
}

TEST(Programs, NothingInstalledIsAnError) {
    test::TempDir dir;
    // A PATH holding only an empty folder leaves no candidate to find.
    ScopedEnv path("PATH", dir.path());
    const Status status = launch(LaunchTarget::Terminal);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "no terminal program is installed");
}

TEST(UserLock, OnlyOneHolderAtATime) {
    test::TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
    {
        auto first = UserLock::take("test");
        ASSERT_TRUE(first) << first.error().message;
        // first is still alive in this block, so the lock is held and the second take fails.
        auto second = UserLock::take("test");
        ASSERT_FALSE(second);
        EXPECT_NE(second.error().message.find("already"), std::string::npos);
    }
    EXPECT_TRUE(UserLock::take("test")) << "released with its holder";
}

// Another user could create the lock first in a folder anyone may write to.
TEST(UserLock, NeverInAFolderOtherUsersMayWriteTo) {
    test::TempDir shared, cache;
    // 01777 makes the folder writable by anyone, with the sticky bit; pathOf must then choose
    // cache/zantor/run instead.
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", shared.path());
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    const auto path = UserLock::pathOf("test");
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_TRUE(path->starts_with(cache.path() + "/zantor/run/")) << *path;
    struct stat st {};
    ASSERT_EQ(::stat((cache.path() + "/zantor/run").c_str(), &st), 0);
    // The fallback folder is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(UserLock::take("test"));
}

// A child that installs the pipe, is sent SIGTERM, then takes the request after `takeAfter`
// (or never); how it ended, seen within 10 s.
int childEndingWith(std::optional<std::chrono::milliseconds> takeAfter) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The pipe is installed before the signal is raised, so SIGTERM becomes a pending request
        // instead of ending the child at once.
        TerminationPipe pipe;
        ::kill(::getpid(), SIGTERM);
        const auto start = std::chrono::steady_clock::now();
        // With no takeAfter the loop never ends, so the child can only end by the pipe's own
        // doing.
        while (!takeAfter || std::chrono::steady_clock::now() - start < *takeAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // stuck, say in start-up
        // Exit code 3 marks a child that found no pending request.
        if (!pipe.takeRequest())
            ::_exit(3);
        // Sleeping past kGraceSeconds after taking the request shows that a taken request is not
        // cut short by the grace period.
        std::this_thread::sleep_for(std::chrono::seconds(TerminationPipe::kGraceSeconds + 1));
        ::_exit(0); // its own exit path, however long it takes
    }
    // 1000 polls at 10 ms give the 10 s limit; a death by signal is returned as 1000 plus its
    // number, apart from every exit code.
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1; // still running after 10 s
}

TEST(TerminationPipe, ARequestNobodyTakesEndsTheProgramAndATakenOneDoesNot) {
    // 128 + SIGTERM is expected as an exit code, not a death by signal, so the pipe ends an
    // untaken request by exiting with that code.
    EXPECT_EQ(childEndingWith(std::nullopt), 128 + SIGTERM) << "-1: it hung";
    // Taking the request after 100 ms, within the grace period, lets the child reach its own exit
    // with 0.
    EXPECT_EQ(childEndingWith(std::chrono::milliseconds(100)), 0);
}

} // namespace
} // namespace zantor
