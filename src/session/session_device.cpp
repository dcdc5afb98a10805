// The half of Session that reaches the mouse and the desktop: kept apart from the start-up load
// so that a program that only reads the files links none of the device and desktop libraries.
#include "session/session.h"

#include "device/tracing_backend.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/hid/hidraw_backend.h"

#include <iostream>

namespace zantor::session {

std::unique_ptr<hid::HidBackend> makeHidBackend(protocol::Clock& clock,
                                                const DeviceOptions& options,
                                                simulator::SimulatedMouse** simulated) {
    const auto start = clock.now();
    std::unique_ptr<hid::HidBackend> backend;
    simulator::SimulatedMouse* mouse = nullptr;
    if (options.simulate) {
        auto owned = std::make_unique<simulator::SimulatedMouse>(clock);
        mouse = owned.get();
        backend = std::move(owned);
    } else {
        backend = std::make_unique<hid::HidrawBackend>();
    }
    if (simulated)
        *simulated = mouse;
    if (options.trace)
        backend = std::make_unique<device::TracingBackend>(std::move(backend), clock, start,
                                                           *options.trace);
    return backend;
}

void Session::openDevice(const DeviceOptions& options) {
    simulate = options.simulate;
    device =
        std::make_unique<device::DeviceContext>(makeHidBackend(clock, options, &simulated), clock);
    tracing = dynamic_cast<device::TracingBackend*>(device->backend.get());
    if (options.simulate && !options.realDesktop) {
        desktop = std::make_unique<PrintedDesktopSettings>(options.printed ? *options.printed
                                                                           : std::cout);
        return;
    }
    std::string where;
    desktop = makeSessionDesktopSettings(kind, defaultDesktopSettingsFile(), &where);
    if (options.trace)
        *options.trace << "desktop pointer settings: " << where << '\n';
}

std::unique_ptr<FocusSource> Session::openFocus() const {
    // Traced once the desktop has answered (or could not be had), with what the user should do.
    if (!tracing)
        return openSessionFocus(kind, paths.dataRoots());
    return openSessionFocus(kind, paths.dataRoots(),
                            [this](const FocusSource*, const FocusFollowing& focus) {
                                tracing->note("focused window: " + focus.how +
                                              (focus.advice.empty() ? "" : "\n  " + focus.advice));
                            });
}

} // namespace zantor::session
