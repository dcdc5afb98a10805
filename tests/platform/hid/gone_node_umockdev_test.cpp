// A mouse whose nodes are gone, however its removal is told, leaves the connection at once:
// the next mouse plugged in is opened. udev may tell the removal before the node has left (as
// umockdev does), after it (as a real kernel does), late or never. Runs under umockdev-wrapper.
#include "cli/commands.h"
#include "device/device_link.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/hid/mouse_arrival_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zantor::hid {
namespace {

using namespace std::chrono_literals;
using device::DeviceChangeOutcome;
using test::eventually;
using test::MouseArrivalTest;
using test::SharedText;

enum class Unplug {
    EventThenNode,   // udev tells the removal, the next mouse arrives, then the nodes leave
    NodeThenEvent,   // the nodes leave, the next mouse arrives, and no removal is told
    TellsBeforeScan, // the removal is told, a scan opens the nodes before it is taken
};

const char* nameOf(Unplug unplug) {
    switch (unplug) {
    case Unplug::EventThenNode:
        return "EventThenNode";
    case Unplug::NodeThenEvent:
        return "NodeThenEvent";
    case Unplug::TellsBeforeScan:
        return "TellsBeforeScan";
    }
    return "";
}

void PrintTo(Unplug unplug, std::ostream* out) {
    *out << nameOf(unplug);
}

class GoneNodeTest : public MouseArrivalTest {
protected:
    struct Mouse {
        std::string boot, vendor; // the syspaths of its two nodes
        std::string vendorNode;   // /dev/hidrawN of its vendor collections
    };
    // The realistic mouse on USB device 1-`usb`.
    Mouse plug(int usb) {
        Mouse mouse;
        mouse.boot = addBootInterface(usb, 2 * usb - 1);
        mouse.vendor = addVendorInterface(usb, 2 * usb);
        mouse.vendorNode = "/dev/hidraw" + std::to_string(usb * 2 + 1);
        return mouse;
    }
    void tellRemoved(const Mouse& mouse) {
        uevent(mouse.boot, "remove");
        uevent(mouse.vendor, "remove");
    }
    // The nodes leave the tree without a word from udev.
    void takeNodes(const Mouse& mouse) {
        umockdev_testbed_remove_device(testbed_, mouse.boot.c_str());
        umockdev_testbed_remove_device(testbed_, mouse.vendor.c_str());
    }
};

class GoneNodeLinkTest : public GoneNodeTest, public ::testing::WithParamInterface<Unplug> {};

// The connection through the DeviceLink as a program's loop drives it.
TEST_P(GoneNodeLinkTest, TheNextMouseIsOpened) {
    const Mouse first = plug(1); // there before the backend watches
    HidrawBackend backend;
    device::DeviceLink link(backend);
    ASSERT_TRUE(backend.registerNotifications());
    ASSERT_TRUE(link.Scan());
    ASSERT_TRUE(link.connected());
    const int fd = backend.notificationFd();

    std::vector<DeviceChangeOutcome> outcomes;
    auto take = [&] {
        for (const DeviceChangeOutcome outcome : link.processNotifications())
            if (outcome != DeviceChangeOutcome::None)
                outcomes.push_back(outcome);
    };
    auto untilArrived = [&] {
        while (std::find(outcomes.begin(), outcomes.end(), DeviceChangeOutcome::Arrived) ==
                   outcomes.end() &&
               waitReadable(fd))
            take();
    };
    Mouse second;
    switch (GetParam()) {
    case Unplug::EventThenNode:
        tellRemoved(first);
        second = plug(2);
        untilArrived();
        takeNodes(first);
        break;
    case Unplug::NodeThenEvent:
        takeNodes(first);
        second = plug(2);
        untilArrived();
        break;
    case Unplug::TellsBeforeScan:
        tellRemoved(first);
        ASSERT_TRUE(link.Scan()); // the removal waits in the monitor's queue
        second = plug(2);
        untilArrived();
        takeNodes(first);
        break;
    }

    EXPECT_EQ(outcomes, (std::vector{DeviceChangeOutcome::Removed, DeviceChangeOutcome::Arrived}));
    EXPECT_TRUE(link.connected());
    EXPECT_EQ(link.devicePath(), second.vendor + "#3");
    // A press on the second mouse reaches the reader.
    std::atomic<bool> read{false};
    std::thread reader([&] { read = link.ReadEvent(); });
    sendReport(second.vendorNode, {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0});
    EXPECT_TRUE(eventually([&] { return read.load(); }, 5s)) << "the second mouse is not read";
    link.shutdown();
    reader.join();
}

INSTANTIATE_TEST_SUITE_P(Orders, GoneNodeLinkTest,
                         ::testing::Values(Unplug::EventThenNode, Unplug::NodeThenEvent,
                                           Unplug::TellsBeforeScan),
                         [](const auto& info) { return nameOf(info.param); });

std::size_t linesOf(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0)
        return 0;
    const std::string text = test::readFile(path);
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// What listen said of the mouse coming and going, one line each.
std::vector<std::string> mouseLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line == "mouse connected" || line == "mouse removed")
            lines.push_back(line);
    return lines;
}

// One `zantorctl listen` for a row of mice, each unplugged one way or the other as the next is
// plugged in: every one is connected and its back button starts the calculator.
TEST_F(GoneNodeTest, ListenTakesEveryMouseThatFollowsOneThatWentAway) {
    std::string starts;
    ASSERT_NO_FATAL_FAILURE(countCalculatorStartsOnBack(starts));

    SharedText text;
    std::ostream out(&text);
    int status = -1;
    std::atomic<bool> finished{false};
    std::thread listening([&] {
        status = cli::runZantorctl({"--home", home.path(), "listen"}, out, out);
        finished = true;
    });
    auto connections = [&] {
        const auto lines = mouseLines(text.text());
        return std::count(lines.begin(), lines.end(), "mouse connected");
    };
    // The back button on the mouse plugged last starts the calculator for the n-th time.
    auto pressStarts = [&](const Mouse& mouse, std::size_t n) {
        sendReport(mouse.vendorNode, {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0});
        sendReport(mouse.vendorNode, {0x06, 0xF4, 0x80, 0, 0, 0, 0, 0});
        return eventually([&] { return linesOf(starts) == n; }, 5s);
    };

    const Unplug rounds[] = {Unplug::EventThenNode, Unplug::NodeThenEvent, Unplug::EventThenNode,
                             Unplug::NodeThenEvent};
    std::vector<std::string> told{"mouse connected"};
    if (eventually([&] { return text.text().find("waiting for one") != std::string::npos; }, 10s)) {
        Mouse mouse = plug(1);
        const bool first =
            eventually([&] { return connections() == 1; }, 10s) && pressStarts(mouse, 1);
        EXPECT_TRUE(first) << text.text();
        for (std::size_t round = 0; first && round < std::size(rounds); ++round) {
            SCOPED_TRACE(nameOf(rounds[round]));
            const Mouse gone = mouse;
            if (rounds[round] == Unplug::EventThenNode)
                tellRemoved(gone);
            else
                takeNodes(gone);
            mouse = plug(int(round) + 2);
            const bool connected =
                eventually([&] { return connections() == long(round) + 2; }, 10s);
            if (rounds[round] == Unplug::EventThenNode)
                takeNodes(gone);
            told.insert(told.end(), {"mouse removed", "mouse connected"});
            if (!connected || !pressStarts(mouse, round + 2)) {
                ADD_FAILURE() << "the mouse of round " << round + 1 << " was not taken\n"
                              << text.text();
                break;
            }
        }
    }
    if (!finished) // Ctrl+C
        ::kill(::getpid(), SIGINT);
    listening.join();

    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(mouseLines(text.text()), told) << text.text();
    EXPECT_EQ(linesOf(starts), std::size(rounds) + 1);
}

} // namespace
} // namespace zantor::hid
