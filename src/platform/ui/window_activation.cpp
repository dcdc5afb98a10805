#include "platform/ui/window_activation.h"

#include "platform/ui/x11_support.h"

#include <QGuiApplication>
#include <QWidget>

#include <optional>

namespace zantor::ui {
namespace {

constexpr char kWaylandToken[] = "XDG_ACTIVATION_TOKEN";
constexpr char kX11Token[] = "DESKTOP_STARTUP_ID";

// A startup id ends in "_TIME<n>": the X server time of the user's action that started us.
std::optional<std::uint32_t> startupTime(const QString& token) {
    const qsizetype at = token.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const std::uint32_t time = token.mid(at + 5).toUInt(&ok);
    return ok && time != 0 ? std::optional(time) : std::nullopt;
}

// _NET_ACTIVE_WINDOW with the time of the user's action rather than our own last event time,
// which a window manager that prevents focus stealing would find too old.
bool activateOnX11(QWidget& window, const QString& token) {
    xcb_connection_t* connection = x11::connection();
    const auto time = startupTime(token);
    if (!connection || !time)
        return false;
    const xcb_atom_t active = x11::atom(connection, "_NET_ACTIVE_WINDOW");
    if (!x11::supported(connection, active))
        return false;
    constexpr std::uint32_t kFromApplication = 1;
    x11::sendToRoot(connection, xcb_window_t(window.winId()), active,
                    {kFromApplication, *time, 0, 0, 0});
    return true;
}

} // namespace

QString startupActivationToken() {
    for (const char* name : {kWaylandToken, kX11Token})
        if (const QString token = qEnvironmentVariable(name); !token.isEmpty())
            return token;
    return {};
}

bool unminimisesOnlyByRemapping() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool compositorMinimises(const SessionKind& session) {
    return minimisesWindows(session, unminimisesOnlyByRemapping());
}

void activateWithToken(QWidget& window, const QString& token) {
    window.raise();
    if (token.isEmpty()) {
        window.activateWindow();
        return;
    }
    if (unminimisesOnlyByRemapping()) {
        // The Wayland platform activates with the token it finds here, and takes it out.
        qputenv(kWaylandToken, token.toLatin1());
        window.activateWindow();
        qunsetenv(kWaylandToken);
        return;
    }
    if (!activateOnX11(window, token))
        window.activateWindow();
}

} // namespace zantor::ui
