#pragma once

#include "platform/desktop/notify/desktop_notifier.h"

#include <memory>
#include <string>
#include <vector>

namespace zantor::app {

// The desktop settings a push left unset, told as a desktop notification: a window started
// with the session has nobody reading its standard error. A helper that stays hung fails every
// push alike, so a failure is told at the first push of a run of pushes that have it, and told
// again only after a push without it. Belongs to the window's thread.
class DesktopFailureNotice {
public:
    explicit DesktopFailureNotice(std::string appName) : appName_(std::move(appName)) {}

    // The push is done: `failures` are its lines ("pointer speed not set: …").
    void pushed(const std::vector<std::string>& failures, int language);

private:
    std::string appName_;
    std::unique_ptr<DesktopNotifier> notifier_; // made at the first notice
    std::vector<std::string> previous_;         // the failures of the push before
};

} // namespace zantor::app
