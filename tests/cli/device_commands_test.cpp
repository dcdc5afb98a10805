/*
 * Checks the device-facing pieces of zantorctl without a real mouse: `decodeCommand` reading
 * report bytes, `devicesCommand` and the describe helpers listing interfaces, the trace that
 * `TracingBackend` writes, and `requireMouse` refusing a missing or unusable mouse. Most tests run
 * on a `SimulatedMouse`, some driven by a `FakeClock` so that trace times are exact. The backend
 * comes either from `session::makeHidBackend`, which wraps the simulated mouse in a tracer only
 * when a trace stream is given, or from a `TracingBackend` built by hand. A `DeviceLink` must
 * `Scan` (or pass `requireMouse`) before a `CommandSender` on it can send.
 */
#include "cli/device_commands.h"
#include "device/device_context.h"
#include "device/tracing_backend.h"
#include "platform/hid/open_error.h"
#include "protocol/command_sender.h"
#include "session/session.h"
#include "simulator/simulated_mouse.h"
#include "support/device_test_support.h"
#include "support/fake_hid_backend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <sstream>

namespace zantor::cli {
namespace {

using namespace std::chrono_literals;

// What one decode run leaves: its exit status and everything it wrote to each stream.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs decodeCommand with default options and captures both streams.
Outcome decode(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = decodeCommand({}, args, out, err);
    return {status, out.str(), err.str()};
}

// One report in five spellings: separate bytes, one run of digits, 0x-prefixed and
// comma-separated, single digits in lower case, and colon-separated. The reports may be shorter
// than eight bytes.
TEST(DecodeCommand, ExplainsTheBytesGivenInAnyCommonSpelling) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"07", "10", "05", "05", "00", "00", "00", "00"},
         "CMD_BUTTON (0x10): device button 5 gets device function 5\n"},
        {{"07100505"}, "CMD_BUTTON (0x10): device button 5 gets device function 5\n"},
        {{"0x07,0x10,0x05,0x05"}, "CMD_BUTTON (0x10): device button 5 gets device function 5\n"},
        {{"7", "17", "0", "e2"}, "CMD_MEDIA_KEY (0x17): media key 0x00E2 Mute (media index 7)\n"},
        {{"06:F5:80:00"}, "event: device button 5 released\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome run = decode(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

// Input that is not hex bytes is a usage error (kExitUsage); hex that reads but names no known
// command or report id is kExitError. "071" has three digits and "0x" none after its prefix, so
// neither is a whole number of bytes.
TEST(DecodeCommand, RefusesWhatItCannotRead) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{}, kExitUsage, "zantorctl decode: give the report's bytes in hex, e.g. 07 10 01 01\n"},
        {{"07", "zz"}, kExitUsage, "zantorctl decode: 'zz' is not hex bytes\n"},
        {{"071"}, kExitUsage, "zantorctl decode: '071' is not a whole number of hex bytes\n"},
        {{"0x"}, kExitUsage, "zantorctl decode: '0x' is not a whole number of hex bytes\n"},
        {{"07", "99", "00", "00"}, kExitError, "zantorctl decode: unknown command 0x99\n"},
        {{"01", "02"},
         kExitError,
         "zantorctl decode: report id 0x01 is neither a command report (0x07) nor an event "
         "report (0x06)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome run = decode(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// The simulated mouse has two interfaces: #0 with 8-byte input reports on usage page FF00, and #1
// with 8-byte feature reports on FF01. The JSON form carries the same facts as fields.
TEST(DevicesCommand, ListsTheSimulatedMouse) {
    std::ostringstream out, err;
    EXPECT_EQ(devicesCommand({.simulate = true}, {}, out, err), 0);
    EXPECT_EQ(out.str(), "simulated:18F8:1086.0001  serial SIMULATED  simulated\n"
                         "  simulated:18F8:1086.0001#0  simulated  18F8:1086  usage FF00:0001  "
                         "input 8  output 0  feature 0  can open\n"
                         "  simulated:18F8:1086.0001#1  simulated  18F8:1086  usage FF01:0001  "
                         "input 0  output 0  feature 8  can open\n");
    EXPECT_EQ(err.str(), "");

    std::ostringstream json;
    EXPECT_EQ(devicesCommand({.simulate = true}, {.json = true}, json, err), 0);
    const auto mice = nlohmann::json::parse(json.str());
    ASSERT_EQ(mice.size(), 1u);
    EXPECT_EQ(mice[0]["device"], "simulated:18F8:1086.0001");
    EXPECT_EQ(mice[0]["serial"], "SIMULATED");
    const auto& interfaces = mice[0]["interfaces"];
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[1]["usagePage"], "FF01");
    EXPECT_EQ(interfaces[1]["featureReportLength"], 8);
    EXPECT_EQ(interfaces[1]["isMouse"], true);
    EXPECT_EQ(interfaces[1]["canOpen"], true);
}

// An open that fails with EACCES is reported as canOpen false, the system's text for the error,
// and a hint naming the udev rules file.
TEST(DevicesCommand, JsonSaysWhyTheMouseDoesNotOpen) {
    test::FakeClock clock;
    simulator::SimulatedMouse locked(clock, {.withCommandCollection = false, .openError = EACCES});
    const auto json = describeInterfaceJson(locked, *locked.enumerate().front());
    EXPECT_EQ(json["canOpen"], false);
    EXPECT_EQ(json["openError"], "Permission denied");
    EXPECT_NE(json["hint"].get<std::string>().find("70-zantor.rules"), std::string::npos);
}

TEST(DevicesCommand, TellsHowToGetAccessToTheMouse) {
    test::FakeClock clock;
    simulator::SimulatedMouse locked(clock, {.withCommandCollection = false, .openError = EACCES});
    const auto interface = locked.enumerate().front();
    ASSERT_TRUE(interface);
    EXPECT_EQ(describeInterfaceLine(locked, *interface),
              "simulated:18F8:1086.0001#0  simulated  18F8:1086  usage FF00:0001  input 8  "
              "output 0  feature 0  cannot open: Permission denied; " +
                  hid::permissionHint());

    // The same error on an interface that is not the mouse gets no hint, since the rule only
    // concerns the mouse.
    test::FakeHidBackend system; // another device's node is closed to users: no hint
    system.entries.push_back(
        test::FakeHidBackend::Entry{test::FakeHidBackend::otherInterface("keyboard")});
    system.entries.back()->writeError = EACCES;
    EXPECT_EQ(describeInterfaceLine(system, system.entries.back()->interface),
              "keyboard  /dev/keyboard  046D:C52B  usage 0001:0002  input 8  output 0  "
              "feature 0  cannot open: Permission denied");
}

// Each report sent is one line of seconds-style time with three decimals, a direction mark and the
// eight bytes; the regex requires exactly these two lines and nothing else.
TEST(Trace, EveryReportSentIsOneLine) {
    std::ostringstream out;
    protocol::SteadyClock clock;
    device::DeviceContext context(session::makeHidBackend(clock, {.simulate = true, .trace = &out}),
                                  clock);
    ASSERT_EQ(requireMouse(context.link, out), 0);
    EXPECT_TRUE(context.commands.SendButton(5, 5));
    EXPECT_TRUE(context.commands.SendHostExit());
    const std::regex line(R"(\d+\.\d{3} > 07 10 05 05 00 00 00 00
\d+\.\d{3} > 07 20 00 00 00 00 00 00
)");
    EXPECT_TRUE(std::regex_match(out.str(), line)) << out.str();

    // Without a trace the simulated mouse is the backend itself.
    simulator::SimulatedMouse* simulated = nullptr;
    // Without a trace stream no wrapper is built: the out-parameter points to the very backend
    // returned.
    auto plain = session::makeHidBackend(clock, {.simulate = true}, &simulated);
    EXPECT_EQ(plain.get(), simulated);
    device::DeviceLink plainLink(*plain);
    ASSERT_TRUE(plainLink.Scan());
    EXPECT_TRUE(protocol::CommandSender(plainLink, clock).SendHostExit());
}

// With a FakeClock the times are exact: 12345 µs after the start reads "12.345", and one second
// later "1012.345", so the unit is milliseconds with microseconds as decimals. Both outgoing (>)
// and incoming (<) reports are traced.
TEST(Trace, TimesBothDirectionsFromTheStart) {
    test::FakeClock clock;
    auto owned = std::make_unique<simulator::SimulatedMouse>(clock);
    simulator::SimulatedMouse& mouse = *owned;
    std::ostringstream out;
    const auto start = clock.now();
    device::TracingBackend tracing(std::move(owned), clock, start, out);
    device::DeviceLink link(tracing);
    protocol::CommandSender commands(link, clock);
    ASSERT_TRUE(link.Scan());
    clock.advance(12345us);
    EXPECT_TRUE(commands.SendButton(1, 1));
    clock.advance(1s);
    mouse.pressButton(6);
    ASSERT_TRUE(link.ReadEvent());
    EXPECT_EQ(out.str(), "12.345 > 07 10 01 01 00 00 00 00\n"
                         "1012.345 < 06 F6 02 00 00 00 00 00\n");
    // With no bytes the line ends at the direction mark, with no space after it.
    EXPECT_EQ(device::traceLine(0ns, '>', {}), "0.000 >");
}

// All three failures give kExitNoMouse and one line: an unplugged mouse is plainly absent, one
// that cannot be opened names the error and the permission hint, and one without a command
// collection names the interface it did find.
TEST(NoMouse, OneLineAndStatusTwo) {
    test::FakeClock clock;
    simulator::SimulatedMouse gone(clock);
    gone.unplug();
    device::DeviceLink absent(gone);
    std::ostringstream err;
    EXPECT_EQ(requireMouse(absent, err), kExitNoMouse);
    EXPECT_EQ(err.str(), "zantorctl: no ZANTOR mouse found\n");

    simulator::SimulatedMouse locked(clock, {.openError = EACCES});
    device::DeviceLink denied(locked);
    std::ostringstream hint;
    EXPECT_EQ(requireMouse(denied, hint), kExitNoMouse);
    EXPECT_EQ(hint.str(), "zantorctl: no ZANTOR mouse found: cannot open simulated: Permission "
                          "denied; " +
                              hid::permissionHint() + "\n");

    simulator::SimulatedMouse eventsOnly(clock, {.withCommandCollection = false});
    device::DeviceLink partial(eventsOnly);
    std::ostringstream missing;
    EXPECT_EQ(requireMouse(partial, missing), kExitNoMouse);
    EXPECT_EQ(missing.str(),
              "zantorctl: no ZANTOR mouse found: simulated:18F8:1086.0001#0 is the mouse but "
              "offers no command collection\n");
}

} // namespace
} // namespace zantor::cli
