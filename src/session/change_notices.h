#pragma once

#include "platform/desktop/notify/desktop_notifier.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace zantor {
class MouseConfig;
}

namespace zantor::session {

// What the user is told when the mouse changes its DPI level or a rule switches the profile.
// "DPI 3 · 1600 dpi": the level counted from 1, its resolution, its colour as the icon.
Notification dpiNotice(const MouseConfig& config);
// "Profile 3 · game", or "Profile 1" on the way back; in the interface language.
Notification profileNotice(int config, std::string_view program, int language);

// Sends them while notifications are on. Safe from the executor thread and the main thread.
class ChangeNotices {
public:
    explicit ChangeNotices(std::unique_ptr<DesktopNotifier> notifier)
        : notifier_(std::move(notifier)) {}

    void setEnabled(bool on) { enabled_.store(on); }
    bool enabled() const { return enabled_.load(); }
    void dpiLevelChanged(const MouseConfig& config);
    void profileSwitched(int config, std::string_view program, int language);

private:
    std::unique_ptr<DesktopNotifier> notifier_;
    std::atomic<bool> enabled_{true};
};

} // namespace zantor::session
