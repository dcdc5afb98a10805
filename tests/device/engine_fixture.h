/*
 * Test support for code that drives a mouse, built on a temporary home directory and a simulated
 * mouse. RecordingDesktop is a fake desktop-settings backend: it keeps the last pointer speed and
 * wheel lines it was given, counts successful sets, and can be told to fail a query or a set.
 * EngineFixture writes a config file and loads factory defaults, then finds and opens the mouse
 * through a DeviceContext that owns the simulator. peekSent and takeSent read the mouse's trace
 * and keep only outgoing reports; takeSent also moves a cursor, so each later call sees only what
 * was sent after it.
 */
#pragma once

#include "config/app_paths.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "platform/desktop/settings/desktop_settings.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse.h"
#include "support/temp_home.h"

#include "support/device_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zantor::test {

// Remembers what was set; a query or a set can be made to fail.
class RecordingDesktop final : public DesktopSettings {
public:
    Result<int> pointerSpeed() override {
        // A failing query returns an error and leaves the stored speed untouched.
        if (speedQueryFails)
            return Error{ETIMEDOUT, "gsettings did not answer within 2 s"};
        return speed;
    }
    Status setPointerSpeed(int s) override {
        // A failing set changes neither speed nor sets, so a test can tell that nothing was
        // applied.
        if (speedSetFails)
            return Error{0, "gsettings failed with exit status 1"};
        speed = s;
        ++sets;
        return Ok{};
    }
    Result<int> wheelLines() override {
        if (linesQueryFails)
            return Error{EPROTO, "kreadconfig6 gave no number for WheelScrollLines"};
        return lines;
    }
    // No failure switch here: every call records the value and counts as a set.
    Status setWheelLines(int l) override {
        lines = l;
        ++sets;
        return Ok{};
    }
    // sets counts successful calls to either setter.
    int speed = 10, lines = 3, sets = 0;
    bool speedQueryFails = false, linesQueryFails = false, speedSetFails = false;
};

// A fresh home with a factory configuration 1, the simulated mouse found and opened.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before SetUp returns, so every test starts with a config file that already names
        // configuration 1 as current.
        writeFile(paths.configFile(), "[Init]\nCurConfig=1\nVER_SEL=1\n");
        settings.config.loadFactoryDefaults();
        // ASSERT in SetUp ends the test before its body when the mouse cannot be found or opened.
        ASSERT_TRUE(device.link.Scan());
        ASSERT_TRUE(device.link.writeOpen());
    }

    // The reports sent to the mouse since the last takeSent(), as hex.
    std::vector<std::string> peekSent() const { return sentSince(seen_); }
    std::size_t sentCount() const { return peekSent().size(); }
    std::vector<std::string> takeSent() {
        // seen_ becomes the full trace length, counting received entries too, because it indexes
        // the trace and not the list of sent reports.
        const auto trace = mouse.trace();
        auto out = sentSince(seen_);
        seen_ = trace.size();
        return out;
    }

    // Waits (bounded) until a condition holds.
    template <class Condition>
    static bool eventually(Condition condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // The condition is checked before the deadline, so it runs at least once even with a zero
        // limit; it is polled every 1 ms after that.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TempDir dir;
    AppPaths paths{dir.path()};
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};
    protocol::SteadyClock clock;
    // Members start in declaration order: device must come before mouse, and profiles and messages
    // before settings.
    device::DeviceContext device{std::make_unique<simulator::SimulatedMouse>(clock), clock};
    // The cast holds because device was built with a SimulatedMouse as its backend, and device
    // owns it.
    simulator::SimulatedMouse& mouse = static_cast<simulator::SimulatedMouse&>(*device.backend);
    RecordingDesktop desktop;

private:
    std::vector<std::string> sentSince(std::size_t first) const {
        std::vector<std::string> out;
        const auto trace = mouse.trace();
        // Only entries with direction '>' go to the mouse; received reports are skipped.
        for (std::size_t i = first; i < trace.size(); ++i)
            if (trace[i].direction == '>')
                out.push_back(hexBytes(trace[i].bytes));
        return out;
    }
    std::size_t seen_ = 0;
};

} // namespace zantor::test
