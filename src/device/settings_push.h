#pragma once

#include "config/mouse_config.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zantor {
struct AppPaths;
struct Settings;
class DesktopSettings;
} // namespace zantor

namespace zantor::device {

struct DeviceContext;

// Steps of the push that belong to the window.
struct PushHooks {
    std::function<void()> takeRepeatCount; // the macro page's count field into its macro
    std::function<void()> repaint;
};

// The desktop's pointer speed (1…20) for each pointer speed step 0…9; larger steps give 18.
inline constexpr std::array<int, 10> kDesktopPointerSpeeds{1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
int desktopPointerSpeed(int pointerSpeed);
int desktopWheelLines(int wheelSpeed);

// The command reports of a push: a button report per button, the wheel, the lighting, a DPI
// and a DPI colour report per level, and the fire interval.
inline constexpr int kPushReports = kButtonCount + 1 + 1 + 2 * kDpiLevelCount + 1;
static_assert(kPushReports == 21);

// What reached the mouse: the command reports that did not go out, and why the last of them
// did not.
struct PushResult {
    int failedSends = 0;
    std::string lastFailure;
};

// Makes the mouse and the desktop match the configuration being edited and stores it: the
// macro library, CurConfig and the current section, the kPushReports command reports, the desktop's
// pointer speed and wheel lines, then the section again.
PushResult PushSettings(Settings& settings, const AppPaths& paths, DeviceContext& device,
                        DesktopSettings& desktop, const PushHooks& hooks = {});

} // namespace zantor::device
