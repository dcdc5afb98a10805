#pragma once

#include "device/auto_profile_service.h"
#include "device/change_notices.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zantor::app {

struct AppContext;

// The automatic profiles and the notifications in the window's process: the rules' service
// run on the window's event loop (socket notifiers for its fds, one single-shot timer for the
// next scan, nothing at all without rules), the switch carried out by the window, and the DPI
// level the mouse reports told to the user.
class AutoProfileDriver final : public QObject {
    Q_OBJECT
public:
    // Makes configuration n current and pushes it, as choosing it and Apply do.
    using SwitchTo = std::function<void(int n)>;

    AutoProfileDriver(AppContext& context, SwitchTo switchTo,
                      std::unique_ptr<DesktopNotifier> notifier);

    const AutoProfiles& autoProfiles() const { return service_.autoProfiles(); }
    // For the executor thread: tells the user about the DPI level the mouse reported.
    void dpiLevelChanged();

signals:
    // The profile or the DPI level changed (queued to the window's thread).
    void stateChanged();

private:
    void process();
    // Notifiers for the service's current fds, and the timer for its next scan.
    void rearm();

    AppContext& ctx_;
    SwitchTo switchTo_;
    device::ChangeNotices notices_;
    device::AutoProfileService service_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    QTimer scanTimer_;
};

} // namespace zantor::app
