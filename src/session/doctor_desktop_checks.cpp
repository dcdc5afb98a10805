// The doctor's rows for the desktop: what follows the focus, the tray host, the notification
// server, real-time scheduling and the pointer-settings helper.
#include "device/host_buttons.h"
#include "platform/desktop/bus/desktop_service_probe.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/process/realtime_thread.h"
#include "platform/process/run_program.h"
#include "session/doctor_checks.h"

#include <cstdlib>

namespace zantor::session {
namespace {

using G = DoctorGrade;

} // namespace

std::vector<DoctorFinding> checkFocus(const DoctorSubject& subject) {
    // The patience is passed on as a whole number of milliseconds. Whether focus following works
    // decides between Ok and Warning, and the helper's line and mend are passed through as they
    // are.
    const FocusCheck focus =
        checkFocusFollowing(subject.kind, subject.paths.dataRoots(), int(subject.patience.count()));
    return {{"focus", focus.working ? G::Ok : G::Warning, focus.line, focus.mend}};
}

std::vector<DoctorFinding> checkTray(const DoctorSubject& subject) {
    const auto tray = askTrayHost(int(subject.patience.count()));
    // The tray host could not be asked at all; the error's message says why.
    if (!tray)
        return {{"tray", G::Warning, "no tray icon for the window: " + tray.error().message, {}}};
    if (tray->hostRegistered)
        return {{"tray", G::Ok, "a StatusNotifier host shows the window's tray icon", {}}};
    // The X11 hint is added only outside Wayland, and only when DISPLAY is set and non-empty.
    const char* display = std::getenv("DISPLAY");
    const std::string x11 = !subject.kind.wayland && display && *display
                                ? "; on X11 the icon goes to the panel's system tray, if it has one"
                                : "";
    // A watcher without a registered host is reported apart from no watcher at all, since each
    // calls for a different remedy.
    if (tray->watcher)
        return {{"tray",
                 G::Warning,
                 "a StatusNotifierWatcher runs but no host (a panel) is registered with it" + x11,
                 {}}};
    return {{"tray",
             G::Warning,
             "no StatusNotifierWatcher on the session bus (GNOME shows tray icons with an "
             "AppIndicator extension)" +
                 x11,
             {}}};
}

std::vector<DoctorFinding> checkNotifications(const DoctorSubject& subject) {
    const auto server = askNotificationServer(int(subject.patience.count()));
    // No answer is only a warning: the buttons work without notices, but DPI and profile changes
    // go unshown.
    if (!server)
        return {{"notifications",
                 G::Warning,
                 "no notification server answers (" + server.error().message +
                     "): DPI and profile changes are not shown",
                 {}}};
    return {{"notifications",
             G::Ok,
             server->name + " " + server->version + " shows DPI and profile changes",
             {}}};
}

std::vector<DoctorFinding> checkRealtime(const DoctorSubject& subject) {
    // Asked as the executor asks it, of the thread of this check, which ends with it.
    const auto grant = makeThreadRealtime(device::kExecutorRealtimePriority, subject.patience);
    // The priority asked for is the executor's own constant, so the verdict matches what the
    // executor would get.
    if (!grant)
        return {{"real time",
                 G::Warning,
                 "macro pauses may run late on a busy computer: no real-time scheduling (" +
                     grant.error().message + "); rtkit, or RLIMIT_RTPRIO of at least " +
                     std::to_string(device::kExecutorRealtimePriority) + ", gives it",
                 {}}};
    return {{"real time", G::Ok, "the buttons' executor gets " + describe(*grant), {}}};
}

std::vector<DoctorFinding> checkPointerSettings(const DoctorSubject& subject) {
    std::string where;
    // `where` is filled with a description of the settings source that was chosen, and it opens
    // both the failing and the working line.
    const auto settings =
        makeSessionDesktopSettings(subject.kind, defaultDesktopSettingsFile(), &where);
    // A helper that hangs is asked once.
    HelperRound round;
    const auto speed = settings->pointerSpeed();
    // A failed read is only a warning, because a push then leaves the pointer speed alone.
    if (!speed)
        return {{"pointer settings",
                 G::Warning,
                 where + ": " + speed.error().message +
                     "; a push leaves the desktop's pointer speed as it is",
                 {}}};
    return {{"pointer settings", G::Ok, where + ": pointer speed " + std::to_string(*speed), {}}};
}

} // namespace zantor::session
