// The running session of both programs: the mouse's arrival sends it the record only when the
// files changed since it last got it; a resume always does.
#include "platform/profile/profile_store.h"
#include "session/running_session.h"
#include "session/session.h"
#include "session/simulated_mouse_server.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace zantor::session {
namespace {

class RunningSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five configurations told apart by their fire interval: 50 to 250 ms.
        std::string config = "[Init]\nCurConfig=1\nVER_SEL=1\n";
        for (int n = 1; n <= 5; ++n)
            config +=
                "[Config" + std::to_string(n) + "]\nFIRE_TIME=" + std::to_string(50 * n) + "\n";
        zantor::test::writeFile(session.paths.configFile(), config);
        session.openDevice({.simulate = true, .printed = &printed});
        ASSERT_TRUE(session.device->backend->registerNotifications());
        ASSERT_TRUE(session.device->link.Scan());
        ASSERT_TRUE(session.loadStartupConfig());
        running.emplace(session, RunningSession::Front{}, "test: ");
        running->files().takeBaseline(1);
        running->push("push at start", {});
        running->worker().finish();
    }

    simulator::SimulatedMouse& mouse() { return *session.simulated; }
    std::size_t reportsSent() const {
        const auto trace = session.simulated->trace();
        return std::size_t(std::count_if(trace.begin(), trace.end(),
                                         [](const auto& entry) { return entry.direction == '>'; }));
    }
    void unplug() {
        mouse().unplug();
        session.device->link.processNotifications();
        ASSERT_FALSE(session.device->link.connected());
    }
    void plug() {
        mouse().plug();
        const auto outcomes = session.device->link.processNotifications();
        ASSERT_NE(std::find(outcomes.begin(), outcomes.end(), device::DeviceChangeOutcome::Arrived),
                  outcomes.end());
    }

    zantor::test::TempDir home;
    Session session{AppPaths{home.path()}, std::make_unique<CollectedMessages>()};
    std::ostringstream printed;
    std::optional<RunningSession> running;
};

TEST_F(RunningSessionTest, TheMouseKeepsWhatItHasUnlessTheFilesChangedWhileItWasAway) {
    const int fireOfOne = mouse().state().fireValue;
    const std::size_t sent = reportsSent();
    unplug();
    plug();
    EXPECT_FALSE(running->mouseArrived({}));
    running->worker().finish();
    EXPECT_EQ(reportsSent(), sent) << "the mouse was sent again what it has";

    // Another program saves while the mouse is away; the record follows the files.
    unplug();
    profile::ProfileStore zantorctl;
    ASSERT_TRUE(zantorctl.write(session.paths.configFile(), "Init", "CurConfig", "3"));
    running->files().syncNow();
    ASSERT_EQ(session.settings.currentConfig, 3);
    plug();
    EXPECT_TRUE(running->mouseArrived({}));
    running->worker().finish();
    EXPECT_EQ(reportsSent(), sent + device::kPushReports);
    EXPECT_NE(mouse().state().fireValue, fireOfOne) << "the mouse has configuration 1 still";

    // Sent: the next arrival without a change sends nothing again.
    unplug();
    plug();
    EXPECT_FALSE(running->mouseArrived({}));
}

// A mouse pulled out in the middle of a push holds part of it: it gets the whole configuration
// when it comes back, though the files did not change.
TEST_F(RunningSessionTest, AMousePulledOutInAPushGetsItAllWhenItComesBack) {
    mouse().unplugAfterReports(5);
    running->push("Apply", {});
    running->worker().finish();
    session.device->link.processNotifications();
    ASSERT_FALSE(session.device->link.connected());
    plug();
    EXPECT_TRUE(running->mouseArrived({}));
}

TEST_F(RunningSessionTest, AResumeSendsTheRecordAgain) {
    const std::size_t sent = reportsSent();
    running->resumed({});
    running->worker().finish();
    EXPECT_EQ(reportsSent(), sent + device::kPushReports);
}

// The window and listen alike serve their simulated mouse once they carry out its buttons: an
// input another program of the home plays reaches this mouse, and the buttons read it. Once the
// session ends nobody serves the home, and that program plays on a mouse of its own.
TEST_F(RunningSessionTest, ItsSimulatedMouseIsServedToTheOtherProgramsOfTheHome) {
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    const std::vector<SimulatedInput> level{{.ms = 0, .report = {0x06, 0xF5, 3, 0, 0, 0, 0, 0}}};
    const auto before = playOnServedMouse(home.path(), level);
    ASSERT_TRUE(before) << before.error().message;
    EXPECT_FALSE(*before) << "served before the buttons are carried out";

    running->startButtons(nullptr);
    const auto played = playOnServedMouse(home.path(), level);
    ASSERT_TRUE(played) << played.error().message;
    EXPECT_TRUE(*played);
    const auto trace = mouse().trace();
    EXPECT_NE(std::find_if(trace.begin(), trace.end(),
                           [&](const auto& entry) {
                               return entry.direction == '<' && entry.bytes == level[0].report;
                           }),
              trace.end());
    EXPECT_GE(running->host()->buttons().reportsTaken(), 1u) << "the buttons read it";

    running->finish();
    const auto after = playOnServedMouse(home.path(), level);
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_FALSE(*after);
    ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zantor::session
