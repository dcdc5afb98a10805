#include "platform/process/program_launcher.h"
#include "platform/process/run_program.h"
#include "platform/process/termination_pipe.h"

#include "support/fake_programs.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zantor {
namespace {

using test::FakePrograms;
using test::ScopedEnv;

TEST(Programs, RunAndCaptureWithoutAShell) {
    auto out = runProgram({"printf", "%s;%s", "a b", "$HOME"});
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "a b;$HOME") << "arguments are passed as they are";
    EXPECT_FALSE(runProgram({"no-such-program-zantor"}));

    // More than a pipe holds, and the end after a pause.
    const auto big =
        runProgram({"sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x; sleep 0.2; echo y"});
    ASSERT_TRUE(big) << big.error().message;
    EXPECT_EQ(*big, std::string(300000, 'x') + "y\n");

    const auto failed = runProgram({"sh", "-c", "echo partial; exit 3"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "sh failed with exit status 3");
    const auto killed = runProgram({"sh", "-c", "kill -TERM $$"});
    ASSERT_FALSE(killed);
    EXPECT_EQ(killed.error().message, "sh was ended by signal " + std::to_string(SIGTERM));
    const auto flood =
        runProgram({"head", "-c", std::to_string(kProgramOutputLimit + 1), "/dev/zero"});
    ASSERT_FALSE(flood);
    EXPECT_EQ(flood.error().message, "head wrote more than 4 MB");
}

// Whether a process is there and not a zombie.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.compare(close + 2, 1, "Z") != 0;
}

// A helper that never answers is killed with what it started, reaped, and told as such, however
// it hangs: still running, or gone with a child of its own holding its stdout open, or running
// with its stdout closed.
TEST(Programs, AProgramThatDoesNotAnswerIsKilledWithItsGroupAtTheDeadline) {
    test::TempDir dir;
    const std::string pids = dir.file("pids");
    const std::string record = "echo $$ > '" + pids + "'; ";
    const std::string hangs[] = {
        record + "echo started; exec sleep 1000",
        record + "sleep 1000 & echo $! >> '" + pids + "'; exit 0",
        record + "exec >&-; sleep 1000 & echo $! >> '" + pids + "'; wait",
    };
    for (const std::string& hang : hangs) {
        SCOPED_TRACE(hang);
        const auto start = std::chrono::steady_clock::now();
        const auto out = runProgram({"sh", "-c", hang});
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error().code, ETIMEDOUT);
        EXPECT_EQ(out.error().message, "sh did not answer within 2 s");
        EXPECT_GE(took, kProgramDeadline);
        EXPECT_LT(took, kProgramDeadline + std::chrono::seconds(8)) << "the wait has no deadline";

        std::istringstream started(test::readFile(pids));
        pid_t child = 0, grandchild = 0;
        ASSERT_TRUE(started >> child);
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << "reaped, no zombie left";
        if (started >> grandchild) {
            for (int i = 0; i < 500 && running(grandchild); ++i) // the kill is on its way
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_FALSE(running(grandchild)) << "the program's group is killed";
        }
    }
}

// Within a round (one push) a helper that did not answer is not started again, whatever it is
// asked, and a round made inside it keeps to it; the next round asks it again. A helper that
// answered with a failure is asked every time.
TEST(Programs, AHelperThatDidNotAnswerIsNotAskedAgainInItsRound) {
    FakePrograms programs;
    programs.add("hung", "exec sleep 1000");
    programs.add("failing", "exit 3");
    for (int push = 0; push < 2; ++push) {
        SCOPED_TRACE(push);
        const HelperRound round;
        {
            const HelperRound inner;
            const auto speed = runProgram({"hung", "speed"});
            ASSERT_FALSE(speed);
            EXPECT_EQ(speed.error().message, "hung did not answer within 2 s");
        }
        const auto lines = runProgram({"hung", "lines"});
        ASSERT_FALSE(lines);
        EXPECT_EQ(lines.error().code, ETIMEDOUT);
        EXPECT_EQ(lines.error().message,
                  "hung did not answer within 2 s, so it was not asked again");
        for (const char* key : {"speed", "lines"}) {
            const auto failed = runProgram({"failing", key});
            ASSERT_FALSE(failed);
            EXPECT_EQ(failed.error().message, "failing failed with exit status 3");
        }
    }
    EXPECT_EQ(programs.calls(), "hung speed\nfailing speed\nfailing lines\n"
                                "hung speed\nfailing speed\nfailing lines\n");
}

TEST(Programs, TheLauncherStartsTheFirstInstalledCandidate) {
    test::TempDir dir;
    const std::string marker = dir.file("started");
    const std::string script = dir.file("bin/xcalc");
    // Written whole, then renamed: the marker never exists half-written.
    test::writeFile(script, "#!/bin/sh\necho \"$0\" > '" + marker + ".part' && mv '" + marker +
                                ".part' '" + marker + "'\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ScopedEnv path("PATH", dir.file("bin") + ":/usr/bin:/bin");

    // A real calculator earlier in the list of preference would be started: never do that.
    if (findOnPath(launchCandidates(LaunchTarget::Calculator)) != script)
        GTEST_SKIP() << "a real calculator is installed ahead of the stand-in";
    ASSERT_TRUE(launch(LaunchTarget::Calculator));
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::readFile(marker), script + "\n");
}

// Waits (bounded) for a file a started program writes whole.
std::string waitForFile(const std::string& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file) ? test::readFile(file) : "(never written)";
}

// A stand-in program that writes its own path, then its blocked and ignored signals, nice
// value and scheduling policy as they were when it started (read with shell builtins only: a
// shell that runs a command blocks signals around it).
std::string writeReporter(const std::string& script, const std::string& marker) {
    test::writeFile(script, "#!/bin/sh\n"
                            "while read -r key value rest; do case $key in SigBlk:|SigIgn:) "
                            "out=\"$out$key $value\n\";; esac; done < /proc/self/status\n"
                            "read -r stat < /proc/self/stat\n"
                            "set -- $stat; shift 18\n"
                            "printf '%s\\n%bnice %s\\npolicy %s\\n' \"$0\" \"$out\" \"$1\" "
                            "\"${23}\" > '" +
                                marker + ".part'\n/bin/mv '" + marker + ".part' '" + marker +
                                "'\n");
    EXPECT_EQ(::chmod(script.c_str(), 0755), 0);
    return script;
}

// The value of "key value" in a reporter's output.
std::uint64_t reported(const std::string& report, const std::string& key) {
    const auto at = report.find("\n" + key + " ");
    return at == std::string::npos ? ~std::uint64_t(0)
                                   : std::stoull(report.substr(at + key.size() + 2), nullptr,
                                                 key.ends_with(':') ? 16 : 10);
}

TEST(Programs, OnlyAbsoluteDirectoriesOfPathAreSearched) {
    test::TempDir dir;
    const std::string marker = dir.file("started");
    const std::string found = writeReporter(dir.file("bin/zantor-stand-in"), marker);
    writeReporter(dir.file("zantor-stand-in"), marker); // in the current folder
    writeReporter(dir.file("rel/zantor-stand-in"), marker);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        ScopedEnv path("PATH", ":rel:.:" + dir.file("bin"));
        EXPECT_EQ(findOnPath({"zantor-stand-in"}), found);
        ASSERT_TRUE(startProgram({"zantor-stand-in"}));
    }
    std::filesystem::current_path(cwd);
    const std::string report = waitForFile(marker);
    EXPECT_EQ(report.substr(0, report.find('\n')), found);

    ScopedEnv onlyRelative("PATH", ":rel:.");
    EXPECT_EQ(findOnPath({"zantor-stand-in"}), "");
    const Status none = startProgram({"zantor-stand-in"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "cannot start zantor-stand-in: not found on PATH");
}

TEST(Programs, AStartedProgramGetsNoBlockedSignalsDefaultActionsAndTheProcessPriority) {
    test::TempDir dir;
    const std::string marker = dir.file("started");
    const std::string program = writeReporter(dir.file("bin/zantor-stand-in"), marker);
    const int processNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));

    // Started from a thread like the listener's: Ctrl+C and SIGTERM blocked, SIGINT ignored,
    // the thread's priority raised (or, without the privilege, lowered); and like the executor's,
    // real-time where allowed, without the reset on fork that the executor asks for.
    std::string report;
    bool realtime = false;
    std::thread([&] {
        sched_param param{};
        param.sched_priority = 5;
        realtime = ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param) == 0;
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGINT);
        sigaddset(&blocked, SIGTERM);
        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
        const auto tid = static_cast<id_t>(::gettid());
        if (::setpriority(PRIO_PROCESS, tid, processNice - 10) != 0) {
            ASSERT_EQ(::setpriority(PRIO_PROCESS, tid, processNice + 5), 0);
        }
        struct sigaction ignore {
        }, old{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGQUIT, &ignore, &old);
        const Status started = startProgram({program});
        ::sigaction(SIGQUIT, &old, nullptr);
        ASSERT_TRUE(started);
        report = waitForFile(marker);
    }).join();

    ASSERT_EQ(report.substr(0, report.find('\n')), program) << report;
    EXPECT_EQ(reported(report, "SigBlk:"), 0u) << report;
    // The C library itself ignores two of its own real-time signals in every child.
    constexpr std::uint64_t kStandardSignals = (std::uint64_t(1) << 31) - 1;
    EXPECT_EQ(reported(report, "SigIgn:") & kStandardSignals, 0u) << report;
    if (realtime) {
        EXPECT_EQ(reported(report, "policy"), std::uint64_t(SCHED_OTHER)) << report;
    }
    const auto nice = static_cast<int>(reported(report, "nice"));
    if (::getuid() != 0 && nice == processNice + 5)
        GTEST_SKIP() << "without the privilege a thread cannot go back to the process's priority";
    EXPECT_EQ(nice, processNice) << report;
}

TEST(Programs, NothingInstalledIsAnError) {
    test::TempDir dir;
    ScopedEnv path("PATH", dir.path());
    const Status status = launch(LaunchTarget::Terminal);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "no terminal program is installed");
}

// A child that installs the pipe, is sent SIGTERM, then takes the request after `takeAfter`
// (or never); how it ended, seen within 10 s.
int childEndingWith(std::optional<std::chrono::milliseconds> takeAfter) {
    const pid_t child = ::fork();
    if (child == 0) {
        TerminationPipe pipe;
        ::kill(::getpid(), SIGTERM);
        const auto start = std::chrono::steady_clock::now();
        while (!takeAfter || std::chrono::steady_clock::now() - start < *takeAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // stuck, say in start-up
        if (!pipe.takeRequest())
            ::_exit(3);
        std::this_thread::sleep_for(std::chrono::seconds(TerminationPipe::kGraceSeconds + 1));
        ::_exit(0); // its own exit path, however long it takes
    }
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
    EXPECT_EQ(childEndingWith(std::nullopt), 128 + SIGTERM) << "-1: it hung";
    EXPECT_EQ(childEndingWith(std::chrono::milliseconds(100)), 0);
}

} // namespace
} // namespace zantor
