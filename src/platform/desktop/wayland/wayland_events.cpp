/*
 * Runs one non-blocking pass of libwayland's prepare/read cycle: it dispatches what is already
 * queued, flushes, reads from the socket only when poll reports data, and otherwise cancels the
 * prepared read.
 */
#include "platform/desktop/wayland/wayland_events.h"

#include <poll.h>
#include <wayland-client.h>

namespace zantor {

bool takeWaylandEvents(wl_display* display) {
    // prepare_read fails while events are already queued, and those must be dispatched before a
    // read can be prepared.
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    wl_display_flush(display);
    pollfd ready{.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        // Every successful prepare_read has to be matched by read_events or cancel_read.
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0;
}

} // namespace zantor
