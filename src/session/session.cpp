#include "session/session.h"

#include "config/config_file.h"
#include "device/tracing_backend.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/hid/hidraw_backend.h"
#include "platform/log.h"
#include "platform/path.h"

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

Session::Session(AppPaths homePaths, std::unique_ptr<UserMessages> userMessages)
    : paths(std::move(homePaths)), messages(std::move(userMessages)),
      settings(profiles, *messages) {
    profiles.keepHistory(&history);
    profiles.setHome(paths.exeDir);
    // A commit a killed program left half made, and what saves killed before their rename left
    // behind, unless another program is saving.
    profiles.recoverAtStart({paths.exeDir, folderOf(paths.configFile())});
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

Status Session::loadStartupConfig() {
    const std::string configFile = paths.configFile();
    settings.currentConfig = readCurrentConfig(profiles, configFile);
    settings.language = readLanguage(profiles, configFile);
    Status loaded = loadConfig(settings, configFile, settings.currentConfig, ConfigSource::Saved);
    // A first start has no file yet: its zeros are the documented fallback, told in the log.
    if (!loaded && !profiles.snapshot(configFile).failure()) {
        logIfFailed(std::move(loaded), "start-up load");
        return Ok{};
    }
    return loaded;
}

Status Session::loadConfiguration(int n) {
    settings.currentConfig = n;
    return loadConfig(settings, paths.configFile(), n, ConfigSource::Saved);
}

Status Session::loadMacroLibraries() {
    Status loaded = Ok{};
    const std::string library = paths.macroFile(settings.language);
    if (const auto snapshot = profiles.snapshot(library); snapshot.failure())
        loaded = *snapshot.failure();
    else
        macro::loadMacroLibrary(settings.macroFiles(), library, settings.macros);
    macro::loadBuiltInMacros(settings.macroFiles(), paths.constMacroFile(), settings.macros);
    return loaded;
}

} // namespace zantor::session
