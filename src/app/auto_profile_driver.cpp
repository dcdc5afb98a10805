/*
 * Runs the automatic-profile service on the Qt event loop. The constructor wires the service's
 * callbacks to the window's switch function, the desktop notices and stateChanged. Each wake-up,
 * from an fd's socket notifier or from the single-shot scan timer, calls process. process lets the
 * service act, then rearm rebuilds the notifiers and restarts or stops the timer from the
 * service's current fds and deadline.
 */
#include "app/auto_profile_driver.h"

#include "app/app_context.h"
#include "platform/system/x11_focus_follower.h"

#include <algorithm>

namespace zantor::app {

AutoProfileDriver::AutoProfileDriver(AppContext& context, SwitchTo switchTo,
                                     std::unique_ptr<DesktopNotifier> notifier)
    : ctx_(context), switchTo_(std::move(switchTo)), notices_(std::move(notifier)),
      service_(context.profiles, context.paths.autoProfileFile(),
               {.currentConfig = [this] { return ctx_.settings.currentConfig.load(); },
                .switchTo =
                    [this](const AutoProfileSwitch::Switch& to) {
                        // The configuration is switched first, then the notice is shown, then
                        // stateChanged is emitted, so listeners see the new profile already in
                        // place.
                        switchTo_(to.config);
                        notices_.profileSwitched(to.config, to.program, ctx_.settings.language);
                        emit stateChanged();
                    },
                .openFocus = openX11FocusFollower,
                .scan = {},
                .reloaded =
                    [this](const AutoProfiles& a) {
                        // Each reload of the rules file decides again whether switches are
                        // announced.
                        notices_.setEnabled(a.notifications);
                    }}) {
    scanTimer_.setSingleShot(true);
    scanTimer_.setTimerType(Qt::CoarseTimer);
    connect(&scanTimer_, &QTimer::timeout, this, &AutoProfileDriver::process);
    // Arms the first notifiers and timer now; without this call, process would never run.
    rearm();
}

void AutoProfileDriver::dpiLevelChanged() {
    notices_.dpiLevelChanged(ctx_.settings.config);
    // Called from the executor thread. Queuing the emit onto this object's thread makes the
    // receivers run on the window's thread.
    QMetaObject::invokeMethod(
        this, [this] { emit stateChanged(); }, Qt::QueuedConnection);
}

void AutoProfileDriver::process() {
    service_.process(device::AutoProfileService::Clock::now());
    rearm();
}

void AutoProfileDriver::rearm() {
    std::vector<int> fds = service_.fds();
    // The notifiers are rebuilt only when the fd list differs in length or order. Unchanged fds
    // keep their existing notifiers.
    const bool same = std::equal(fds.begin(), fds.end(), notifiers_.begin(), notifiers_.end(),
                                 [](int fd, const auto& n) { return n->socket() == fd; });
    if (!same) {
        notifiers_.clear();
        for (const int fd : fds) {
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            connect(notifier.get(), &QSocketNotifier::activated, this, &AutoProfileDriver::process);
            notifiers_.push_back(std::move(notifier));
        }
    }
    // The wait is rounded up to whole milliseconds so the timer never fires before the deadline.
    // With no deadline the timer is stopped.
    if (const auto wait = service_.timeout(device::AutoProfileService::Clock::now()))
        scanTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(*wait));
    else
        scanTimer_.stop();
}

} // namespace zantor::app
