/*
 * Checks how DPI and profile changes become desktop notifications. dpiNotice builds its summary
 * and icon colour from whatever level the MouseConfig holds once its step and colour are written.
 * profileNotice picks its text language from the third argument. ChangeNotices passes each notice
 * to the injected DesktopNotifier only while it is enabled.
 */
#include "session/change_notices.h"

#include "config/mouse_config.h"

#include <gtest/gtest.h>

#include <vector>

namespace zantor::session {
namespace {

TEST(ChangeNotices, DpiTextAndColourComeFromTheActiveLevel) {
    MouseConfig config;
    config.loadFactoryDefaults();
    struct Case {
        const char* name;
        int level, step;
        DpiColour colour; // inverted 4-bit channels: 0 is 0xFF on screen, 15 is 0x0F
        const char* summary;
        std::uint32_t rgb;
    };
    // clang-format off
    const Case cases[] = {
        {"level 3, green", 3, 6, {15, 0, 15}, "DPI 4 · 1600 dpi", 0x0FFF0F},
        {"level 0, red and some blue", 0, 0, {0, 15, 8}, "DPI 1 · 200 dpi", 0xFF0F7F},
        {"a level beyond the table shows the last", 9, 11, {15, 15, 0}, "DPI 6 · 4800 dpi", 0x0F0FFF},
        {"a step beyond the table shows the largest", 1, 200, {0, 0, 0}, "DPI 2 · 4800 dpi", 0xFFFFFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The write index is clamped into the table, but applyDeviceDpiLevel gets the raw level,
        // so a device level of 9 must still show the last entry, DPI 6.
        const int level = std::min(c.level, kDpiLevelCount - 1);
        config.dpiStep[std::size_t(level)] = std::uint8_t(c.step);
        config.dpiColour[std::size_t(level)] = c.colour;
        config.recomputeDpiLevel(level);
        config.applyDeviceDpiLevel(c.level);
        const Notification n = dpiNotice(config);
        EXPECT_EQ(n.summary, c.summary);
        // Each channel c shows as 0xFF minus 16·c: 15 gives 0x0F, 8 gives 0x7F and 0 gives 0xFF.
        EXPECT_EQ(n.iconColour, c.rgb);
    }
}

TEST(ChangeNotices, ProfileTextInBothLanguagesAndOnlyWhileOn) {
    EXPECT_EQ(profileNotice(3, "quake", 1).summary, "Profile 3 · quake");
    // An empty name drops the separator and the name, and a third argument of 0 switches to the
    // Korean text.
    EXPECT_EQ(profileNotice(1, "", 1).summary, "Profile 1");
    EXPECT_EQ(profileNotice(2, "quake", 0).summary, "프로필 2 · quake");

    struct Recorder : DesktopNotifier {
        std::vector<std::string>* shown;
        void show(const Notification& n) override { shown->push_back(n.summary); }
    };
    std::vector<std::string> shown;
    auto recorder = std::make_unique<Recorder>();
    recorder->shown = &shown;
    ChangeNotices notices(std::move(recorder));
    notices.profileSwitched(2, "a", 1);
    // While disabled, both the profile switch and the DPI change are dropped rather than held
    // back, so only the calls before and after it show.
    notices.setEnabled(false);
    notices.profileSwitched(3, "b", 1);
    MouseConfig config;
    notices.dpiLevelChanged(config);
    notices.setEnabled(true);
    notices.profileSwitched(4, "", 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Profile 2 · a", "Profile 4"}));
}

} // namespace
} // namespace zantor::session
