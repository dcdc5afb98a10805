// zantorctl commands that reach the mouse, on the simulated mouse and in a fresh home.
#include "cli_test_home.h"

#include "platform/files/user_lock.h"
#include "support/running_zantorctl.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace zantor::cli {
namespace {

// Each test points XDG_RUNTIME_DIR at its own temporary home, so the runtime files zantorctl makes
// there, such as the simulated mouse's .sock that the socket test looks for, land in a folder the
// test owns. TearDown unsets the variable instead of restoring an earlier value.
class DeviceFlowTest : public test::CliHome {
protected:
    void SetUp() override {
        CliHome::SetUp();
        ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    // Reads config.ini from disk on every call, so a comparison always sees the file as the last
    // run left it.
    std::string config() { return configFile(); }
};

TEST_F(DeviceFlowTest, ApplyPushesAndRecordsTheCurrentConfiguration) {
    ASSERT_EQ(run({"--simulate", "--trace", "apply", "3"}), kExitOk) << err.str();
    EXPECT_NE(config().find("CurConfig=3"), std::string::npos);
    EXPECT_EQ(out.str().find(" > 07 "), std::string::npos) << "the trace goes to standard error";
    // Counts trace lines that carry an outgoing report with id 07; a push of configuration 3 is
    // expected to send exactly 21 of them.
    int reports = 0;
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);)
        reports += line.find(" > 07 ") != std::string::npos;
    EXPECT_EQ(reports, 21);
    // With --simulate the desktop step only reports the speed it would set, so the test machine's
    // pointer settings stay as they are.
    EXPECT_NE(out.str().find("desktop pointer speed would be set to 10"), std::string::npos)
        << "the desktop is not touched with --simulate";
}

// Without --simulate zantorctl looks for a real mouse; the test expects none and checks that the
// failure leaves config.ini byte for byte as before.
TEST_F(DeviceFlowTest, ApplyWithoutAMouseChangesNothing) {
    const std::string before = config();
    EXPECT_EQ(run({"apply", "3"}), kExitNoMouse);
    EXPECT_NE(err.str().find("no ZANTOR mouse found"), std::string::npos);
    EXPECT_EQ(config(), before);
}

TEST_F(DeviceFlowTest, ExportAndImportMoveAConfigurationWithItsMacros) {
    const std::string file = home.file("backup.ini");
    ASSERT_EQ(run({"export", file, "2"}), kExitOk) << err.str();
    ASSERT_EQ(run({"import", file, "5"}), kExitOk) << err.str();
    ASSERT_EQ(run({"show", "5", "--json", "--raw"}), kExitOk);
    const std::string five = out.str();
    ASSERT_EQ(run({"show", "2", "--json", "--raw"}), kExitOk);
    // Only the text from the first "language" key to the end is compared, so whatever the JSON
    // puts before that key may differ between configurations 5 and 2.
    EXPECT_EQ(five.substr(five.find("\"language\"")),
              out.str().substr(out.str().find("\"language\"")));

    // A file whose only section is [Config1] is refused: import reads a [Config7] section. A
    // missing file is refused too, and neither failure touches config.ini.
    zantor::test::writeFile(home.file("plain.ini"), "[Config1]\nK0=1\n");
    const std::string before = config();
    EXPECT_EQ(run({"import", home.file("plain.ini"), "5"}), kExitError);
    EXPECT_NE(err.str().find("no [Config7] section"), std::string::npos);
    EXPECT_EQ(run({"import", home.file("missing.ini")}), kExitError);
    EXPECT_EQ(config(), before);
}

// The lock of a save to a folder the user chose is kept in the private runtime folder.
TEST_F(DeviceFlowTest, AnExportLeavesOnlyTheFileInTheChosenFolder) {
    // A folder outside the home; after both exports it must hold exactly the two files, with no
    // lock or other file left beside them.
    zantor::test::TempDir chosen;
    ASSERT_EQ(run({"export", chosen.file("mine.ini"), "2"}), kExitOk) << err.str();
    ASSERT_EQ(run({"macro", "export", chosen.file("mine.dat")}), kExitOk) << err.str();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(chosen.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mine.dat", "mine.ini"}));
}

// Whatever the shipped configurations and the editors hold exports and imports again.
TEST_F(DeviceFlowTest, EveryExportedConfigurationImports) {
    const std::string file = home.file("backup.ini");
    // Puts values that differ from the shipped ones into configuration 3, then exports and imports
    // each of configurations 1 to 5 through the same file, which every export overwrites.
    ASSERT_EQ(run({"set", "--config", "3", "fire-interval", "300", "polling-rate", "1000",
                   "lighting-speed", "6", "pointer-speed", "10", "scroll-lines", "1", "dpi-colour",
                   "6", "#FFFFFF", "button", "K5", "54"}),
              kExitOk)
        << err.str();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(run({"export", file, std::to_string(n)}), kExitOk) << err.str();
        EXPECT_EQ(run({"import", file, std::to_string(n)}), kExitOk) << err.str();
    }
    // K1=9999 is outside 0 to 54, so the whole import is refused, including the valid K0=1, and
    // config.ini stays unchanged.
    zantor::test::writeFile(file, "[Config7]\nK0=1\nK1=9999\n");
    const std::string before = config();
    EXPECT_EQ(run({"import", file, "2"}), kExitError);
    EXPECT_NE(err.str().find("K1=9999 is outside 0 to 54 (nothing imported)"), std::string::npos)
        << err.str();
    EXPECT_EQ(config(), before);
}

TEST_F(DeviceFlowTest, ResetRebuildsTheFilesAndSaysWhenTheMouseWasNotUpdated) {
    // Changes configuration 2 first, so the reset has something to rebuild; the reset then
    // restores its defaults, which start K0=1 K1=2 K2=3 K3=6.
    zantor::test::writeFile(home.file("edit.ini"), "[Config7]\nK0=1\nFIRE_TIME=299\n");
    ASSERT_EQ(run({"import", home.file("edit.ini"), "2"}), kExitOk);
    // Without --simulate there is no mouse to push to: reset still succeeds, rewrites the files,
    // and tells the user the mouse was not updated.
    ASSERT_EQ(run({"reset"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("the mouse was not updated"), std::string::npos);
    EXPECT_NE(config().find("[Config2]\nK0=1\nK1=2\nK2=3\nK3=6\n"), std::string::npos);
    // With --simulate the push reaches the simulated mouse, so the message is absent.
    ASSERT_EQ(run({"--simulate", "reset"}), kExitOk) << err.str();
    EXPECT_EQ(out.str().find("not updated"), std::string::npos);
}

// The reports a traced run sent, without their times.
std::string sentReports(const std::string& trace) {
    std::string reports;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (const auto sent = line.find(" > "); sent != std::string::npos)
            reports += line.substr(sent) + '\n';
    return reports;
}

// A CurConfig outside 1…5 reads as 1: apply neither creates [Config99] nor pushes zeros.
TEST_F(DeviceFlowTest, ACurrentConfigurationOutOfRangeReadsAsOne) {
    const std::string shipped = config();
    // The shipped file must hold CurConfig=1; the lambda below cuts out those 12 characters (the
    // key, "=1" and the newline) and puts another line in their place, or nothing at all.
    const auto curConfig = shipped.find("CurConfig=1\n");
    ASSERT_NE(curConfig, std::string::npos);
    const auto withCurConfig = [&](const std::string& line) {
        return shipped.substr(0, curConfig) + line + shipped.substr(curConfig + 12);
    };
    // Baseline: the reports an explicit apply of configuration 1 sends.
    ASSERT_EQ(run({"--simulate", "--trace", "apply", "1"}), kExitOk) << err.str();
    const std::string pushOfOne = sentReports(err.str());
    ASSERT_NE(pushOfOne, "");

    // Out-of-range, non-numeric and missing values; apply without a number falls back to
    // CurConfig, and each case must push exactly what configuration 1 pushes, write CurConfig=1
    // back and create no stray section.
    for (const char* line :
         {"CurConfig=0\n", "CurConfig=6\n", "CurConfig=99\n", "CurConfig=abc\n", ""}) {
        SCOPED_TRACE(line);
        zantor::test::writeFile(home.file("skins/config/config.ini"), withCurConfig(line));
        ASSERT_EQ(run({"--simulate", "--trace", "apply"}), kExitOk) << err.str();
        EXPECT_EQ(sentReports(err.str()), pushOfOne);
        EXPECT_NE(config().find("CurConfig=1\n"), std::string::npos);
        for (const char* section : {"[Config0]", "[Config99]", "[Configabc]"})
            EXPECT_EQ(config().find(section), std::string::npos) << section;
    }

    // An in-range value is used as it stands, and a second apply leaves the file identical to the
    // first.
    zantor::test::writeFile(home.file("skins/config/config.ini"), withCurConfig("CurConfig=3\n"));
    ASSERT_EQ(run({"--simulate", "apply"}), kExitOk) << err.str();
    const std::string applied = config();
    EXPECT_NE(applied.find("CurConfig=3\n"), std::string::npos);
    ASSERT_EQ(run({"--simulate", "apply"}), kExitOk) << err.str();
    EXPECT_EQ(config(), applied) << "an in-range value is kept byte for byte";
}

TEST_F(DeviceFlowTest, TheTrayScratchConfigurationIsOnlyShown) {
    const std::string file = home.file("six.ini");
    const std::string before = config();
    for (Arguments args : {Arguments{"--simulate", "apply", "6"}, Arguments{"export", file, "6"},
                           Arguments{"import", file, "6"}}) {
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(run(args), kExitUsage);
        EXPECT_NE(err.str().find("tray's scratch configuration"), std::string::npos) << err.str();
    }
    EXPECT_EQ(config(), before);
    EXPECT_EQ(run({"show", "6"}), kExitOk) << err.str();
}

// Config1 is rebuilt from the built-in defaults but keeps the current configuration's
// MACRO_MODE2, as the window's reset does.
TEST_F(DeviceFlowTest, ResetKeepsTheMacroModeOfTheCurrentConfiguration) {
    // Gives configuration 3 MACRO_MODE2=2 and applies it, so it is current when reset runs.
    zantor::test::writeFile(home.file("mode.ini"), "[Config7]\nK0=1\nMACRO_MODE2=2\n");
    ASSERT_EQ(run({"import", home.file("mode.ini"), "3"}), kExitOk) << err.str();
    ASSERT_EQ(run({"--simulate", "apply", "3"}), kExitOk) << err.str();
    ASSERT_EQ(run({"--simulate", "reset"}), kExitOk) << err.str();
    const std::string text = config();
    const auto one = text.find("[Config1]");
    ASSERT_NE(one, std::string::npos);
    // Takes the first MACRO_MODE2= after the [Config1] header, which is the one in that section as
    // long as the section holds the key. The 14 characters are "MACRO_MODE2=2" plus its newline.
    const auto mode = text.find("MACRO_MODE2=", one);
    EXPECT_EQ(text.substr(mode, 14), "MACRO_MODE2=2\n");
}

TEST_F(DeviceFlowTest, PressAndInjectCarryOutHostSideButtons) {
    ASSERT_EQ(run({"--simulate", "apply", "4"}), kExitOk); // K3 is volume down
    ASSERT_EQ(run({"--simulate", "--trace", "press", "3", "--hold=20"}), kExitOk) << err.str();
    // The host answers the press by sending a CMD_MEDIA_KEY report (0x17, as the decode tests name
    // it) with key 00 EA.
    EXPECT_NE(err.str().find("> 07 17 00 EA"), std::string::npos) << err.str();

    // Raw events timed at 0 and 40; the trace must show the release event "06 F5 80" coming from
    // the mouse and the media key going to it.
    ASSERT_EQ(run({"--simulate", "--trace", "inject", "@0:06F50100000000", "@40:06F58000000000"}),
              kExitOk)
        << err.str();
    EXPECT_NE(err.str().find("< 06 F5 80"), std::string::npos);
    EXPECT_NE(err.str().find("> 07 17 00 EA"), std::string::npos);

    // By the names set gives the buttons.
    for (const Arguments& named : {Arguments{"press", "forward"}, Arguments{"press", "K3"},
                                   Arguments{"inject", "@0:forward:down", "@40:forward:up"}}) {
        SCOPED_TRACE(named.back());
        Arguments args{"--simulate", "--trace"};
        args.insert(args.end(), named.begin(), named.end());
        ASSERT_EQ(run(args), kExitOk) << err.str();
        EXPECT_NE(err.str().find("< 06 F5 80"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("> 07 17 00 EA"), std::string::npos);
    }

    // The trace ends after the release report, also when the action ended during the hold.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(run({"--simulate", "--trace", "press", "3"}), kExitOk);
        EXPECT_NE(err.str().find("< 06 F5 80"), std::string::npos) << "run " << i << err.str();
    }

    // press and inject need --simulate; configuration 6, unknown button names, unknown states and
    // hex without an @MS: prefix are usage errors.
    EXPECT_EQ(run({"press", "3"}), kExitUsage) << "only with --simulate";
    EXPECT_EQ(run({"--simulate", "press", "6"}), kExitUsage);
    EXPECT_EQ(run({"--simulate", "press", "thumb"}), kExitUsage);
    EXPECT_NE(err.str().find("'thumb' is not a button"), std::string::npos);
    EXPECT_EQ(run({"--simulate", "inject", "@0:forward:pressed"}), kExitUsage);
    EXPECT_EQ(run({"--simulate", "inject", "06F5"}), kExitUsage);
    EXPECT_NE(err.str().find("is not @MS:HEX"), std::string::npos);
}

// A `zantorctl --simulate listen` of its own, read as it runs; with its trace, the trace (on
// standard error) is read with its output.
enum class Trace { Off, On };
// What a listen is given to say something or to end.
zantor::test::RunningZantorctl::Clock::time_point soon() {
    return zantor::test::RunningZantorctl::Clock::now() + std::chrono::seconds(10);
}
// With Trace::On standard output and standard error come as one stream, so readUntil also finds
// trace lines; otherwise they stay apart, and output() can be compared to the exact text the
// listen prints.
zantor::test::RunningZantorctl listenOn(const std::string& home, Trace trace = Trace::Off) {
    using Output = zantor::test::RunningZantorctl::Output;
    if (trace == Trace::On)
        return zantor::test::RunningZantorctl({"--home", home, "--simulate", "--trace", "listen"},
                                              {.output = Output::Together});
    return zantor::test::RunningZantorctl({"--home", home, "--simulate", "listen"},
                                          {.output = Output::Apart});
}

// The listen prints "Ctrl+C ends" once it runs; after interrupt it must exit 0 and say it stopped.
TEST_F(DeviceFlowTest, ListenRunsUntilInterrupted) {
    auto listen = listenOn(home.path());
    ASSERT_TRUE(listen.readUntil("Ctrl+C ends", soon())) << listen.said();
    listen.interrupt();
    EXPECT_EQ(listen.exitCode(soon()), 0) << listen.said();
    EXPECT_NE(listen.output().find("stopped"), std::string::npos) << listen.said();
}

// Beside the window (here: this process holding the lock) a listen waits instead of failing,
// so the user unit is never restarted in a loop; it takes over when the holder ends.
TEST_F(DeviceFlowTest, ASecondListenerWaitsAndTakesOver) {
    // The test process takes the host-buttons lock itself; the optional lets held.reset() release
    // it in the middle of the test.
    auto held = std::make_optional(UserLock::take(kHostButtonsLock));
    ASSERT_TRUE(*held);
    {
        auto waiting = listenOn(home.path());
        ASSERT_TRUE(waiting.readUntil("waiting until it ends (Ctrl+C ends)\n", soon()))
            << waiting.said();
        EXPECT_EQ(waiting.output(), "another ZANTOR program is already carrying out the mouse's "
                                    "buttons; waiting until it ends (Ctrl+C ends)\n");
        waiting.interrupt();
        EXPECT_EQ(waiting.exitCode(soon()), 0) << waiting.said();
        EXPECT_NE(waiting.output().find("stopped"), std::string::npos) << waiting.said();
    }
    // The second listen must be waiting before the lock is released, so the takeover, and not a
    // first start, is what gets tested.
    auto next = listenOn(home.path());
    ASSERT_TRUE(next.readUntil("waiting until it ends", soon())) << next.said();
    held.reset();
    ASSERT_TRUE(next.readUntil("listening to the mouse", soon())) << next.said();
    // The lock cannot be taken while the listener holds it.
    EXPECT_FALSE(UserLock::take(kHostButtonsLock)) << "the listener holds the lock now";
    next.interrupt();
    EXPECT_EQ(next.exitCode(soon()), 0) << next.said();
}

// One simulated mouse per home: the press of another program reaches the mouse a running listen
// simulates, and the listen plays the button's macro. A listen killed without its cleaning up
// leaves a socket no one answers at; a press then runs a mouse of its own, and the next listen
// serves the home again.
TEST_F(DeviceFlowTest, APressReachesTheSimulatedMouseOfTheRunningListen) {
    // Macro Mine types A; the right button is set to play it.
    ASSERT_EQ(run({"macro", "new", "Mine", "A:down", "A:up"}), kExitOk) << err.str();
    ASSERT_EQ(run({"--simulate", "set", "button", "right", "Mine"}), kExitOk) << err.str();
    // The listen's trace: the host reports the key of the macro, A (usage 04), to the mouse.
    const std::string keyA = "> 07 15 04 00";
    // Lists the .sock files directly inside the home, which is where XDG_RUNTIME_DIR points during
    // these tests.
    const auto socketOf = [this] {
        std::vector<std::filesystem::path> sockets;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().extension() == ".sock")
                sockets.push_back(entry.path());
        return sockets;
    };
    {
        auto listen = listenOn(home.path(), Trace::On);
        ASSERT_TRUE(listen.readUntil("listening to the mouse", soon())) << listen.said();
        ASSERT_EQ(socketOf().size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(socketOf().front().c_str(), &st), 0);
        // The socket is open to its owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A press from another zantorctl reaches the listen's simulated mouse: its own trace must
        // not show the key, and the listen's must.
        ASSERT_EQ(run({"--simulate", "--trace", "press", "right"}), kExitOk) << err.str();
        EXPECT_NE(err.str().find("played on the simulated mouse of the program running on"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(err.str().find(keyA), std::string::npos) << "no mouse of its own";
        EXPECT_TRUE(listen.readUntil(keyA, soon())) << listen.said();
        // Killed without cleaning up, so its socket is left behind with nobody answering at it.
        listen.kill();
    }
    ASSERT_EQ(socketOf().size(), 1u) << "what the killed listen left";
    // With the socket dead, the press runs a simulated mouse of its own and traces the key itself.
    ASSERT_EQ(run({"--simulate", "--trace", "press", "right"}), kExitOk) << err.str();
    EXPECT_NE(err.str().find(keyA), std::string::npos) << "a mouse of its own:\n" << err.str();

    // A new listen serves the home again despite the socket left behind.
    auto next = listenOn(home.path(), Trace::On);
    ASSERT_TRUE(next.readUntil("listening to the mouse", soon())) << next.said();
    ASSERT_EQ(run({"--simulate", "inject", "@0:right:down", "@30:right:up"}), kExitOk) << err.str();
    EXPECT_TRUE(next.readUntil(keyA, soon())) << next.said();
    // An inject whose release is timed far ahead does not hold the listen at its end: the inject
    // is told the listen ended.
    std::ostringstream injectOut, injectErr;
    int injected = -1;
    // Runs in a thread because the inject's release is timed 600000 after its press and would keep
    // it waiting until the listen ends.
    std::thread inject([&] {
        injected = runZantorctl(
            {"--home", home.path(), "--simulate", "inject", "@0:right:down", "@600000:right:up"},
            injectOut, injectErr);
    });
    // Once the listen has played the key for the inject's press, it is interrupted while the
    // inject still waits for its release.
    EXPECT_TRUE(next.readUntil(keyA, soon(), 0, 2)) << next.said();
    next.interrupt();
    EXPECT_EQ(next.exitCode(soon()), 0) << next.said();
    inject.join();
    // The inject then fails with kExitError and exactly this one message.
    EXPECT_EQ(injected, kExitError);
    EXPECT_EQ(injectErr.str(),
              "zantorctl inject: the program that runs the simulated mouse ended\n");
    // The listen that ended cleanly removed its socket.
    EXPECT_TRUE(socketOf().empty()) << "the listen that ended took its socket along";
}

} // namespace
} // namespace zantor::cli
