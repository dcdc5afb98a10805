/*
 * Drives the simulated mouse through the same link and command sender the program uses, and
 * through its raw handles. The tests check what it enumerates and how each feature report lands in
 * its state or is refused. They also check which input reports its button presses produce and how
 * injected reports are trimmed. Further tests cover how unplug and plug kill old handles and queue
 * notifications, how the fake clock times the trace, and how a permission error limits opens.
 */
#include "device/device_link.h"
#include "platform/hid/open_error.h"
#include "protocol/command_sender.h"
#include "simulator/simulated_mouse.h"
#include "support/device_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zantor::simulator {
namespace {

using namespace std::chrono_literals;
using test::hexBytes;

// Members are built in declaration order, so the clock exists before the mouse, and the mouse
// exists before the link and sender that take them.
class SimulatedMouseTest : public ::testing::Test {
protected:
    std::unique_ptr<hid::HidHandle> openEvents() {
        auto handle = mouse.open(mouse.eventPath(), hid::OpenMode::Read);
        EXPECT_TRUE(handle) << handle.error().message;
        return handle ? std::move(*handle) : nullptr;
    }
    // A failure becomes the word error plus its code, so a test can compare a good read and an
    // error alike as one string.
    static std::string read(hid::HidHandle& handle) {
        std::uint8_t buffer[8];
        auto n = handle.readInputReport(buffer);
        return n ? hexBytes(buffer) : "error " + std::to_string(n.error().code);
    }

    test::FakeClock clock;
    SimulatedMouse mouse{clock};
    device::DeviceLink link{mouse};
    protocol::CommandSender commands{link, clock};
};

TEST_F(SimulatedMouseTest, ListsItsTwoVendorCollections) {
    const auto interfaces = mouse.enumerate();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0]->path, "simulated:18F8:1086.0001#0");
    EXPECT_EQ(interfaces[0]->caps, (hid::HidCaps{0xFF00, 0x0001, 8, 0, 0}));
    EXPECT_EQ(interfaces[1]->path, "simulated:18F8:1086.0001#1");
    EXPECT_EQ(interfaces[1]->caps, (hid::HidCaps{0xFF01, 0x0001, 0, 0, 8}));
    EXPECT_EQ(interfaces[1]->attributes, (hid::HidAttributes{0x18F8, 0x1086}));

    // Without the command collection the same vendor lists a single interface, and the product id
    // given in the options shows in its attributes.
    SimulatedMouse other(clock, {.productId = 0x0FC0, .withCommandCollection = false});
    const auto only = other.enumerate();
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0]->attributes, (hid::HidAttributes{0x18F8, 0x0FC0}));
}

TEST_F(SimulatedMouseTest, TakesEveryCommandIntoItsState) {
    ASSERT_TRUE(link.Scan());
    const int functions[] = {1, 0, 3, 6, 12, 11};
    for (int b = 0; b < 6; ++b)
        EXPECT_TRUE(commands.SendButton(b + 1, functions[b]));
    EXPECT_TRUE(commands.SendWheel(1));
    EXPECT_TRUE(commands.SendLight(0x15, 0, 3));
    for (int level = 0; level < 6; ++level) {
        EXPECT_TRUE(commands.SendDpi(4, level, 11 - level, 0x33));
        EXPECT_TRUE(commands.SendDpiColour(level, level, 15 - level, level * 2));
    }
    EXPECT_TRUE(commands.SendFire(300));
    EXPECT_TRUE(commands.KeyEvent(0x04, protocol::kKeyActionPress));
    EXPECT_TRUE(commands.KeyEvent(protocol::kKeyRightButton, protocol::kKeyActionPress));
    EXPECT_TRUE(commands.SendMediaKey(7));
    EXPECT_TRUE(commands.SendMediaKey(3));
    EXPECT_TRUE(commands.SendHostExit());

    const SimulatedMouseState s = mouse.state();
    EXPECT_EQ(s.buttonFunctions, (std::array<int, 6>{1, 0, 3, 6, 12, 11}));
    EXPECT_EQ(s.wheelStatus, 1);
    EXPECT_EQ(s.cycleColourMask, 0x15);
    EXPECT_EQ(s.lightModeByte, 0x83);
    EXPECT_EQ(s.dpiLevel, 4);
    EXPECT_EQ(s.dpiEnabledBits, 0x33);
    EXPECT_EQ(s.dpiStepCodes, (std::array<int, 6>{15, 14, 13, 11, 9, 7}));
    EXPECT_EQ(s.dpiColours[5], (SimulatedMouseState::Colour{5, 10, 10}));
    EXPECT_EQ(s.fireValue, 37);
    EXPECT_EQ(s.keys.keySlots[0], 0x04);
    EXPECT_EQ(s.keys.mouseButtons, 0xFD);
    EXPECT_EQ(s.mediaKeys, (std::vector<std::uint16_t>{0x00E2, 0x00E9}));
    EXPECT_EQ(s.hostExits, 1);
    EXPECT_EQ(s.rejectedReports, 0);

    const auto trace = mouse.trace();
    // One trace entry per command sent: six buttons, wheel and light, twelve DPI and colour
    // commands, fire, two keys, two media keys and the exit make 26. Entry 3 is the fourth button
    // command, with button 04 and function 06 after 07 10.
    ASSERT_EQ(trace.size(), 6u + 2 + 12 + 1 + 2 + 2 + 1);
    EXPECT_EQ(hexBytes(trace[3].bytes), "07 10 04 06 00 00 00 00");
    EXPECT_EQ(trace.back().direction, '>');
}

TEST_F(SimulatedMouseTest, RefusesWhatTheMouseCannotTake) {
    auto write = mouse.open(mouse.commandPath(), hid::OpenMode::Write);
    ASSERT_TRUE(write);
    const std::uint8_t wrongId[] = {0x05, 0x10, 0x01, 0x01, 0, 0, 0, 0};
    // A report id other than 0x07 fails the send itself with EPIPE. The unknown command and the
    // out-of-range level below are accepted by the send and only counted as rejected, so the DPI
    // step codes stay at their defaults.
    EXPECT_EQ((*write)->sendFeatureReport(wrongId).error().code, EPIPE);
    const std::uint8_t unknown[] = {0x07, 0x33, 0x01, 0x01, 0, 0, 0, 0};
    EXPECT_TRUE((*write)->sendFeatureReport(unknown));
    const std::uint8_t badLevel[] = {0x07, 0x09, 0x40, 0x1F, 0, 0, 0, 0};
    EXPECT_TRUE((*write)->sendFeatureReport(badLevel));
    EXPECT_EQ(mouse.state().rejectedReports, 2);
    EXPECT_EQ(mouse.state().dpiStepCodes, SimulatedMouseState{}.dpiStepCodes);

    auto read = mouse.open(mouse.commandPath(), hid::OpenMode::Read);
    ASSERT_TRUE(read);
    // A handle opened for reading cannot send and fails with EBADF.
    EXPECT_EQ((*read)->sendFeatureReport(unknown).error().code, EBADF);
}

TEST_F(SimulatedMouseTest, ReportsButtonsAsTheMouseDoes) {
    ASSERT_TRUE(link.Scan());
    auto events = openEvents();
    EXPECT_TRUE(commands.SendButton(1, 1));  // the mouse clicks on its own: nothing is reported
    EXPECT_TRUE(commands.SendButton(3, 0));  // left to the host
    EXPECT_TRUE(commands.SendButton(4, 6));  // DPI cycle
    EXPECT_TRUE(commands.SendButton(5, 11)); // DPI up
    EXPECT_TRUE(commands.SendButton(2, 12)); // DPI down
    // Each SendDpi call names current level 3 and mask 0x2D, so the mouse sits at level 3, which
    // the cycle and up/down presses below start from.
    for (int level = 0; level < 6; ++level)
        EXPECT_TRUE(commands.SendDpi(3, level, level, 0x2D)); // levels 0, 2, 3 and 5 enabled

    struct Step {
        int button;
        bool press;
        const char* report; // nullptr: nothing reported
    } steps[] = {
        {1, true, nullptr},
        {3, true, "06 F3 00 00 00 00 00 00"},
        {3, false, "06 F3 80 00 00 00 00 00"},
        {4, true, "06 F4 05 00 00 00 00 00"}, // cycles from 3 to 5
        {4, true, "06 F4 00 00 00 00 00 00"}, // and wraps to the first enabled level
        {4, false, "06 F4 80 00 00 00 00 00"},
        {5, true, "06 F5 02 00 00 00 00 00"}, // up, skipping disabled level 1
        {5, true, "06 F5 03 00 00 00 00 00"},
        {5, true, "06 F5 05 00 00 00 00 00"},
        {5, true, "06 F5 05 00 00 00 00 00"}, // stays at the top
        {2, true, "06 F2 03 00 00 00 00 00"}, // down
        {2, true, "06 F2 02 00 00 00 00 00"},
        {2, true, "06 F2 00 00 00 00 00 00"},
        {2, true, "06 F2 00 00 00 00 00 00"}, // stays at the bottom
    };
    std::vector<std::string> expected;
    // All steps run before any read: the event handle queues every report in order, so the reads
    // at the end see them as one sequence.
    for (const Step& s : steps) {
        s.press ? mouse.pressButton(s.button) : mouse.releaseButton(s.button);
        if (s.report)
            expected.push_back(s.report);
    }
    for (const std::string& report : expected)
        EXPECT_EQ(read(*events), report);
    // The last presses of button 2 left the level at 0, the lowest enabled level, and the state
    // agrees with the last report.
    EXPECT_EQ(mouse.state().dpiLevel, 0);
}

TEST_F(SimulatedMouseTest, InjectedReportsArriveAsTheKernelWouldHandThemOver) {
    auto events = openEvents();
    auto commandSide = mouse.open(mouse.commandPath(), hid::OpenMode::Read);
    ASSERT_TRUE(commandSide);
    // Reports are handed over as eight bytes: an undeclared id is dropped, a two-byte report is
    // padded with zeros and a ten-byte one is cut after its eighth byte.
    mouse.injectInputReport(test::bytesOf("05 F1 00 00 00 00 00 00")); // undeclared id: dropped
    mouse.injectInputReport(test::bytesOf("06 F1"));
    mouse.injectInputReport(test::bytesOf("06 00 01 02 03 04 05 06 07 08"));
    EXPECT_EQ(read(*events), "06 F1 00 00 00 00 00 00");
    EXPECT_EQ(read(*events), "06 00 01 02 03 04 05 06");

    (*commandSide)->interrupt(); // the command collection has no input report to wait for
    // interrupt wakes a reader that would otherwise wait for good, and the read reports ECANCELED.
    EXPECT_EQ(read(**commandSide), "error " + std::to_string(ECANCELED));
}

TEST_F(SimulatedMouseTest, UnplugAndPlugAgain) {
    ASSERT_TRUE(mouse.registerNotifications());
    const std::string oldEvents = mouse.eventPath(), oldCommands = mouse.commandPath();
    auto events = openEvents();
    auto write = mouse.open(oldCommands, hid::OpenMode::Write);
    ASSERT_TRUE(write);
    mouse.injectInputReport(test::bytesOf("06 F1 00 00 00 00 00 00"));

    // After the unplug, reports already queued stay readable, then every further read or send on
    // the old handles fails with EIO. The device enumerates as empty and its old paths no longer
    // open.
    mouse.unplug();
    EXPECT_EQ(read(*events), "06 F1 00 00 00 00 00 00"); // what was queued comes first
    EXPECT_EQ(read(*events), "error " + std::to_string(EIO));
    const std::uint8_t exit[] = {0x07, 0x20, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ((*write)->sendFeatureReport(exit).error().code, EIO);
    EXPECT_TRUE(mouse.enumerate().empty());
    EXPECT_FALSE(mouse.open(oldEvents, hid::OpenMode::Query));

    mouse.plug();
    EXPECT_NE(mouse.eventPath(), oldEvents);
    EXPECT_EQ(read(*events), "error " + std::to_string(EIO)); // old handles stay dead
    // Plugging in gives new paths. The four notifications are a removal and then an arrival, with
    // entries 1 and 3 carrying the old and new command paths, and taking them empties the queue.
    const auto changes = mouse.takeNotifications();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].event, hid::DeviceEvent::RemoveComplete);
    EXPECT_EQ(changes[1].data.name, oldCommands);
    EXPECT_EQ(changes[2].event, hid::DeviceEvent::Arrival);
    EXPECT_EQ(changes[3].data.name, mouse.commandPath());
    EXPECT_TRUE(mouse.takeNotifications().empty());
}

// Without registerNotifications, an unplug and a plug leave nothing to take.
TEST_F(SimulatedMouseTest, NoNotificationsBeforeRegistration) {
    mouse.unplug();
    mouse.plug();
    EXPECT_TRUE(mouse.takeNotifications().empty());
}

TEST_F(SimulatedMouseTest, TraceIsTimedFromCreation) {
    auto write = mouse.open(mouse.commandPath(), hid::OpenMode::Write);
    ASSERT_TRUE(write);
    clock.advance(5ms);
    const std::uint8_t button[] = {0x07, 0x10, 0x03, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE((*write)->sendFeatureReport(button));
    clock.advance(2500us);
    mouse.pressButton(3);
    // Times count from the mouse's creation on the fake clock: the write at 5 ms, then the press
    // 2.5 ms later at 7.5 ms. A '>' marks what the host sent and a '<' what the mouse reported.
    EXPECT_EQ(mouse.trace(), (std::vector<SimulatedMouse::TraceEntry>{
                                 {5ms, '>', test::bytesOf("07 10 03 00 00 00 00 00")},
                                 {7500us, '<', test::bytesOf("06 F3 00 00 00 00 00 00")},
                             }));
}

TEST_F(SimulatedMouseTest, WithoutPermissionOnlyQueriesOpen) {
    SimulatedMouse locked(clock, {.openError = EACCES});
    device::DeviceLink lockedLink(locked);
    // With every open failing with EACCES the scan still succeeds, because query opens still work,
    // but no write handle is held and both collections record a failure.
    EXPECT_TRUE(lockedLink.Scan());
    EXPECT_FALSE(lockedLink.writeOpen());
    const auto failures = lockedLink.openFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].error.code, EACCES);
    // The hint fits this machine: it names the rule to install, or the one installed.
    EXPECT_TRUE(failures[1].error.message.ends_with("Permission denied; " + hid::permissionHint()))
        << failures[1].error.message;
}

} // namespace
} // namespace zantor::simulator
