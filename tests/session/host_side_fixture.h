#pragma once

#include "device/settings_push.h"
#include "platform/message/user_messages.h"
#include "session/host_side.h"
#include "session/session.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zantor::session::test {

// The session of a simulated run with the host side started: program button 3 (device button
// 5) changes the DPI level, so the mouse reports a level at each press of it. The test thread is
// the owner: it runs the loop, as the window or `zantorctl listen` does.
class HostSideFixture : public ::testing::Test {
protected:
    static constexpr int kDpiButton = 3;

    void SetUp() override {
        zantor::test::writeFile(session.paths.configFile(), "[Init]\nCurConfig=1\nVER_SEL=1\n");
        session.openDevice({.simulate = true, .printed = &printed});
        session.settings.config.loadFactoryDefaults();
        session.settings.config.buttonFunction[kDpiButton] = 6;
        ASSERT_TRUE(session.device->link.Scan());
        ASSERT_TRUE(
            device::PushSettings(session.settings, session.paths, *session.device, *session.desktop)
                .saved);
        ASSERT_TRUE(session.device->reportsDpiLevel[kDpiButton]);
        auto notifier = std::make_unique<Recorder>();
        recorder = notifier.get();
        host.emplace(session,
                     HostSide::Front{.switchTo = {},
                                     .changed =
                                         [this] {
                                             ++changes;
                                         }},
                     std::move(notifier));
        host->start();
    }
    void TearDown() override {
        if (host)
            host->stop();
    }

    // The mouse reports DPI level `level` for the DPI button.
    void reportLevel(int level) {
        const std::uint8_t report[] = {0x06, 0xF5, std::uint8_t(level), 0, 0, 0, 0, 0};
        session.simulated->injectInputReport(report);
    }

    // Only a hang reaches it: a loaded machine may take seconds to run the executor's thread.
    static constexpr std::chrono::seconds kHangGuard{120};

    // The owner's loop: waits on the host side's fds (the posted reports wake it) and processes,
    // until the condition holds.
    template <class Condition>
    bool loopUntil(Condition condition, std::chrono::milliseconds limit = kHangGuard) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::vector<pollfd> fds;
            for (const int fd : host->fds())
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 10);
            host->process(LoopClient::Clock::now());
        }
        return true;
    }

    std::string savedLevel() {
        return session.profiles.read(session.paths.configFile(), "Config1", "DPI_LEVEL", 5);
    }

    struct Recorder : DesktopNotifier {
        void show(const Notification& n) override { shown.push_back(n.summary); }
        std::vector<std::string> shown;
    };

    zantor::test::TempDir dir;
    std::ostringstream printed;
    CollectedMessages* messages = new CollectedMessages; // owned by the session
    Session session{AppPaths{dir.path()}, std::unique_ptr<UserMessages>(messages)};
    Recorder* recorder = nullptr;
    int changes = 0;
    std::optional<HostSide> host;
};

} // namespace zantor::session::test
