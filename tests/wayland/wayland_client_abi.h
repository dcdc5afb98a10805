// The few declarations of wayland-client.h the test helpers use, written out so that they need
// only the client library at run time, not its development package. The types are the program's
// own (it loads the library at run time); the helpers link it and declare its functions here.
#pragma once

#include "platform/desktop/wayland/wayland_client_abi.h"

extern const struct wl_interface wl_registry_interface;
extern const struct wl_interface wl_seat_interface;
struct wl_display* wl_display_connect(const char* name);
void wl_display_disconnect(struct wl_display* display);
int wl_display_roundtrip(struct wl_display* display);
struct wl_proxy* wl_proxy_marshal_flags(struct wl_proxy* proxy, uint32_t opcode,
                                        const struct wl_interface* interface, uint32_t version,
                                        uint32_t flags, ...);
int wl_proxy_add_listener(struct wl_proxy* proxy, void (**implementation)(void), void* data);
uint32_t wl_proxy_get_version(struct wl_proxy* proxy);

// The registry of `display`, its globals announced to `onGlobal` by the first roundtrip.
typedef void (*GlobalHandler)(void* data, struct wl_proxy* registry, uint32_t name,
                              const char* interface, uint32_t version);
static void ignoreGlobalRemove(void* data, struct wl_proxy* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static struct wl_proxy* listGlobals(struct wl_display* display, GlobalHandler onGlobal) {
    static void (*listener[2])(void);
    listener[0] = (void (*)(void))onGlobal;
    listener[1] = (void (*)(void))ignoreGlobalRemove;
    struct wl_proxy* registry = wl_proxy_marshal_flags(
        (struct wl_proxy*)display, kWaylandGetRegistry, &wl_registry_interface,
        wl_proxy_get_version((struct wl_proxy*)display), 0, NULL);
    wl_proxy_add_listener(registry, listener, NULL);
    wl_display_roundtrip(display);
    return registry;
}

// Version 1 of global `name`, as `interface`.
static struct wl_proxy* bindGlobal(struct wl_proxy* registry, uint32_t name,
                                   const struct wl_interface* interface) {
    return wl_proxy_marshal_flags(registry, kWaylandBind, interface, 1, 0, name, interface->name, 1,
                                  NULL);
}
