// Under the thread sanitizer: the executor reads nothing the owner's thread writes.
#include "session/host_side_fixture.h"

#include <atomic>
#include <thread>

namespace zantor::session::test {
namespace {

// The mouse reports levels from a thread of its own while the owner edits the configuration
// (steps, colours, and whole-record replacements as the file sync makes them) and runs its loop.
// Every level is followed, told and saved; the edits stay.
TEST_F(HostSideFixture, DpiLevelsReportedWhileTheOwnerEditsTheConfiguration) {
    constexpr int kReports = 60;
    std::atomic<int> sent{0};
    std::thread mouse([&] {
        device::HostButtons& buttons = host->buttons();
        for (int i = 0; i < kReports; ++i) {
            const std::uint32_t before = buttons.actionsStarted();
            reportLevel(i % kDpiLevelCount);
            sent.fetch_add(1);
            // One press at a time: a press while an action runs would only stop it.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while ((buttons.actionsStarted() == before || buttons.busy()) &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    MouseConfig& config = session.settings.config;
    int edits = 0;
    const bool followed = loopUntil([&] {
        config.setDpiStep(edits % kDpiLevelCount, edits % kDpiStepCount);
        config.setDpiColourFromScreen(edits % kDpiLevelCount,
                                      ScreenColour::fromBgr(0x00FF8000u + std::uint32_t(edits)));
        if (edits % 10 == 0) {
            MouseConfig copy = config;
            config = copy;
        }
        ++edits;
        return changes == kReports;
    });
    mouse.join();
    ASSERT_TRUE(followed) << changes << " of " << sent.load() << " levels followed";
    EXPECT_EQ(recorder->shown.size(), std::size_t(kReports));
    const int last = (kReports - 1) % kDpiLevelCount;
    EXPECT_EQ(config.dpiLevel, last);
    EXPECT_EQ(savedLevel(), std::to_string(last));
    EXPECT_EQ(config.dpiStep[std::size_t((edits - 1) % kDpiLevelCount)],
              (edits - 1) % kDpiStepCount);
}

} // namespace
} // namespace zantor::session::test
