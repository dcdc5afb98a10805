#pragma once

#include "config/app_paths.h"
#include "config/settings.h"
#include "device/device_context.h"
#include "platform/desktop/focus/focus_source.h"
#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/desktop_settings.h"
#include "platform/hid/hid_backend.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"
#include "platform/profile/save_history.h"
#include "platform/result.h"
#include "protocol/clock.h"
#include "simulator/simulated_mouse.h"

#include <memory>
#include <ostream>

namespace zantor::device {
class TracingBackend;
} // namespace zantor::device

namespace zantor::session {

// How a run reaches the mouse.
struct DeviceOptions {
    // The simulated mouse, and desktop settings that are only printed, so trying the simulator
    // never changes the user's own mouse.
    bool simulate = false;
    std::ostream* printed = nullptr; // where the simulated run prints them; standard output if null
    std::ostream* trace = nullptr;   // every report sent or read, timed from the opening,
                                     // and where the desktop's pointer settings go
    // With `simulate`: the desktop's pointer settings are set all the same (to try them on a
    // desktop without the mouse), not only printed.
    bool realDesktop = false;
};

// The simulated mouse with `simulate`, the hidraw devices otherwise, traced when asked. The clock
// must outlive the backend. `simulated`, when given, receives the simulated mouse (or null).
std::unique_ptr<hid::HidBackend> makeHidBackend(protocol::Clock& clock,
                                                const DeviceOptions& options,
                                                simulator::SimulatedMouse** simulated = nullptr);

// What both programs keep for a run: the home folder, the settings store and what is loaded
// from it, and once opened the mouse and the desktop settings. The program gives the way its
// messages reach the user.
struct Session {
    Session(AppPaths homePaths, std::unique_ptr<UserMessages> userMessages);

    AppPaths paths;
    // The versions the saves of config.ini and the macro libraries replace.
    profile::SaveHistory history{paths.exeDir, paths.keptFiles()};
    profile::ProfileStore profiles;
    std::unique_ptr<UserMessages> messages;
    Settings settings;

    protocol::SteadyClock clock;
    std::unique_ptr<device::DeviceContext> device;
    simulator::SimulatedMouse* simulated = nullptr; // the mouse of a simulated run
    device::TracingBackend* tracing = nullptr;      // the trace of a traced run, for its notes
    std::unique_ptr<DesktopSettings> desktop;
    bool simulate = false;
    // The desktop login: where the pointer settings go and what follows the focused window. The
    // program's desktop half reads it from the environment (sessionKind()): the window at its
    // start, zantorctl for the commands that reach the mouse or the focus. Reading it links every
    // desktop's focus source and settings, which the commands that only read the files do not.
    SessionKind kind;

    void openDevice(const DeviceOptions& options);
    // What follows the focused window for the automatic profiles in this session; null when
    // nothing can (then only the running programs count). A traced run says which.
    std::unique_ptr<FocusSource> openFocus() const;

    // The start-up values: CurConfig and VER_SEL, then the current configuration. A missing file
    // (a first start) loads the documented zeros; a file that is there and cannot be read (no
    // permission, an I/O error) loads them too, and the result says why.
    Status loadStartupConfig();
    // Makes configuration n current and loads it; says why the file could not be read.
    Status loadConfiguration(int n);
    // The user macro library of the language, then the built-in macros. A library that is there
    // but cannot be read is left alone and its failure returned: its empty table would replace
    // the section's macros at the next save.
    Status loadMacroLibraries();
};

} // namespace zantor::session
