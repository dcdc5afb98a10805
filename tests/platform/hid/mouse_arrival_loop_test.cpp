// A mouse plugged in while `zantorctl listen` waits, again and again: its two nodes arrive in
// either order, some time apart, and every press on it must start what its button is set to.
// Built twice: a few rounds in the normal run, many under the stress label.
#include "cli/commands.h"
#include "platform/hid/mouse_arrival_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#ifndef ZANTOR_ARRIVAL_ROUNDS
#define ZANTOR_ARRIVAL_ROUNDS 2
#define ZANTOR_ARRIVAL_RUN Short
#endif

namespace zantor::test {
namespace {

enum class FirstNode { Boot, Vendor };

struct Arrival {
    FirstNode first;
    int gapMs; // between the two nodes
};

std::string nameOf(const ::testing::TestParamInfo<Arrival>& info) {
    return std::string(info.param.first == FirstNode::Boot ? "BootNodeFirst" : "VendorNodeFirst") +
           std::to_string(info.param.gapMs) + "ms";
}

std::size_t linesOf(const std::string& path) {
    const std::string text = readFile(path);
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

class MouseArrivalLoopTest : public MouseArrivalTest,
                             public ::testing::WithParamInterface<Arrival> {};

TEST_P(MouseArrivalLoopTest, EveryMousePluggedInWhileListenWaitsCarriesOutItsPress) {
    // The back button (device button 4) starts a calculator: a stand-in that counts its starts.
    std::string starts;
    ASSERT_NO_FATAL_FAILURE(countCalculatorStartsOnBack(starts));

    const Arrival arrival = GetParam();
    for (int round = 0; round < ZANTOR_ARRIVAL_ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        SharedText text;
        std::ostream out(&text);
        int status = -1;
        std::atomic<bool> finished{false};
        std::thread listening([&] {
            status = cli::runZantorctl({"--home", home.path(), "listen"}, out, out);
            finished = true;
        });
        const bool waiting = eventually(
            [&] { return text.text().find("waiting for one") != std::string::npos; }, 10s);

        // A new USB device each round, as the kernel numbers a mouse plugged in again.
        const int usb = round + 1;
        std::string nodes[2];
        bool connected = false, started = false;
        if (waiting) {
            const bool bootFirst = arrival.first == FirstNode::Boot;
            nodes[0] = bootFirst ? addBootInterface(usb, 2 * round + 1)
                                 : addVendorInterface(usb, 2 * round + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(arrival.gapMs));
            nodes[1] = bootFirst ? addVendorInterface(usb, 2 * round + 2)
                                 : addBootInterface(usb, 2 * round + 2);
            connected = eventually(
                [&] { return text.text().find("mouse connected") != std::string::npos; }, 10s);
            if (connected) {
                sendReport("/dev/hidraw" + std::to_string(usb * 2 + 1),
                           {0x06, 0xF4, 0x01, 0, 0, 0, 0, 0});
                started =
                    eventually([&] { return linesOf(starts) == std::size_t(round + 1); }, 10s);
            }
        }
        if (!finished) // Ctrl+C
            ::kill(::getpid(), SIGINT);
        listening.join();
        for (const std::string& node : nodes)
            if (!node.empty())
                remove(node);

        EXPECT_EQ(status, kExitOk);
        ASSERT_TRUE(waiting) << text.text();
        ASSERT_TRUE(connected) << text.text();
        ASSERT_TRUE(started) << "the press did not start the calculator\n" << text.text();
        EXPECT_EQ(linesOf(starts), std::size_t(round + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZANTOR_ARRIVAL_RUN, MouseArrivalLoopTest,
    ::testing::Values(Arrival{FirstNode::Boot, 0}, Arrival{FirstNode::Boot, 50},
                      Arrival{FirstNode::Boot, 300}, Arrival{FirstNode::Boot, 1000},
                      Arrival{FirstNode::Vendor, 0}, Arrival{FirstNode::Vendor, 50},
                      Arrival{FirstNode::Vendor, 300}, Arrival{FirstNode::Vendor, 1000}),
    nameOf);

} // namespace
} // namespace zantor::test
