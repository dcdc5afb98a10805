// virtual_pointer: a pointer for a compositor that has no input devices (sway headless), on the
// wlr virtual-pointer protocol. It reads commands from stdin, one a line, and prints "ok" after
// each once the compositor has handled it:
//   abs X Y       move to X,Y of the output (WIDTH x HEIGHT, the arguments)
//   press         left button down
//   release       left button up
//   press right, release right   the same with the right button
// While it runs, the seat has a pointer, so clients get pointer events at all.
//   virtual_pointer WIDTH HEIGHT
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "registry_globals.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

enum { kLeftButton = 0x110, kRightButton = 0x111 }; // BTN_LEFT, BTN_RIGHT

static uint32_t managerName, seatName;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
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
    struct wl_registry* registry = listGlobals(display, global);
    if (!managerName || !seatName) {
        fputs("virtual_pointer: the compositor offers no virtual pointers\n", stderr);
        return 1;
    }
    struct wl_seat* seat = wl_registry_bind(registry, seatName, &wl_seat_interface, 1);
    struct zwlr_virtual_pointer_manager_v1* manager =
        wl_registry_bind(registry, managerName, &zwlr_virtual_pointer_manager_v1_interface, 1);
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    puts("ok");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        unsigned x, y;
        if (sscanf(line, "abs %u %u", &x, &y) == 2) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
        } else if (strncmp(line, "press", 5) == 0 || strncmp(line, "release", 7) == 0) {
            const uint32_t pressed = line[0] == 'p';
            const uint32_t button = strstr(line, "right") ? kRightButton : kLeftButton;
            zwlr_virtual_pointer_v1_button(pointer, now(), button, pressed);
        } else {
            fprintf(stderr, "virtual_pointer: unknown command %s", line);
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        puts("ok");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
