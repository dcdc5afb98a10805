// zantorctl killed (SIGKILL) at random moments while it saves: import, export, apply and reset.
// After every kill and the next start (which carries through a commit the kill cut short), the
// files of the home and the export target must together be as before the command or as after
// it: each command's change is one commit, whole or absent, never torn or half made.
//
// The states a run passes through are found first, with strace: the run is killed just before
// its k-th rename, for k = 1, 2, … until it finishes. Skipped where strace cannot trace.
// ZANTOR_CRASH_ROUNDS sets the number of random kills (default 240; the long run by hand uses
// 1000 or more) and the test prints what the kills hit.
#include "platform/profile/profile_store.h"
#include "platform/profile/save_history.h"
#include "support/running_zantorctl.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace zantor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test::RunningZantorctl;

// Long enough for any run that does not hang, a slowed one included.
constexpr auto kRunDeadline = std::chrono::seconds(60);

// zantorctl ARGS, under `strace -f` with the options `strace` when given; its output discarded.
RunningZantorctl startRun(std::vector<std::string> args, std::vector<std::string> strace = {}) {
    if (!strace.empty())
        strace.insert(strace.begin(), {"strace", "-f", "-o", "/dev/null"});
    return RunningZantorctl(std::move(args), {.output = RunningZantorctl::Output::Discarded,
                                              .under = std::move(strace)});
}

// The wait status of a run once it ended.
int waitFor(RunningZantorctl& run) {
    const auto status = run.waitForEnd(Clock::now() + kRunDeadline);
    EXPECT_TRUE(status) << run.said();
    return status.value_or(-1);
}

int runToEnd(std::vector<std::string> args, std::vector<std::string> strace = {}) {
    auto run = startRun(std::move(args), std::move(strace));
    return waitFor(run);
}

bool straceWorks() {
    return startRun({"--version"}, {"-e", "trace=rename"}).exitCode(Clock::now() + kRunDeadline) ==
           0;
}

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        // A sanitizer build's leak check cannot run under ptrace, nor in a killed process.
        if (const char* old = std::getenv("ASAN_OPTIONS"))
            oldAsanOptions = old;
        ::setenv("ASAN_OPTIONS",
                 (oldAsanOptions ? *oldAsanOptions + ":" : std::string())
                     .append("detect_leaks=0")
                     .c_str(),
                 1);
        if (!straceWorks())
            GTEST_SKIP() << "strace is missing or cannot trace here";
        ASSERT_TRUE(tools::writeShippedData(pristine.path()));
        // Values as a hand-edited file may hold them ("0101", "06"): every save rewrites them
        // ("101", "6"), and a reset changes all five configurations, so each save is a state.
        profile::ProfileStore store;
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(store.write(pristine.file("skins/config/config.ini"),
                                    "Config" + std::to_string(n), "FIRE_TIME",
                                    "0" + std::to_string(100 + n)));
        ASSERT_TRUE(store.write(pristine.file("Macro_EN.dat"), "Macros", "macroNum", "06"));
        // An exchange file to import, and an export target with a section of its own.
        test::writeFile(pristine.file("B.ini"),
                        "[Config7]\nK0=1\nK1=3\nK2=2\nFIRE_TIME=99\nDPI_LEVEL=2\nmacroNum=0\n");
        test::writeFile(pristine.file("target.ini"), "[Mine]\nkeep=1\n");
        for (const char* name : {"skins/config/config.ini", "Macro_EN.dat", "Macro_CN.dat",
                                 "constMacro.dat", "B.ini", "target.ini"})
            files[name] = test::readFile(pristine.file(name));
        ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        if (oldAsanOptions)
            ::setenv("ASAN_OPTIONS", oldAsanOptions->c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }

    using State = std::map<std::string, std::string>; // file → bytes

    // The home as shipped; the files a round reads and writes.
    void restore() {
        fs::remove_all(home.path() + "/skins/config");
        fs::remove_all(home.path() + "/history");
        for (const auto& entry : fs::directory_iterator(home.path()))
            if (entry.path().filename().string().starts_with("."))
                fs::remove(entry.path()); // temporaries and locks of killed runs
        fs::create_directories(home.path() + "/skins/config");
        for (const auto& [name, bytes] : files)
            test::writeFile(home.file(name), bytes);
    }
    State state() const {
        State s;
        for (const auto& [name, bytes] : files)
            s[name] = test::readFile(home.file(name));
        return s;
    }

    std::vector<std::string> command(const std::string& name) const {
        std::vector<std::string> args{"--home", home.path()};
        if (name == "import")
            args.insert(args.end(), {"import", home.file("B.ini"), "2"});
        else if (name == "export")
            args.insert(args.end(), {"export", home.file("target.ini"), "3"});
        else
            args.insert(args.end(), {"--simulate", name, name == "apply" ? "4" : ""});
        if (args.back().empty())
            args.pop_back();
        return args;
    }

    // Every state an uninterrupted run passes through, in order, and how long the run takes.
    std::vector<State> statesOf(const std::string& name, Clock::duration& runTime) {
        std::vector<State> states;
        for (int k = 1;; ++k) {
            restore();
            if (k == 1)
                states.push_back(state());
            const int status =
                runToEnd(command(name), {"-e", "trace=rename", "-e",
                                         "inject=rename:signal=SIGKILL:when=" + std::to_string(k)});
            startAgain();
            if (states.back() != state())
                states.push_back(state());
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                break; // no k-th rename: the run finished
            EXPECT_LT(k, 50) << name << " never finished";
            if (k >= 50)
                break;
        }
        restore();
        const auto start = Clock::now();
        EXPECT_EQ(runToEnd(command(name)), 0) << name;
        runTime = Clock::now() - start;
        EXPECT_EQ(state(), states.back()) << name << ": the traced and the plain run differ";
        return states;
    }

    // The next start of a program on the home: it finishes what a killed commit left.
    void startAgain() const { EXPECT_EQ(runToEnd({"--home", home.path(), "history"}), 0); }

    test::TempDir pristine, home;
    std::map<std::string, std::string> files;
    std::optional<std::string> oldAsanOptions;
};

TEST_F(SaveCrash, AKilledSaveLeavesTheFilesAsBeforeOrAfterASave) {
    const char* env = std::getenv("ZANTOR_CRASH_ROUNDS");
    const int rounds = env ? std::atoi(env) : 240;
    const std::vector<std::string> names{"import", "export", "apply", "reset"};
    std::map<std::string, std::vector<State>> states;
    std::map<std::string, Clock::duration> runTimes;
    for (const auto& name : names) {
        states[name] = statesOf(name, runTimes[name]);
        EXPECT_EQ(states[name].size(), 2u) << name << ": not one commit (or none)";
    }

    std::mt19937 random(20261213);
    struct Tally {
        int before = 0, between = 0, after = 0;
    };
    std::map<std::string, Tally> tally;
    for (int round = 0; round < rounds; ++round) {
        const std::string& name = names[std::size_t(round) % names.size()];
        restore();
        // Anywhere from the start to a little past the end of an uninterrupted run.
        const auto span =
            std::chrono::duration_cast<std::chrono::microseconds>(runTimes[name] * 6 / 5);
        std::uniform_int_distribution<long> delay(0, span.count());
        auto run = startRun(command(name));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        run.kill();
        startAgain();

        const State now = state();
        const auto& passed = states[name];
        const auto found = std::find(passed.begin(), passed.end(), now);
        ASSERT_NE(found, passed.end())
            << name << ", round " << round << ": the files are in no state a run passes through";
        Tally& t = tally[name];
        if (found == passed.begin())
            ++t.before;
        else if (found + 1 == passed.end())
            ++t.after;
        else
            ++t.between;
    }
    for (const auto& name : names)
        std::printf("%-6s %zu states, run %.1f ms; kills leaving: before %d, between saves %d, "
                    "after %d\n",
                    name.c_str(), states[name].size(),
                    std::chrono::duration<double, std::milli>(runTimes[name]).count(),
                    tally[name].before, tally[name].between, tally[name].after);
}

// With a full history every save also prunes. A kill at any moment, at the rename that keeps a
// version, or at a prune's removal leaves every listed version whole: each is a config.ini that
// existed, and zantorctl history still lists them.
TEST_F(SaveCrash, AKilledSaveOrPruneLeavesTheHistoryReadable) {
    const std::string config = home.file("skins/config/config.ini");
    restore();
    std::set<std::string> versions{test::readFile(config)};
    const auto set = [&](int interval) {
        return std::vector<std::string>{"--home", home.path(), "set", "fire-interval",
                                        std::to_string(interval)};
    };
    for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(runToEnd(set(20 + i)), 0);
        versions.insert(test::readFile(config));
    }
    test::TempDir full;
    fs::copy(home.path(), full.path(), fs::copy_options::recursive);
    const auto back = [&] {
        for (const auto& entry : fs::directory_iterator(home.path()))
            fs::remove_all(entry.path());
        fs::copy(full.path(), home.path(), fs::copy_options::recursive);
    };
    const auto start = Clock::now();
    ASSERT_EQ(runToEnd(set(99)), 0);
    const auto runTime = Clock::now() - start;
    versions.insert(test::readFile(config));

    const auto check = [&](const std::string& how) {
        profile::SaveHistory history(home.path(), {config});
        const auto kept = history.list();
        ASSERT_TRUE(kept) << how << ": " << kept.error().message;
        EXPECT_GE(kept->size(), profile::SaveHistory::kKept) << how;
        EXPECT_LE(kept->size(), profile::SaveHistory::kKept + 1) << how;
        for (std::size_t i = 0; i < kept->size(); ++i) {
            const auto whole = history.read((*kept)[i].number);
            ASSERT_TRUE(whole) << how << ": " << whole.error().message;
            EXPECT_TRUE(versions.contains(whole->files.at(0).text)) << how << ": a torn version";
            if (i > 0) {
                EXPECT_LT((*kept)[i].number, (*kept)[i - 1].number) << how;
            }
        }
        EXPECT_TRUE(versions.contains(test::readFile(config))) << how;
        EXPECT_EQ(runToEnd({"--home", home.path(), "history"}), 0) << how;
    };

    for (const std::string syscall : {"rename", "unlinkat"}) {
        for (int k = 1; k <= 2; ++k) {
            back();
            runToEnd(set(99), {"-e", "trace=" + syscall, "-e",
                               "inject=" + syscall + ":signal=SIGKILL:when=" + std::to_string(k)});
            check("killed at " + syscall + " " + std::to_string(k));
        }
    }
    const char* env = std::getenv("ZANTOR_CRASH_ROUNDS");
    const int rounds = (env ? std::atoi(env) : 240) / 4;
    std::mt19937 random(20260501);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(runTime * 6 / 5);
    std::uniform_int_distribution<long> delay(0, span.count());
    for (int round = 0; round < rounds; ++round) {
        back();
        auto run = startRun(set(99));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        run.kill();
        check("round " + std::to_string(round));
        if (HasFailure())
            break;
    }
}

// A reader never sees half a commit. `macro new` replaces the library and config.ini in one
// commit; its renames are the intent record's, the kept version's, the library's and then
// config.ini's. Slowed at the last (strace delays it), a reader that starts once the library is
// replaced waits and gets both files as after the command; killed there, the reader carries the
// commit through itself and gets the same.
TEST_F(SaveCrash, AReaderGetsEveryFileOfACommitOrNone) {
    const std::string config = home.file("skins/config/config.ini");
    const std::string library = home.file("Macro_EN.dat");
    const std::vector<std::string> macroNew{"--home", home.path(), "macro", "new",
                                            "Fresh",  "A:down",    "A:up"};
    restore();
    const std::string configBefore = test::readFile(config);
    const std::string libraryBefore = test::readFile(library);
    ASSERT_EQ(runToEnd(macroNew), 0);
    const std::string configAfter = test::readFile(config);
    const std::string libraryAfter = test::readFile(library);
    ASSERT_NE(configAfter, configBefore);
    ASSERT_NE(libraryAfter, libraryBefore);

    for (const std::string how : {"delay_enter=1000000", "signal=SIGKILL"}) {
        SCOPED_TRACE(how);
        restore();
        auto writer =
            startRun(macroNew, {"-e", "trace=rename", "-e", "inject=rename:" + how + ":when=4"});
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (test::readFile(library) == libraryBefore && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_NE(test::readFile(library), libraryBefore) << "the library was never replaced";

        profile::ProfileStore reader;
        reader.setHome(home.path());
        std::string configRead, libraryRead;
        {
            const auto settled = reader.settledRead();
            configRead = test::readFile(config);
            libraryRead = test::readFile(library);
        }
        // Compared whole, not printed: the files are large.
        EXPECT_TRUE(libraryRead == libraryAfter) << "the library as before the commit";
        EXPECT_TRUE(configRead == configAfter) << "half a commit was read";
        waitFor(writer);
        EXPECT_FALSE(fs::exists(home.file(".zantor.commit")));
    }
}

} // namespace
} // namespace zantor
