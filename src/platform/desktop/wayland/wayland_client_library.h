#pragma once

#include "platform/desktop/wayland/wayland_client_abi.h"

namespace zantor {

// The functions of libwayland-client a focus source needs, loaded at run time: the command-line
// package must not depend on the library, which every Wayland desktop has anyway.
struct WaylandClientLibrary {
    wl_display* (*displayConnect)(const char* name);
    void (*displayDisconnect)(wl_display* display);
    int (*displayGetFd)(wl_display* display);
    int (*displayRoundtrip)(wl_display* display);
    int (*displayPrepareRead)(wl_display* display);
    int (*displayReadEvents)(wl_display* display);
    void (*displayCancelRead)(wl_display* display);
    int (*displayDispatchPending)(wl_display* display);
    int (*displayFlush)(wl_display* display);
    wl_proxy* (*proxyMarshalFlags)(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
                                   uint32_t version, uint32_t flags, ...);
    int (*proxyAddListener)(wl_proxy* proxy, void (**implementation)(void), void* data);
    void (*proxyDestroy)(wl_proxy* proxy);
    uint32_t (*proxyGetVersion)(wl_proxy* proxy);
    const wl_interface* registryInterface;
};

// libwayland-client.so.0, loaded on first use and kept for the life of the process; null when it
// is not installed or lacks a function (the debug log says which).
const WaylandClientLibrary* waylandClientLibrary();

} // namespace zantor
