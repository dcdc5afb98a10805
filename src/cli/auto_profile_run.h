#pragma once

#include "cli/device_session.h"
#include "device/auto_profile_service.h"
#include "device/change_notices.h"

#include <functional>
#include <memory>
#include <ostream>

namespace zantor::cli {

// The automatic profiles and the notifications of a zantorctl run that carries out the
// host-side buttons: a switch makes the configuration current and pushes it, as apply does.
struct AutoProfileRun {
    AutoProfileRun(DeviceSession& session, std::ostream& out, std::ostream& err);

    DeviceSession& session;
    device::ChangeNotices notices;
    device::AutoProfileService service;

    // Hooks for HostButtons: tell the user about the DPI level the mouse reported.
    std::function<void()> dpiLevelHook();
};

} // namespace zantor::cli
