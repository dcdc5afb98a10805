// The window with its focus service on a bus of the test's own (GNOME on Wayland, a rule to
// follow), flooded with calls from a program that is not GNOME Shell: SIGTERM, as the program
// gets it, still ends the window. A loop held by the flood would leave the request to the
// fallback that kills the process with status 143, this test with it.
#include "app_fixture.h"

#include "app/termination_signals.h"
#include "platform/desktop/desktop_table.h"
#include "platform/exit_status.h"
#include "session/auto_profile_rules.h"
#include "support/focus_flooder.h"
#include "support/private_bus.h"

#include <QTest>

#include <chrono>
#include <csignal>

namespace zantor::app::test {
namespace {

// What one program of the user's sends: measured to hold the old loop for seconds.
constexpr int kFloodCalls = 40'000;
// Only a hang reaches these.
constexpr auto kServiceDeadline = std::chrono::seconds(20);
constexpr int kEndDeadlineMs = 20'000;

TEST_F(WindowTest, SigtermEndsTheWindowDuringAFloodOfFocusCalls) {
    zantor::test::PrivateBus bus;
    if (bus.address().empty())
        GTEST_SKIP() << "no dbus-daemon (Debian: dbus-daemon)";
    context().kind = SessionKind{desktopNamed("GNOME"), true, {}};
    AutoProfiles rules;
    rules.addRule("zantor-no-such-game", 2);
    ASSERT_TRUE(saveAutoProfiles(context().profiles, context().paths.autoProfileFile(), rules));
    zantor::test::FocusFlooder flooder(bus.address());
    ASSERT_TRUE(flooder.connected());
    ASSERT_TRUE(start());
    ASSERT_TRUE(flooder.serviceOwned(kServiceDeadline));
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window(),
                     [this] { window().ExitProgram(kExitOk); });

    ASSERT_TRUE(flooder.flood(kFloodCalls, zantor::test::FocusFlooder::Replies::NotWanted));
    ::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().ended(); }, kEndDeadlineMs));
    EXPECT_EQ(window().exitCode(), kExitOk);
}

} // namespace
} // namespace zantor::app::test
