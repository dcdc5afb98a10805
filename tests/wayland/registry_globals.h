// The globals a compositor offers, for the test helpers.
#pragma once

#include <wayland-client.h>

typedef void (*GlobalHandler)(void* data, struct wl_registry* registry, uint32_t name,
                              const char* interface, uint32_t version);

static void ignoreGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

// The registry of `display`, its globals announced to `onGlobal` by the first roundtrip.
static struct wl_registry* listGlobals(struct wl_display* display, GlobalHandler onGlobal) {
    static struct wl_registry_listener listener;
    listener.global = onGlobal;
    listener.global_remove = ignoreGlobalRemove;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    return registry;
}
