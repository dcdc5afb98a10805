#pragma once

#include "cli/cli_session.h"
#include "device/settings_push.h"
#include "session/configuration_switch.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

// A zantorctl run that talks to the mouse: the session with its device side open (the simulated
// mouse with --simulate, every report printed to standard error with --trace, the mouse --device
// names).
struct DeviceSession {
    std::unique_ptr<CliSession> cli; // the run: home, files, device and desktop

    // Null when the home cannot be used or --device names no mouse plugged in; it says why on
    // err and `failure` holds the exit status.
    static std::unique_ptr<DeviceSession> open(const GlobalOptions& options, std::ostream& out,
                                               std::ostream& err, int& failure);

    Settings& settings() { return cli->settings; }
    const AppPaths& paths() const { return cli->paths; }
    device::DeviceContext& device() { return *cli->device; }
    simulator::SimulatedMouse* simulated() { return cli->simulated; }
    bool mousePresent() const { return cli->device->link.connected(); }

    // What the window loads at start-up for configuration n: the section, then the user macro
    // library of the language and the built-in macros. Fails when the library is there but
    // cannot be read.
    Status load(int n);
    // The settings push. When reports did not reach the mouse it says how many and why on err,
    // and one line for each desktop setting that was not set; the result also holds the first
    // save that failed, for the caller to tell.
    device::PushResult push(std::ostream& err);
    // After a change committed to the current configuration in config.ini (restore, import):
    // sends it to the mouse as apply does, but saves nothing, so the files stay exactly as
    // committed. Without the mouse it says to apply later. kExitOk, or kExitError when the mouse
    // did not take it or it could not be loaded.
    int sendCurrent(std::ostream& out, std::ostream& err);
    // sendCurrent on a session of its own, after the command's change was committed: a failure
    // to open it says too that the mouse was not updated.
    static int sendCommitted(const GlobalOptions& options, std::ostream& out, std::ostream& err);
};

// The reports the mouse and the other mice plugged in did not take, and the desktop settings not
// set, a line each on err.
void reportPushFailures(const device::PushResult& pushed, std::ostream& err);
// A push whose saves were not made: why, and that the mouse has configuration n all the same
// when it took it. kExitError.
int reportNotSaved(const device::PushResult& pushed, int n, std::ostream& err);
// Every part of a switch or push that failed, one line each on err: the load, the sends, the
// save.
void reportOutcome(const session::SwitchOutcome& outcome, std::ostream& err);

} // namespace zantor::cli
