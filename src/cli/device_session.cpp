#include "cli/device_session.h"

#include "cli/device_commands.h"
#include "config/config_file.h"
#include "device/settings_push.h"

namespace zantor::cli {

std::unique_ptr<DeviceSession> DeviceSession::open(const GlobalOptions& options, std::ostream& out,
                                                   std::ostream& err) {
    auto session = std::make_unique<DeviceSession>();
    session->store = CliSession::open(options, err);
    if (!session->store)
        return nullptr;
    session->device = std::make_unique<device::DeviceContext>(
        makeHidBackend(options, err, &session->simulated), session->clock);
    if (options.simulate)
        session->desktop = std::make_unique<PrintedDesktopSettings>(out);
    else
        session->desktop = makeDesktopSettings(defaultDesktopSettingsFile());
    return session;
}

Status DeviceSession::load(int n) {
    Settings& s = settings();
    s.currentConfig = n;
    if (Status loaded = loadConfig(s, paths().configFile(), n, ConfigSource::Saved); !loaded)
        return loaded;
    const std::string library = paths().macroFile(s.language);
    if (const auto snapshot = s.profiles.snapshot(library); snapshot.failure())
        return *snapshot.failure();
    macro::loadMacroLibrary(s.macroFiles(), library, s.macros);
    macro::loadBuiltInMacros(s.macroFiles(), paths().constMacroFile(), s.macros);
    return Ok{};
}

device::PushResult DeviceSession::push(std::ostream& err) {
    auto pushed = device::PushSettings(settings(), paths(), *device, *desktop);
    if (pushed.failedSends > 0)
        err << "zantorctl: the mouse did not take the settings: " << pushed.failedSends << " of "
            << device::kPushReports << " reports were not sent (" << pushed.lastFailure << ")\n";
    return pushed;
}

} // namespace zantor::cli
