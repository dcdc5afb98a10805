/*
 * Opens a CliSession with its device side for commands that talk to the mouse, and turns push
 * results into lines on err. open builds the session, opens the device with the global options
 * and, when --device is given, checks and chooses the mouse before returning. load reads a
 * configuration and then the macro libraries. push and sendCurrent pass the loaded settings to
 * device::PushSettings, and the free report functions print what a push or switch left undone.
 */
#include "cli/device_session.h"

#include "cli/device_commands.h"
#include "config/config_file.h"
#include "platform/desktop/desktop_table.h"

namespace zantor::cli {

std::unique_ptr<DeviceSession> DeviceSession::open(const GlobalOptions& options, std::ostream& out,
                                                   std::ostream& err, int& failure) {
    // Every early null return therefore carries a status. Only a failed --device check replaces
    // it.
    failure = kExitError;
    auto session = std::make_unique<DeviceSession>();
    session->cli = CliSession::open(options, err);
    if (!session->cli)
        return nullptr;
    // The kind is set before openDevice.
    session->cli->kind = sessionKind();
    session->cli->openDevice({.simulate = options.simulate,
                              .printed = &out,
                              .trace = options.trace ? &err : nullptr,
                              .realDesktop = options.realDesktop});
    if (!options.device.empty()) {
        // Checked before anything is saved: a name of no mouse plugged in is a mistake.
        const auto mice = device::listMice(session->device().backend->enumerate());
        const std::string choice = device::resolvedChoice(mice, options.device);
        if (const int status = checkChoice(mice, choice, err); status != kExitOk) {
            failure = status;
            return nullptr;
        }
        // The mouse is chosen only after checkChoice has confirmed that exactly one mouse matches.
        session->device().link.choose(choice);
    }
    return session;
}

Status DeviceSession::load(int n) {
    // Stops at the configuration's failure, so the macro libraries are not read for a section that
    // did not load.
    if (Status loaded = cli->loadConfiguration(n); !loaded)
        return loaded;
    return cli->loadMacroLibraries();
}

device::PushResult DeviceSession::push(std::ostream& err) {
    // Uses PushSettings' default arguments; only sendCurrent below passes PushSaves::None.
    auto pushed = device::PushSettings(settings(), paths(), device(), *cli->desktop);
    reportPushFailures(pushed, err);
    return pushed;
}

int DeviceSession::sendCurrent(std::ostream& out, std::ostream& err) {
    // Scan's own result is ignored here: presence is judged by mousePresent, which asks the link
    // whether it is connected.
    device().link.Scan();
    if (!mousePresent()) {
        reportNoMouse(device().link, err);
        out << "the mouse was not updated (run zantorctl apply later)\n";
        // A missing mouse still gives kExitOk because the change is already committed. The user is
        // only told to apply later.
        return kExitOk;
    }
    // No other writer between the load and the sends: the mouse gets what the files hold.
    auto change = settings().profiles.begin({});
    if (!change) {
        err << "zantorctl: the mouse was not updated: " << change.error().message << '\n';
        return kExitError;
    }
    // The number comes from config.ini on disk, so the configuration loaded and sent is the
    // committed current one.
    const int current = readCurrentConfig(settings().profiles, paths().configFile());
    if (Status loaded = load(current); !loaded) {
        err << "zantorctl: the mouse was not updated: " << loaded.error().message << '\n';
        return kExitError;
    }
    // PushSaves::None keeps the push from writing files, so config.ini stays exactly as the
    // command committed it.
    const auto pushed = device::PushSettings(settings(), paths(), device(), *cli->desktop, {},
                                             device::PushSaves::None);
    reportPushFailures(pushed, err);
    if (!pushed.everyMouseTookIt())
        return kExitError;
    out << "configuration " << current << " applied to the mouse\n";
    return kExitOk;
}

int DeviceSession::sendCommitted(const GlobalOptions& options, std::ostream& out,
                                 std::ostream& err) {
    int failure = kExitError;
    // `failure` receives open's exit status, such as kExitNoSuchMouse for a bad --device, and it
    // is returned as is.
    auto device = open(options, out, err, failure);
    if (!device) {
        err << "zantorctl: the mouse was not updated (the change was saved)\n";
        return failure;
    }
    return device->sendCurrent(out, err);
}

int reportNotSaved(const device::PushResult& pushed, int n, std::ostream& err) {
    err << "zantorctl: " << pushed.saved.error().message << '\n';
    // The second line is printed only when every report was sent, because only then does the mouse
    // really hold configuration n.
    if (pushed.failedSends == 0)
        err << "zantorctl: the mouse has configuration " << n << " now, but nothing was saved\n";
    return kExitError;
}

void reportPushFailures(const device::PushResult& pushed, std::ostream& err) {
    // Nothing is printed for a push that fully succeeded. The count line appears only when sends
    // failed, followed by one line for each other mouse and each desktop failure.
    if (pushed.failedSends > 0)
        err << "zantorctl: the mouse did not take the settings: " << pushed.failedSends << " of "
            << device::kPushReports << " reports were not sent (" << pushed.lastFailure << ")\n";
    for (const device::OtherMouseFailure& other : pushed.otherMice)
        err << "zantorctl: the other mouse (" << other.mouse
            << ") did not take the settings: " << other.failedSends << " of "
            << device::kPushReports << " reports were not sent (" << other.lastFailure << ")\n";
    for (const std::string& line : pushed.desktopFailures)
        err << "zantorctl: " << line << '\n';
}

void reportOutcome(const session::SwitchOutcome& outcome, std::ostream& err) {
    // A failed load returns right after its message, so no send or save lines follow it.
    if (!outcome.loaded) {
        err << "zantorctl: " << outcome.loaded.error().message << '\n';
        return;
    }
    reportPushFailures(outcome.pushed, err);
    if (!outcome.pushed.saved)
        err << "zantorctl: " << outcome.pushed.saved.error().message << '\n';
}

} // namespace zantor::cli
