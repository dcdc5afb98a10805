/*
 * Tests for HostButtons, which carries out the host-side functions of mouse buttons. Each test
 * writes macros or button functions into settings, then calls assign, which puts a function on
 * program button 3, pushes the settings, starts the threads and discards the push's reports. The
 * test then presses simulated buttons or injects input reports. Hooks take the place of launching
 * programs, passing on DPI levels and announcing the executor's scheduling, and record what they
 * were given. The checks cover the reports the mouse received, the actionsStarted and busy
 * counters, and the key state left after unplugging.
 */
#include "device/host_buttons.h"

#include "config/config_file.h"
#include "device/engine_fixture.h"
#include "device/settings_push.h"

#include "support/fake_programs.h"

#include <atomic>
#include <linux/capability.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zantor::device {
namespace {

using namespace std::chrono_literals;

constexpr int kSideButton = 3; // program button 3 is device button 5
// The same button as it is numbered by the simulated mouse's pressButton and releaseButton.
constexpr int kSideDevice = 5;

class HostButtonsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hooks run on HostButtons' threads. That is why reported and the scheduling fields
        // are written under reportedLock, which the test thread also takes to read them.
        buttons = std::make_unique<HostButtons>(
            settings, device,
            HostButtons::Hooks{.launch =
                                   [this](LaunchTarget t) {
                                       launched.push_back(t);
                                       return Status(Ok{});
                                   },
                               .dpiLevelReported =
                                   [this](DpiLevelReport r) {
                                       std::lock_guard lock(reportedLock);
                                       reported.push_back(r);
                                   },
                               .scheduled =
                                   [this](const std::string& l) {
                                       std::lock_guard lock(reportedLock);
                                       scheduledAs = l;
                                       // sched_getscheduler(0) reads the calling thread's own
                                       // policy, so this records the executor's policy at the
                                       // moment it reported.
                                       executorPolicy = ::sched_getscheduler(0);
                                   }});
    }
    // Stopped before the fixture's members go, because the hooks capture this.
    void TearDown() override { buttons->stop(); }

    // Assigns a function to the side button, pushes, starts the threads, forgets the push.
    void assign(std::int32_t function) {
        settings.config.buttonFunction[kSideButton] = function;
        // takeSent afterwards drops the reports of the push, so each test sees only what the
        // buttons send.
        ASSERT_TRUE(PushSettings(settings, paths, device, desktop).saved);
        buttons->start();
        takeSent();
    }

    void userMacro(std::size_t index, std::uint8_t mode, std::uint16_t repeatCount,
                   std::uint16_t delay = 15) {
        // Two events on the same key code, down then up, each followed by delay ms; setting
        // userMacroCount to index + 1 makes slot index count as present.
        auto& m = settings.macros.userMacros[index];
        m.mode = mode;
        m.repeatCount = repeatCount;
        m.eventCount = 2;
        m.events[0] = {0x04, macro::KEY_DOWN};
        m.events[1] = {0x04, macro::KEY_UP};
        m.delays[0] = m.delays[1] = delay;
        settings.macros.userMacroCount = std::uint16_t(index + 1);
    }

    bool finished(std::uint32_t actions) {
        // Both are needed: for the second action, finished(2) waits until actionsStarted is at
        // least 2 and nothing is still playing.
        return eventually([&] { return buttons->actionsStarted() >= actions && !buttons->busy(); });
    }

    static int count(const std::vector<std::string>& sent, const std::string& prefix) {
        int n = 0;
        // starts_with adds 1 for each match and 0 otherwise.
        for (const auto& s : sent)
            n += s.starts_with(prefix);
        return n;
    }
    // One pass of the two-event macro: A down, A up, mouse buttons released, keys released.
    static constexpr int kReportsPerPass = 4;

    std::unique_ptr<HostButtons> buttons;
    std::mutex reportedLock;
    std::vector<DpiLevelReport> reported;
    std::vector<LaunchTarget> launched;
    // What the executor said of its scheduling, and its policy as it said it.
    std::string scheduledAs;
    int executorPolicy = -1;

    std::pair<std::string, int> executorScheduling() {
        // Waits until the scheduled hook has run at least once, then copies both values under the
        // lock.
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(reportedLock);
            return !scheduledAs.empty();
        }));
        std::lock_guard lock(reportedLock);
        return {scheduledAs, executorPolicy};
    }
};

TEST_F(HostButtonsTest, AMediaKeyIsOneReportAndItsReleaseNothing) {
    assign(28);
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    mouse.releaseButton(kSideDevice);
    // Gives the release time to send something; the single expected report shows that it sent
    // nothing.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"07 17 00 E2 00 00 00 00"}));
    EXPECT_EQ(mouse.state().mediaKeys, (std::vector<std::uint16_t>{0xE2}));
}

// "Started and idle" must mean the action ended: a caller that sees it and presses again must
// never have that press land during the action and be taken for a stop request.
TEST_F(HostButtonsTest, StartedAndIdleMeansTheActionEnded) {
    assign(28);
    const std::uint8_t press[] = {0x06, 0xF5, 0x01, 0, 0, 0, 0, 0};
    // takeSent is never called here, so sentCount is cumulative and must equal n after press n:
    // exactly one report per press.
    for (std::uint32_t n = 1; n <= 2000; ++n) {
        mouse.injectInputReport(press);
        // Spinning, as a caller that acts at once would: a short gap in the hand-over shows.
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (buttons->actionsStarted() < n || buttons->busy()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "press " << n << " was dropped";
            std::this_thread::yield();
        }
        EXPECT_EQ(sentCount(), n) << "press " << n << ": its report is sent once it is idle";
    }
}

TEST_F(HostButtonsTest, AMacroPlaysWithItsPausesThenReleasesEverything) {
    userMacro(0, macro::MACRO_ONCE, 1, 50);
    // The pauses after the two events are now 50 and 20 ms.
    settings.macros.userMacros[0].delays[1] = 20;
    assign(41);
    const auto start = std::chrono::steady_clock::now();
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    const auto sent = takeSent();
    EXPECT_EQ(sent,
              (std::vector<std::string>{"07 15 04 00 00 00 00 00", "07 15 00 00 00 00 00 00",
                                        "07 16 00 FF 00 00 00 00", "07 15 00 00 00 00 00 00"}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms) << "50 + 20 + 10 + 10 ms";
}

TEST_F(HostButtonsTest, AWhileHeldMacroRepeatsUntilItsOwnButtonIsReleased) {
    userMacro(0, macro::MACRO_WHILE_HELD, 1);
    // If this press were carried out it would send a 07 17 report, which the check below rules
    // out.
    settings.config.buttonFunction[4] = 21; // device button 4: a media key
    assign(41);
    mouse.pressButton(kSideDevice);
    // Each pass sends one 07 16 report, so two of them mean at least two passes have played while
    // the button was held.
    ASSERT_TRUE(eventually([&] { return count(peekSent(), "07 16") >= 2; }));
    mouse.pressButton(4); // another host-side button does not stop it
    mouse.releaseButton(4);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(buttons->busy());
    mouse.releaseButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    const auto sent = takeSent();
    EXPECT_EQ(count(sent, "07 17"), 0) << "the other press was dropped";
    EXPECT_EQ(sent.size() % kReportsPerPass, 0u) << "the last pass ran to its end";
    EXPECT_GE(sent.size(), 3u * kReportsPerPass);
}

TEST_F(HostButtonsTest, ASecondPressStopsARepeatAfterThePassUnderWay) {
    userMacro(0, macro::MACRO_REPEAT, 5, 30);
    assign(41);
    mouse.pressButton(kSideDevice);
    // Released at once: a repeating macro keeps playing after its button goes up.
    mouse.releaseButton(kSideDevice);
    // During pass 2: after the first pass's four reports and the next key press.
    ASSERT_TRUE(eventually([&] { return sentCount() >= kReportsPerPass + 1; }));
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(takeSent().size(), 2u * kReportsPerPass);
    EXPECT_EQ(buttons->actionsStarted(), 1u) << "the stopping press is not carried out";
}

TEST_F(HostButtonsTest, AStopEventEndsPlayOnlyWhileSomethingPlays) {
    const std::uint8_t stop[] = {0x06, 0x00, 0, 0, 0, 0, 0, 0};
    userMacro(0, macro::MACRO_REPEAT, 50, 15);
    assign(41);
    // Nothing is playing, so this stop is dropped. Later the 50-pass repeat is cut to one pass
    // only by the stop sent during play.
    mouse.injectInputReport(stop); // idle: dropped
    std::this_thread::sleep_for(20ms);
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(eventually([&] { return sentCount() >= 1; }));
    mouse.injectInputReport(stop);
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(takeSent().size(), std::size_t(kReportsPerPass));
}

TEST_F(HostButtonsTest, NothingAtAllForARepeatOfZeroOrAnEmptyMacro) {
    // A repeat count of 0 sends nothing at all. The empty macro on button 4 still sends the two
    // releases, as the expected reports show.
    userMacro(0, macro::MACRO_REPEAT, 0);
    userMacro(1, macro::MACRO_ONCE, 1);
    settings.macros.userMacros[1].eventCount = 0;
    settings.config.buttonFunction[4] = 42; // device button 4: the empty macro
    assign(41);
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    EXPECT_TRUE(takeSent().empty());
    mouse.pressButton(4);
    ASSERT_TRUE(finished(2));
    EXPECT_EQ(takeSent(),
              (std::vector<std::string>{"07 16 00 FF 00 00 00 00", "07 15 00 00 00 00 00 00"}));
}

// The executor only passes the level on, by value: following, saving and telling it is the
// owner's (session/host_side), on its own thread.
TEST_F(HostButtonsTest, TheDpiLevelTheMouseReportsIsPassedOnUntouched) {
    assign(6);
    // The level and the saved value are taken beforehand; both must be unchanged once the level
    // has been passed to the hook.
    const std::int32_t before = settings.config.dpiLevel;
    const std::string saved = profiles.read(paths.configFile(), "Config1", "DPI_LEVEL", 5);
    const std::uint8_t report[] = {0x06, 0xF5, 0x03, 0, 0, 0, 0, 0};
    mouse.injectInputReport(report);
    ASSERT_TRUE(finished(1));
    {
        std::lock_guard lock(reportedLock);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].button, kSideButton);
        EXPECT_EQ(reported[0].level, 3);
    }
    EXPECT_EQ(settings.config.dpiLevel, before);
    EXPECT_EQ(profiles.read(paths.configFile(), "Config1", "DPI_LEVEL", 5), saved);
}

TEST_F(HostButtonsTest, LaunchersAndBuiltInMacros) {
    // A built-in macro with one key-down event, played from device button 6 at the end of the
    // test.
    settings.macros.builtInMacros[2].eventCount = 1;
    settings.macros.builtInMacros[2].events[0] = {0x06, macro::KEY_DOWN};
    settings.macros.builtInMacros[2].mode = macro::MACRO_WHILE_HELD; // ignored: plays once
    settings.config.buttonFunction[4] = 40;
    settings.config.buttonFunction[5] = 33;
    assign(39);
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    mouse.pressButton(4);
    ASSERT_TRUE(finished(2));
    // The launch hook stands in for starting programs, so launched holds the targets in press
    // order.
    EXPECT_EQ(launched,
              (std::vector<LaunchTarget>{LaunchTarget::Calculator, LaunchTarget::Terminal}));
    mouse.pressButton(6);
    ASSERT_TRUE(finished(3));
    EXPECT_EQ(takeSent().size(), 3u) << "one key report and the two releases, once";
}

TEST_F(HostButtonsTest, ButtonsWorkAgainAfterTheMouseIsReplugged) {
    assign(28);
    mouse.unplug();
    device.link.processNotifications();
    // The listener finds no mouse here and waits; the plug and the notification that follow wake
    // it through a rescan.
    std::this_thread::sleep_for(30ms); // the listener finds no mouse and waits
    mouse.plug();
    device.link.processNotifications(); // the arrival rescans
    ASSERT_TRUE(device.link.connected());
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(mouse.state().mediaKeys, (std::vector<std::uint16_t>{0xE2}));
}

TEST_F(HostButtonsTest, RemovalEndsAWhileHeldMacroAndNothingOfItReachesTheNextMouse) {
    userMacro(0, macro::MACRO_WHILE_HELD, 1);
    assign(41);
    // The macro is still running when the mouse goes away.
    mouse.pressButton(kSideDevice); // held, and never released: the mouse goes first
    ASSERT_TRUE(eventually([&] { return sentCount() >= 4; }));
    mouse.unplug();
    device.link.processNotifications();
    // Drops what was sent before the removal. Anything sent after this point would have reached
    // the new connection.
    takeSent();
    mouse.plug();
    device.link.processNotifications();
    ASSERT_TRUE(device.link.connected());
    ASSERT_TRUE(eventually([&] { return !buttons->busy(); }, 1s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(takeSent(), std::vector<std::string>{});
    EXPECT_EQ(device.commands.keyState(), protocol::KeyReportState{}) << "nothing left held";

    // The new mouse's buttons work.
    mouse.pressButton(kSideDevice);
    // While the button is held the macro keeps playing; the release lets it end as action 2.
    ASSERT_TRUE(eventually([&] { return sentCount() >= 2; }));
    mouse.releaseButton(kSideDevice);
    ASSERT_TRUE(finished(2));
}

// The cable pulled after each report of a macro's pass: the macro ends there, nothing of it
// reaches the mouse that comes back or stays held, and the macro plays whole on it.
TEST_F(HostButtonsTest, AMouseUnpluggedAtEachPointOfAMacroPlaysItWholeWhenItComesBack) {
    userMacro(0, macro::MACRO_ONCE, 1);
    assign(41);
    std::uint32_t actions = 0;
    // taken runs from 1 to 3, so the cable is pulled after each report of a pass except the last.
    // Each round starts two actions: the pass that is cut short and a whole one.
    for (int taken = 1; taken < kReportsPerPass; ++taken) {
        SCOPED_TRACE("unplugged after " + std::to_string(taken) + " reports");
        mouse.unplugAfterReports(taken);
        mouse.pressButton(kSideDevice);
        mouse.releaseButton(kSideDevice);
        ASSERT_TRUE(finished(++actions));
        // The cut pass sends exactly the reports that went out before the mouse was unplugged.
        EXPECT_EQ(takeSent().size(), std::size_t(taken));
        mouse.plug();
        device.link.processNotifications();
        ASSERT_TRUE(device.link.connected());
        EXPECT_EQ(device.commands.keyState(), protocol::KeyReportState{}) << "nothing left held";

        mouse.pressButton(kSideDevice);
        mouse.releaseButton(kSideDevice);
        ASSERT_TRUE(finished(++actions));
        EXPECT_EQ(takeSent(),
                  (std::vector<std::string>{"07 15 04 00 00 00 00 00", "07 15 00 00 00 00 00 00",
                                            "07 16 00 FF 00 00 00 00", "07 15 00 00 00 00 00 00"}))
            << "the whole pass, and nothing left of the one cut short";
    }
}

TEST_F(HostButtonsTest, StopEndsALongPauseAtOnce) {
    // The pause after each event is 60000 ms, so stop has to end a pause that is under way and
    // return within 1 s.
    userMacro(0, macro::MACRO_ONCE, 1, 60000);
    assign(41);
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(eventually([&] { return sentCount() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    buttons->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(HostButtonsTest, TheExecutorRunsRealTimeWhereAllowed) {
    assign(41);
    const auto [line, policy] = executorScheduling();
    // Where real-time scheduling is not allowed, the executor says so and the test cannot check
    // the policy.
    if (line.find("normal priority") != std::string::npos)
        GTEST_SKIP() << "real-time scheduling not permitted here: " << line;
    // sched_getscheduler reports the reset-on-fork flag ORed into the policy.
    EXPECT_EQ(policy, SCHED_RR | SCHED_RESET_ON_FORK) << line;
    EXPECT_TRUE(line.starts_with("executor thread: real-time (SCHED_RR 5, by ")) << line;
}

// Only this thread and the ones it starts lose the privilege (capabilities are per thread).
void dropNicePrivilege() {
    // Version 3 uses two data words; CAP_SYS_NICE is in the first one.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
    // Cleared from permitted as well as effective, so the thread cannot take the privilege back.
    data[0].effective &= ~(1U << CAP_SYS_NICE);
    data[0].permitted &= ~(1U << CAP_SYS_NICE);
    ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
}

TEST_F(HostButtonsTest, ARefusedRequestLeavesTheExecutorNormalAndMacrosPlay) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_RTPRIO, &saved), 0);
    // A soft limit of 0 keeps the hard limit, so the saved value can be restored afterwards.
    const rlimit none{0, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_RTPRIO, &none), 0);
    // No rtkit to ask: a bus that is not there.
    test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.file("no-bus"));
    userMacro(0, macro::MACRO_ONCE, 1);
    // assign runs on a thread without the privilege, so the threads it starts lack it too. The
    // join finishes before the scheduling line is read.
    std::thread([this] {
        dropNicePrivilege();
        assign(41);
    }).join();
    const auto [line, policy] = executorScheduling();
    ::setrlimit(RLIMIT_RTPRIO, &saved);
    // With both the limit and the bus refused, the executor stays at the normal policy, and its
    // line names each refusal.
    EXPECT_EQ(policy, SCHED_OTHER) << line;
    EXPECT_TRUE(line.starts_with("executor thread: normal priority: SCHED_RR 5: Operation not "
                                 "permitted (RLIMIT_RTPRIO 0); rtkit: system bus unix:path="))
        << line;

    // The macro still plays whole at normal priority.
    mouse.pressButton(kSideDevice);
    ASSERT_TRUE(finished(1));
    EXPECT_EQ(takeSent(),
              (std::vector<std::string>{"07 15 04 00 00 00 00 00", "07 15 00 00 00 00 00 00",
                                        "07 16 00 FF 00 00 00 00", "07 15 00 00 00 00 00 00"}));
}

} // namespace
} // namespace zantor::device
