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
// $XDG_RUNTIME_DIR/bus); connects at the first notification.
std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::string appName);

} // namespace zantor
