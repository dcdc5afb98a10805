/*
 * Drives PushSettings against the engine fixture's simulated mouse and fake desktop, and checks
 * the sent reports, the saved files and the PushResult fields together. Each push writes the
 * configuration and macro files, sends a fixed sequence of feature reports to the mouse, and sets
 * pointer speed and wheel lines on the desktop. In these tests a failure in any one of those three
 * parts leaves the other two done. takeSent drains the reports the mouse received since the last
 * call, so each test takes them once per push. Between pushes the tests toggle unplugging, refused
 * reports and failing desktop queries on the fakes.
 */
#include "device/settings_push.h"

#include "device/engine_fixture.h"

#include <sys/stat.h>

namespace zantor::device {
namespace {

using test::readFile;

// The empty subclass only names the tests; settings, paths, device, desktop, mouse and profiles
// all come from EngineFixture.
class SettingsPushTest : public test::EngineFixture {};

TEST_F(SettingsPushTest, TheDefaultConfigurationSendsTwentyOneReportsInOrder) {
    ASSERT_TRUE(PushSettings(settings, paths, device, desktop).saved);
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 21u);
    // Button reports go out in device order 1, 2, 3, 5, 4, 6, so the fourth report carries device
    // button 5; the button function test below relies on that position.
    const std::vector<std::string> buttons(sent.begin(), sent.begin() + 6);
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"07 10 01 01 00 00 00 00", "07 10 02 02 00 00 00 00",
                                        "07 10 03 03 00 00 00 00", "07 10 05 05 00 00 00 00",
                                        "07 10 04 04 00 00 00 00", "07 10 06 06 00 00 00 00"}));
    // Each report is text of space-separated hex bytes, so substr(3, 2) picks the second byte: "07
    // 10 01 01 ..." yields "10".
    std::string commands;
    for (const auto& report : sent)
        commands += report.substr(3, 2) + " ";
    // Six button reports, one each of 11 and 13, six pairs of 09 and 14, and a closing 12 make the
    // 21 reports.
    EXPECT_EQ(commands, "10 10 10 10 10 10 11 13 09 14 09 14 09 14 09 14 09 14 09 14 12 ");

    // The mouse now holds the configuration.
    const auto state = mouse.state();
    // The simulated mouse keeps what it took: these are its DPI step codes and level after the
    // default push, with no report rejected.
    EXPECT_EQ(state.dpiStepCodes, (std::array<int, 6>{3, 5, 6, 9, 13, 15}));
    EXPECT_EQ(state.dpiLevel, 1);
    EXPECT_EQ(state.rejectedReports, 0);

    // A second push from the same settings must save again and send byte-identical reports, so
    // nothing from the first push changes the second.
    const PushResult pushed = PushSettings(settings, paths, device, desktop);
    EXPECT_TRUE(pushed.saved);
    EXPECT_EQ(pushed.failedSends, 0);
    EXPECT_EQ(takeSent(), sent) << "a second push sends the same reports";
}

TEST_F(SettingsPushTest, ReportsTheSendsTheMouseDidNotTake) {
    mouse.refuseReports(EPIPE);
    const PushResult refused = PushSettings(settings, paths, device, desktop);
    // Every send fails with EPIPE, so all kPushReports sends count as failed, and lastFailure
    // holds the last error with its system wording.
    EXPECT_EQ(refused.failedSends, kPushReports);
    EXPECT_EQ(refused.lastFailure, "cannot send a feature report to simulated: Broken pipe");
    // The two desktop sets are pointer speed and wheel lines; failed sends do not skip them.
    EXPECT_EQ(desktop.sets, 2) << "the desktop settings are still made";

    // Zero turns the refusal off, and the next push sends with no failures.
    mouse.refuseReports(0);
    EXPECT_EQ(PushSettings(settings, paths, device, desktop).failedSends, 0);
}

// The cable pulled after each report of a push: the push says how many the mouse did not take
// and why, the files are stored whole all the same, and once the mouse is back the next push
// gives it the whole configuration.
TEST_F(SettingsPushTest, AMouseUnpluggedAtEachPointOfAPushGetsItAllWhenItComesBack) {
    // One named user macro gives the macro library content, so the byte comparison after each cut
    // push checks more than an empty library.
    settings.macros.userMacros[0].setName("Kept");
    settings.macros.userMacroCount = 1;
    // The uninterrupted push is the reference: its reports, its config file and its macro library
    // bytes.
    ASSERT_TRUE(PushSettings(settings, paths, device, desktop).saved);
    const std::vector<std::string> whole = takeSent();
    const std::string config = zantor::test::readFile(paths.configFile());
    const std::string library = zantor::test::readFile(paths.macroFile(settings.language));
    // For each cut point the first `taken` sends reach the mouse; for example, taken = 5 leaves
    // kPushReports - 5 sends counted as failed.
    for (int taken = 0; taken < kPushReports; ++taken) {
        SCOPED_TRACE("unplugged after " + std::to_string(taken) + " reports");
        mouse.unplugAfterReports(taken);
        const PushResult pushed = PushSettings(settings, paths, device, desktop);
        EXPECT_TRUE(pushed.saved);
        EXPECT_EQ(pushed.failedSends, kPushReports - taken);
        EXPECT_NE(pushed.lastFailure, "");
        // The files are still written whole, so they match the reference byte for byte.
        EXPECT_EQ(zantor::test::readFile(paths.configFile()), config);
        EXPECT_EQ(zantor::test::readFile(paths.macroFile(settings.language)), library);
        const std::vector<std::string> partial = takeSent();
        // What the mouse got before the cut is exactly the start of the full sequence, in order.
        EXPECT_EQ(partial, std::vector<std::string>(whole.begin(), whole.begin() + taken));

        mouse.plug();
        // The link sees the replug only after it processes notifications, which the connected()
        // check confirms.
        device.link.processNotifications();
        ASSERT_TRUE(device.link.connected());
        // After reconnecting, the whole sequence goes out again, not only the part that was
        // missed.
        const PushResult again = PushSettings(settings, paths, device, desktop);
        EXPECT_EQ(again.failedSends, 0);
        EXPECT_EQ(takeSent(), whole);
    }
}

TEST_F(SettingsPushTest, DeviceCodesAndTheButtonsThatReportTheirDpiLevel) {
    // Each case pairs a button function with the code its report should carry and whether the
    // device then flags that button as reporting its DPI level; function -1 goes out as 0xFF, and
    // several functions share code 0.
    struct Case {
        int function, deviceCode;
        bool reportsDpi;
    } cases[] = {{15, 11, true}, {16, 12, true}, {6, 6, true},  {14, 10, false},
                 {21, 0, false}, {45, 0, false}, {9, 0, false}, {-1, 0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Index 3 is device button 5, whose report is fourth in send order, hence sent[3].
        settings.config.buttonFunction[3] = c.function; // device button 5
        ASSERT_TRUE(PushSettings(settings, paths, device, desktop).saved);
        const auto sent = takeSent();
        ASSERT_EQ(sent.size(), 21u);
        char expected[32];
        // %02X gives two upper-case hex digits, so function 15 expects "07 10 05 0B", the first 11
        // characters of the report.
        std::snprintf(expected, sizeof expected, "07 10 05 %02X", c.deviceCode);
        EXPECT_EQ(sent[3].substr(0, 11), expected);
        // reportsDpiLevel holds one atomic flag per button and is read with load().
        EXPECT_EQ(device.reportsDpiLevel[3].load(), c.reportsDpi);
    }
}

TEST_F(SettingsPushTest, DesktopSpeedsFollowTheirTablesAndAFailedQuerySkipsTheSet) {
    struct Case {
        // From these rows, pointer speeds 0, 4 and 9 give desktop speeds 1, 8 and 18, and 200 also
        // gives 18; wheel speeds 0, 2 and 9 give 1, 3 and 10 lines, and 255 gives 0.
        int pointerSpeed, wheelSpeed, desktopSpeed, lines;
    } cases[] = {{0, 0, 1, 1}, {4, 2, 8, 3}, {9, 9, 18, 10}, {200, 255, 18, 0}};
    for (const auto& c : cases) {
        settings.config.pointerSpeed = std::uint8_t(c.pointerSpeed);
        settings.config.wheelSpeed = std::uint8_t(c.wheelSpeed);
        ASSERT_TRUE(PushSettings(settings, paths, device, desktop).saved);
        EXPECT_EQ(desktop.speed, c.desktopSpeed);
        EXPECT_EQ(desktop.lines, c.lines);
    }
    // Resets the set counter so that only this push's sets are counted.
    desktop.sets = 0;
    // When the pointer speed query fails, the push skips that set but still sets the wheel lines,
    // and the failure line carries the query's own error text.
    desktop.speedQueryFails = true;
    const PushResult pushed = PushSettings(settings, paths, device, desktop);
    ASSERT_TRUE(pushed.saved);
    EXPECT_EQ(desktop.sets, 1) << "only the wheel lines";
    EXPECT_EQ(
        pushed.desktopFailures,
        std::vector<std::string>{"pointer speed not set: gsettings did not answer within 2 s"})
        << "a skipped set is told with why its query failed";
}

// A desktop setting that is not set is told, one line each, and changes nothing of what the
// mouse and the files got.
TEST_F(SettingsPushTest, DesktopSettingsNotSetAreToldAndTheRestStands) {
    // Once the lines query works, wheel speed 4 should give 5 lines, which the last check
    // confirms.
    settings.config.wheelSpeed = 4;
    // A failing speed set and a failing lines query are separate paths: the first reports an exit
    // status, the second a missing number, each on its own line with pointer speed first.
    desktop.speedSetFails = true;
    desktop.linesQueryFails = true;
    const PushResult pushed = PushSettings(settings, paths, device, desktop);
    EXPECT_TRUE(pushed.saved);
    EXPECT_EQ(pushed.failedSends, 0);
    EXPECT_EQ(takeSent().size(), std::size_t(kPushReports));
    // 3 is the value the fake already held; the lines set is skipped, not made with a guessed
    // value.
    EXPECT_EQ(desktop.lines, 3) << "not set after its query failed";
    EXPECT_EQ(pushed.desktopFailures,
              (std::vector<std::string>{
                  "pointer speed not set: gsettings failed with exit status 1",
                  "wheel lines not set: kreadconfig6 gave no number for WheelScrollLines"}));

    // With both faults cleared, the same push leaves desktopFailures empty.
    desktop.speedSetFails = desktop.linesQueryFails = false;
    EXPECT_TRUE(PushSettings(settings, paths, device, desktop).desktopFailures.empty());
    EXPECT_EQ(desktop.lines, 5);
}

TEST_F(SettingsPushTest, WithoutAMouseTheFilesAndDesktopAreStillWritten) {
    // Processing notifications makes the link see the unplug before the push.
    mouse.unplug();
    device.link.processNotifications();
    // Config slot 3 and one user macro give the saved files values that can be told apart when
    // read back.
    settings.currentConfig = 3;
    settings.macros.userMacros[0].setName("Kept");
    settings.macros.userMacroCount = 1;
    std::vector<std::string> hooks;
    // The repaint hook runs exactly once even with no mouse; hooks records each call.
    const PushResult pushed = PushSettings(settings, paths, device, desktop, {.repaint = [&] {
                                               hooks.push_back("repaint");
                                           }});
    EXPECT_TRUE(pushed.saved);
    EXPECT_TRUE(takeSent().empty());
    // With no mouse nothing reaches takeSent, yet every report is counted as failed.
    EXPECT_EQ(pushed.failedSends, kPushReports);
    EXPECT_EQ(hooks, (std::vector<std::string>{"repaint"}));
    EXPECT_EQ(desktop.sets, 2);
    // CurConfig names the current slot, and section Config3 holds that slot's K0 and macro count.
    auto snapshot = profiles.snapshot(paths.configFile());
    EXPECT_EQ(snapshot.read("Init", "CurConfig", 5), "3");
    EXPECT_EQ(snapshot.read("Config3", "K0", 5), "1");
    EXPECT_EQ(snapshot.read("Config3", "macroNum", 5), "1");
    // The macro file for language 1 records the same macro count.
    EXPECT_EQ(profiles.read(paths.macroFile(1), "Macros", "macroNum", 5), "1");
}

// The mouse gets the configuration even when it cannot be stored, and the caller learns why.
TEST_F(SettingsPushTest, ASaveThatFailsIsReturnedAndTheReportsAreStillSent) {
    const std::string library = paths.macroFile(settings.language);
    // A FIFO at the library path makes the save fail.
    ASSERT_EQ(::mkfifo(library.c_str(), 0600), 0); // cannot be read, so is never rewritten
    const Status saved = PushSettings(settings, paths, device, desktop).saved;
    ASSERT_FALSE(saved);
    // The failure message names the path that could not be written.
    EXPECT_NE(saved.error().message.find(library), std::string::npos) << saved.error().message;
    // Every report is still sent, even though saving failed.
    EXPECT_EQ(takeSent().size(), std::size_t(kPushReports));
    struct stat st {};
    ASSERT_EQ(::stat(library.c_str(), &st), 0);
    // The node is still a FIFO, so the push did not replace what was at that path.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
} // namespace zantor::device
