#pragma once

struct wl_display;

namespace zantor {

// Sends the requests made so far and dispatches what the compositor sent, without waiting for
// more; false when the connection failed.
bool takeWaylandEvents(wl_display* display);

} // namespace zantor
