#pragma once

#include "platform/result.h"

#include <string>

namespace zantor {

// What the session's desktop services answer, each asked on a session-bus connection of its
// own that waits at most `timeoutMs` at each step: a bus or a service that never answers costs
// a few times that, never more. For zantorctl doctor, off any loop.

struct TrayHostAnswer {
    bool watcher = false;        // org.kde.StatusNotifierWatcher is on the bus
    bool hostRegistered = false; // it says a host (a panel that shows the items) is there
};
Result<TrayHostAnswer> askTrayHost(int timeoutMs);

// org.freedesktop.Notifications GetServerInformation.
struct NotificationServerAnswer {
    std::string name;
    std::string vendor;
    std::string version;
};
Result<NotificationServerAnswer> askNotificationServer(int timeoutMs);

} // namespace zantor
