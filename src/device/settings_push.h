#pragma once

#include "config/mouse_config.h"
#include "device/other_mice.h"
#include "platform/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zantor {
struct AppPaths;
struct Settings;
class DesktopSettings;
} // namespace zantor

namespace zantor::device {

struct DeviceContext;

// Steps of the push that belong to the window.
struct PushHooks {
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

// What a push achieved: the command reports that did not go out and why the last of them did
// not, the other mice plugged in that did not take every report, one line for each desktop setting
// that was not set ("pointer speed not set: gsettings did not answer within 2 s"), and the first
// save that failed.
struct PushResult {
    int failedSends = 0;
    std::string lastFailure;
    std::vector<OtherMouseFailure> otherMice;
    std::vector<std::string> desktopFailures;
    Status saved = Ok{};
    bool everyMouseTookIt() const { return failedSends == 0 && otherMice.empty(); }
};

// Whether a push saves what it sends: None after a change was committed (a restore, an
// import), so that the files stay exactly as committed.
enum class PushSaves { All, None };

// Makes the mouse and the desktop match the configuration being edited and stores it: the
// macro library, CurConfig and the current section, the kPushReports command reports to the
// link's mouse and to every other one plugged in, the desktop's pointer speed and wheel lines, then
// the section again. The saves are one change of the store, committed at the end, or by the change
// the caller has open (whose commit then says whether they were saved): all of them or none. A
// desktop setting whose query fails is not set. The reports are sent even when a save fails, and
// the result says what the mouse did not take, which desktop setting was not set and why nothing
// was saved, so the user can be told.
PushResult PushSettings(Settings& settings, const AppPaths& paths, DeviceContext& device,
                        DesktopSettings& desktop, const PushHooks& hooks = {},
                        PushSaves saves = PushSaves::All);

} // namespace zantor::device
