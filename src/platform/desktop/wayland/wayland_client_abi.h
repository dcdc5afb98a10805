// The few types of libwayland-client's stable ABI (libwayland-client.so.0, 1.20 or later) that
// our clients use, written out so that neither the program nor its tests need the development
// package or wayland-scanner. Plain C, for the C test helpers too.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct wl_proxy;
struct wl_display;
struct wl_message {
    const char* name;
    const char* signature;
    const struct wl_interface** types;
};
struct wl_interface {
    const char* name;
    int version;
    int method_count;
    const struct wl_message* methods;
    int event_count;
    const struct wl_message* events;
};
struct wl_array {
    size_t size;
    size_t alloc;
    void* data;
};

// wl_proxy_marshal_flags: the request destroys the proxy.
enum { kWaylandMarshalDestroy = 1 };
// wl_display's get_registry and wl_registry's bind.
enum { kWaylandGetRegistry = 1, kWaylandBind = 0 };
