// activation_token: asks the Wayland compositor for an xdg-activation token and prints it, as a
// launcher does before it starts a program (the program finds it in XDG_ACTIVATION_TOKEN).
// Exits 1 when the compositor offers no xdg_activation_v1 or sends no token.
//
// The protocol's two interfaces are written out here (see wayland_client_abi.h for why).
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "wayland_client_abi.h"

// xdg-activation-v1: requests destroy, get_activation_token, activate; the token's requests
// set_serial, set_app_id, set_surface, commit, destroy and its event done.
static const struct wl_interface xdg_activation_token_v1_interface;
static const struct wl_interface* activation_types[] = {NULL, NULL, NULL,
                                                        &xdg_activation_token_v1_interface};
static const struct wl_message activation_requests[] = {
    {"destroy", "", activation_types},
    {"get_activation_token", "n", activation_types + 3},
    {"activate", "so", activation_types},
};
static const struct wl_interface xdg_activation_v1_interface = {"xdg_activation_v1", 1, 3,
                                                                activation_requests, 0, NULL};
static const struct wl_message token_requests[] = {
    {"set_serial", "uo", activation_types}, {"set_app_id", "s", activation_types},
    {"set_surface", "o", activation_types}, {"commit", "", activation_types},
    {"destroy", "", activation_types},
};
static const struct wl_message token_events[] = {{"done", "s", activation_types}};
static const struct wl_interface xdg_activation_token_v1_interface = {
    "xdg_activation_token_v1", 1, 5, token_requests, 1, token_events};

enum { kGetToken = 1, kCommit = 3 };

static uint32_t activationName;

static void global(void* data, struct wl_proxy* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)registry, (void)version;
    if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activationName = name;
}

static char token[512];
static void done(void* data, struct wl_proxy* proxy, const char* value) {
    (void)data, (void)proxy;
    snprintf(token, sizeof token, "%s", value);
}
static void (*tokenListener[])(void) = {(void (*)(void))done};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("activation_token: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_proxy* registry = listGlobals(display, global);
    if (!activationName) {
        fputs("activation_token: the compositor offers no xdg_activation_v1\n", stderr);
        return 1;
    }
    struct wl_proxy* activation =
        bindGlobal(registry, activationName, &xdg_activation_v1_interface);
    struct wl_proxy* request =
        wl_proxy_marshal_flags(activation, kGetToken, &xdg_activation_token_v1_interface,
                               wl_proxy_get_version(activation), 0, NULL);
    wl_proxy_add_listener(request, tokenListener, NULL);
    wl_proxy_marshal_flags(request, kCommit, NULL, wl_proxy_get_version(request), 0);
    for (int i = 0; i < 10 && !token[0]; ++i)
        wl_display_roundtrip(display);
    wl_display_disconnect(display);
    if (!token[0]) {
        fputs("activation_token: no token came\n", stderr);
        return 1;
    }
    puts(token);
    return 0;
}
