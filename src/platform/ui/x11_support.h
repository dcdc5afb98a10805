#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

// Small helpers for the few requests the window layer sends to X itself.
namespace zantor::ui::x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The application's X connection, or null off the xcb platform.
xcb_connection_t* connection();
xcb_window_t rootWindow(xcb_connection_t* connection);
// XCB_ATOM_NONE when the server does not know the name.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name);
// Whether the window manager lists `request` in _NET_SUPPORTED (EWMH).
bool supported(xcb_connection_t* connection, xcb_atom_t request);
// Sends an EWMH client message about `window` to the root window, as window managers expect.
void sendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                const std::uint32_t (&data)[5]);

} // namespace zantor::ui::x11
