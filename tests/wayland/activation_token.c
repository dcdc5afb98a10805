// activation_token: asks the Wayland compositor for an xdg-activation token and prints it, as a
// launcher does before it starts a program (the program finds it in XDG_ACTIVATION_TOKEN).
// Exits 1 when the compositor offers no xdg_activation_v1 or sends no token.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "registry_globals.h"
#include "xdg-activation-v1-client-protocol.h"

static uint32_t activationName;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)registry, (void)version;
    if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activationName = name;
}

static char token[512];
static void done(void* data, struct xdg_activation_token_v1* request, const char* value) {
    (void)data, (void)request;
    snprintf(token, sizeof token, "%s", value);
}
static const struct xdg_activation_token_v1_listener tokenListener = {.done = done};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("activation_token: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_registry* registry = listGlobals(display, global);
    if (!activationName) {
        fputs("activation_token: the compositor offers no xdg_activation_v1\n", stderr);
        return 1;
    }
    struct xdg_activation_v1* activation =
        wl_registry_bind(registry, activationName, &xdg_activation_v1_interface, 1);
    struct xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, NULL);
    xdg_activation_token_v1_commit(request);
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
