#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zantor {

struct Notification {
    std::string summary;
    std::string body;
    std::optional<std::uint32_t> iconColour; // 0xRRGGBB: a square of it as the icon
    // Kept on the screen until the user acts on it (no expiry, not transient): for what no
    // other part of the desktop would tell.
    bool resident = false;
    // Runs on the notifier's thread when no notification server took the notice, with why.
    std::function<void(const std::string& why)> unshown;
};

// Desktop notifications, short-lived, each replacing the one shown before. Without a session
// bus or a notification server nothing is shown and nothing fails. Safe to call from any thread.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void show(const Notification& notification) = 0;

    // For a worker that shows on a thread of its own: a descriptor that becomes readable when
    // the notifier has news to take in (a click on a notice), or -1; and the taking in.
    virtual int eventFd() const { return -1; }
    virtual void takeEvents() {}
};

// A click on a notice: `label` names its default action for servers that show one, and
// `clicked` runs, on the notifier's thread, with the activation token the server sent with the
// click (what raises a window on Wayland), or an empty one.
struct NoticeClick {
    std::string label;
    std::function<void(const std::string& activationToken)> clicked;
};

// org.freedesktop.Notifications on the session bus of $DBUS_SESSION_BUS_ADDRESS (or
// $XDG_RUNTIME_DIR/bus); connects at the first notification. Shown by a NotificationWorker:
// show() never waits on the bus.
// With a `click`, each notice offers it as the notice's default action.
std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::string appName, NoticeClick click = {});
// The same, showing on the caller's thread: each show() waits for the bus (500 ms for a reply,
// and a bus that accepts the connection and never answers holds it for ever).
std::unique_ptr<DesktopNotifier> makeBlockingSessionNotifier(std::string appName,
                                                             NoticeClick click = {});

} // namespace zantor
