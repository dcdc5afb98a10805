#pragma once

#include "cli/cli_session.h"
#include "device/device_context.h"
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
    // library of the language and the built-in macros.
    void load(int n);
    // Pushes the configuration being edited; when reports did not reach the mouse, says how
    // many and why on err and returns kExitError, otherwise kExitOk.
    int push(std::ostream& err);
};

} // namespace zantor::cli
