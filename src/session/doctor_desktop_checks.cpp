// The doctor's rows for the desktop: what follows the focus, the tray host, the notification
// server, real-time scheduling and the pointer-settings helper.
#include "device/host_buttons.h"
#include "platform/desktop/bus/desktop_service_probe.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/kwin_focus.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/desktop/sway_ipc.h"
#include "platform/process/realtime_thread.h"
#include "platform/process/run_program.h"
#include "session/doctor_checks.h"

#include <cstdlib>

namespace zantor::session {
namespace {

using G = DoctorGrade;

DoctorFinding focusOfSway(const DoctorSubject& subject) {
    const std::string& socket = subject.kind.swaySocket;
    if (socket.empty())
        return {"focus",
                G::Warning,
                std::string(kNoFocusSource) + ": sway's IPC socket is not known (SWAYSOCK is "
                                              "not set)",
                {}};
    auto ipc = SwayIpc::connect(socket);
    auto answer = ipc ? ipc->request(SwayIpc::kGetVersion, {}) : Result<std::string>(ipc.error());
    if (!answer)
        return {"focus",
                G::Warning,
                std::string(kNoFocusSource) + ": sway's IPC " + socket +
                    " does not answer: " + answer.error().message,
                {}};
    return {"focus", G::Ok, "sway's window events (its IPC " + socket + " answers)", {}};
}

DoctorFinding focusOfPlasma(const DoctorSubject& subject) {
    const auto roots = subject.paths.dataRoots();
    const FocusFollowing described = describeFocusFollowing(subject.kind, roots);
    if (!described.advice.empty())
        return {"focus", G::Warning, described.how + ": " + described.advice, {}};
    const auto loaded = kwinFocusScriptLoaded(int(subject.patience.count()));
    if (!loaded)
        return {"focus",
                G::Warning,
                std::string(kNoFocusSource) + ": KWin: " + loaded.error().message,
                {}};
    if (!*loaded)
        return {"focus", G::Warning,
                std::string("KWin does not run the script ") + kKwinFocusScript +
                    " now: the window or listen loads it when it starts",
                std::string("systemctl --user restart ") + "zantor-listen.service"};
    return {"focus", G::Ok, std::string("the KWin script ") + kKwinFocusScript + " runs", {}};
}

DoctorFinding focusOfGnome() {
    const GnomeExtensionState state = gnomeExtensionState();
    if (state.enabled)
        return {"focus",
                G::Ok,
                std::string("the GNOME Shell extension ") + kGnomeExtensionUuid + " runs",
                {}};
    return {"focus", G::Warning,
            "running programs only: " + (state.advice.empty()
                                             ? std::string("GNOME Shell does not run the extension")
                                             : state.advice),
            state.installed ? std::string("gnome-extensions enable ") + kGnomeExtensionUuid
                            : std::string()};
}

} // namespace

std::vector<DoctorFinding> checkFocus(const DoctorSubject& subject) {
    if (subject.kind.wayland && subject.kind.desktop == SessionKind::Desktop::Sway)
        return {focusOfSway(subject)};
    if (subject.kind.wayland && subject.kind.desktop == SessionKind::Desktop::Plasma)
        return {focusOfPlasma(subject)};
    if (subject.kind.wayland && subject.kind.desktop == SessionKind::Desktop::Gnome)
        return {focusOfGnome()};
    const FocusFollowing described =
        describeFocusFollowing(subject.kind, subject.paths.dataRoots());
    if (described.how == kNoFocusSource || !described.advice.empty())
        return {{"focus",
                 G::Warning,
                 described.how + (described.advice.empty() ? "" : ": " + described.advice),
                 {}}};
    return {{"focus", G::Ok, described.how, {}}};
}

std::vector<DoctorFinding> checkTray(const DoctorSubject& subject) {
    const auto tray = askTrayHost(int(subject.patience.count()));
    if (!tray)
        return {{"tray", G::Warning, "no tray icon for the window: " + tray.error().message, {}}};
    if (tray->hostRegistered)
        return {{"tray", G::Ok, "a StatusNotifier host shows the window's tray icon", {}}};
    const char* display = std::getenv("DISPLAY");
    const std::string x11 = !subject.kind.wayland && display && *display
                                ? "; on X11 the icon goes to the panel's system tray, if it has one"
                                : "";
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
    const auto settings =
        makeSessionDesktopSettings(subject.kind, defaultDesktopSettingsFile(), &where);
    // A helper that hangs is asked once.
    HelperRound round;
    const auto speed = settings->pointerSpeed();
    if (!speed)
        return {{"pointer settings",
                 G::Warning,
                 where + ": " + speed.error().message +
                     "; a push leaves the desktop's pointer speed as it is",
                 {}}};
    return {{"pointer settings", G::Ok, where + ": pointer speed " + std::to_string(*speed), {}}};
}

} // namespace zantor::session
