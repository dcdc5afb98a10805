#include "session/host_side_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace zantor::session::test {
namespace {

// The executor passes the level on; the owner follows it, saves it, tells it and shows it, in
// its own loop and nowhere else.
TEST_F(HostSideFixture, TheDpiLevelTheMouseReportsIsFollowedSavedAndToldOnTheOwnersThread) {
    const std::int32_t before = session.settings.config.dpiLevel;
    ASSERT_NE(before, 3);
    reportLevel(3);
    EXPECT_TRUE(loopUntil([&] { return changes == 1; }));
    EXPECT_EQ(session.settings.config.dpiLevel, 3);
    EXPECT_EQ(savedLevel(), "3");
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_TRUE(recorder->shown[0].starts_with("DPI 4 · ")) << recorder->shown[0];
    EXPECT_TRUE(messages->messages.empty());
}

// The level is followed either way; a run of failed saves is told once, not at every press.
TEST_F(HostSideFixture, ADpiLevelThatCannotBeSavedIsToldOnce) {
    ASSERT_EQ(::unlink(session.paths.configFile().c_str()), 0);
    ASSERT_EQ(::mkfifo(session.paths.configFile().c_str(), 0600), 0);
    for (int level : {2, 4}) {
        reportLevel(level);
        const int seen = changes;
        ASSERT_TRUE(loopUntil([&] { return changes == seen + 1; }));
        EXPECT_EQ(session.settings.config.dpiLevel, level);
    }
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, "The DPI level could not be saved.");
    EXPECT_NE(messages->messages[0].detail.find(session.paths.configFile()), std::string::npos);
}

// What the executor posted before the buttons stopped is still followed by the next process().
TEST_F(HostSideFixture, ALevelReportedBeforeTheStopIsFollowedAfterIt) {
    reportLevel(5);
    device::HostButtons& buttons = host->buttons();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((buttons.actionsStarted() < 1 || buttons.busy()) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    host->stop();
    EXPECT_EQ(changes, 0) << "nothing is followed outside the owner's loop";
    host->process(LoopClient::Clock::now());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session.settings.config.dpiLevel, 5);
    EXPECT_EQ(savedLevel(), "5");
}

} // namespace
} // namespace zantor::session::test
