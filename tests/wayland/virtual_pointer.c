// virtual_pointer: a pointer for a compositor that has no input devices (sway headless), on the
// wlr virtual-pointer protocol. It reads commands from stdin, one a line, and prints "ok" after
// each once the compositor has handled it:
//   abs X Y       move to X,Y of the output (WIDTH x HEIGHT, the arguments)
//   press         left button down
//   release       left button up
// While it runs, the seat has a pointer, so clients get pointer events at all.
//   virtual_pointer WIDTH HEIGHT
//
// The protocol's two interfaces are written out here (see wayland_client_abi.h for why).
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "wayland_client_abi.h"

static const struct wl_interface zwlr_virtual_pointer_v1_interface;
static const struct wl_interface* types[] = {
    NULL, NULL, NULL, NULL, NULL, &wl_seat_interface, &zwlr_virtual_pointer_v1_interface};
static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", types + 5},
    {"destroy", "", types},
};
static const struct wl_interface zwlr_virtual_pointer_manager_v1_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", types},   {"motion_absolute", "uuuuu", types},
    {"button", "uuu", types},   {"axis", "uuf", types},
    {"frame", "", types},       {"axis_source", "u", types},
    {"axis_stop", "uu", types}, {"axis_discrete", "uufi", types},
    {"destroy", "", types},
};
static const struct wl_interface zwlr_virtual_pointer_v1_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL};

enum { kCreate = 0, kAbsolute = 1, kButton = 2, kFrame = 4 };
enum { kLeftButton = 0x110 }; // BTN_LEFT

static uint32_t managerName, seatName;

static void global(void* data, struct wl_proxy* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)registry, (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        managerName = name;
    else if (strcmp(interface, "wl_seat") == 0 && !seatName)
        seatName = name;
}

static uint32_t now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: virtual_pointer WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("virtual_pointer: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_proxy* registry = listGlobals(display, global);
    if (!managerName || !seatName) {
        fputs("virtual_pointer: the compositor offers no virtual pointers\n", stderr);
        return 1;
    }
    struct wl_proxy* seat = bindGlobal(registry, seatName, &wl_seat_interface);
    struct wl_proxy* manager =
        bindGlobal(registry, managerName, &zwlr_virtual_pointer_manager_v1_interface);
    struct wl_proxy* pointer = wl_proxy_marshal_flags(
        manager, kCreate, &zwlr_virtual_pointer_v1_interface, 1, 0, seat, NULL);
    wl_display_roundtrip(display);
    puts("ok");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x, y;
        if (sscanf(line, "abs %u %u", &x, &y) == 2) {
            wl_proxy_marshal_flags(pointer, kAbsolute, NULL, 1, 0, now(), x, y, width, height);
        } else if (strncmp(line, "press", 5) == 0 || strncmp(line, "release", 7) == 0) {
            const uint32_t pressed = line[0] == 'p';
            wl_proxy_marshal_flags(pointer, kButton, NULL, 1, 0, now(), kLeftButton, pressed);
        } else {
            fprintf(stderr, "virtual_pointer: unknown command %s", line);
            continue;
        }
        wl_proxy_marshal_flags(pointer, kFrame, NULL, 1, 0);
        wl_display_roundtrip(display);
        puts("ok");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
