#pragma once

#include "platform/result.h"

#include <string>

namespace zantor {

// The notification server of the session bus, by the name it gives itself
// (org.freedesktop.Notifications GetServerInformation): an error that says why when there is no
// session bus or no server answered within half a second. For telling the user whether notices
// (the one that says how to bring the window back among them) can be shown at all.
Result<std::string> notificationServerName();

} // namespace zantor
