#pragma once

#include "cli/cli_session.h"
#include "device/device_context.h"
#include "device/settings_push.h"
#include "platform/system/desktop_settings.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

// A zantorctl run that talks to the mouse: the settings store, the HID backend (the simulated
// mouse with --simulate) and the desktop settings (only printed with --simulate, so trying the
// simulator never changes the user's own mouse).
struct DeviceSession {
    std::unique_ptr<CliSession> store;
    simulator::SimulatedMouse* simulated = nullptr;
    protocol::SteadyClock clock;
    std::unique_ptr<device::DeviceContext> device;
    std::unique_ptr<DesktopSettings> desktop;

    static std::unique_ptr<DeviceSession> open(const GlobalOptions& options, std::ostream& out,
                                               std::ostream& err);

    Settings& settings() { return store->settings; }
    const AppPaths& paths() const { return store->paths; }
    bool mousePresent() const { return device->link.connected(); }

    // What the window loads at start-up for configuration n: the section, then the user macro
    // library of the language and the built-in macros. Fails when the library is there but
    // cannot be read: its empty table would replace the section's macros at the next save.
    Status load(int n);
    // The settings push. When reports did not reach the mouse it says how many and why on err;
    // the result also holds the first save that failed, for the caller to tell.
    device::PushResult push(std::ostream& err);
};

} // namespace zantor::cli
