#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zantor {

struct Notification {
    std::string summary;
    std::string body;
    std::optional<std::uint32_t> iconColour; // 0xRRGGBB: a square of it as the icon
};

// Desktop notifications, short-lived, each replacing the one shown before. Without a session
// bus or a notification server nothing is shown and nothing fails. Safe to call from any thread.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void show(const Notification& notification) = 0;
};

// org.freedesktop.Notifications on the session bus of $DBUS_SESSION_BUS_ADDRESS (or
// $XDG_RUNTIME_DIR/bus); connects at the first notification. Shown by a NotificationWorker:
// show() never waits on the bus.
std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::string appName);
// The same, showing on the caller's thread: each show() waits for the bus (500 ms for a reply,
// and a bus that accepts the connection and never answers holds it for ever).
std::unique_ptr<DesktopNotifier> makeBlockingSessionNotifier(std::string appName);

} // namespace zantor
