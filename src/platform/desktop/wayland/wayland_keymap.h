#pragma once

#include "platform/desktop/keyboard_layout.h"

#include <memory>
#include <optional>

namespace zantor {

// The keymap the compositor sends with the keys, on a connection of our own: it sends a changed
// keymap to every keyboard of every client, before the first key typed through it reaches the
// focused one. So once the window holds a key, the keymap that came with it is here to read
// (a virtual keyboard brings a keymap of its own; the user's keyboard its layout). Nothing here
// waits: events are taken as they arrive.
class WaylandKeymap {
public:
    // Connected to the display of WAYLAND_DISPLAY; null without one (or with only a
    // WAYLAND_SOCKET, which is the toolkit's). The keymap follows once a keyboard appears.
    static std::unique_ptr<WaylandKeymap> open();
    ~WaylandKeymap();
    WaylandKeymap(const WaylandKeymap&) = delete;
    WaylandKeymap& operator=(const WaylandKeymap&) = delete;

    // To wait on for the compositor's events; then takeEvents().
    int fd() const;
    // Takes what the compositor sent, without waiting. False once the connection is lost.
    bool takeEvents();
    // The keymap last sent, in its active group; nullopt before one came or when it did not
    // compile. Takes what arrived first.
    const std::optional<KeyboardLayout>& current();

    struct Connection;

private:
    explicit WaylandKeymap(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace zantor
