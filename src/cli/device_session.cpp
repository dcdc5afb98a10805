#include "cli/device_session.h"

namespace zantor::cli {

std::unique_ptr<DeviceSession> DeviceSession::open(const GlobalOptions& options, std::ostream& out,
                                                   std::ostream& err) {
    auto session = std::make_unique<DeviceSession>();
    session->store = CliSession::open(options, err);
    if (!session->store)
        return nullptr;
    session->store->openDevice({.simulate = options.simulate,
                                .printed = &out,
                                .trace = options.trace ? &err : nullptr,
                                .realDesktop = options.realDesktop});
    return session;
}

Status DeviceSession::load(int n) {
    if (Status loaded = store->loadConfiguration(n); !loaded)
        return loaded;
    return store->loadMacroLibraries();
}

device::PushResult DeviceSession::push(std::ostream& err) {
    auto pushed = device::PushSettings(settings(), paths(), device(), *store->desktop);
    if (pushed.failedSends > 0)
        err << "zantorctl: the mouse did not take the settings: " << pushed.failedSends << " of "
            << device::kPushReports << " reports were not sent (" << pushed.lastFailure << ")\n";
    for (const std::string& line : pushed.desktopFailures)
        err << "zantorctl: " << line << '\n';
    return pushed;
}

} // namespace zantor::cli
