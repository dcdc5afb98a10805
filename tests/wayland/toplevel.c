// toplevel: a plain native Wayland window with the app_id and title given, grey and 200x150,
// until the compositor closes it or the process is ended. For tests that need native clients
// other than the program (terminals may not start on every headless compositor).
//   toplevel APP_ID
// The xdg-shell interfaces it uses are written out here (see wayland_client_abi.h for why).
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "wayland_client_abi.h"

extern const struct wl_interface wl_compositor_interface;
extern const struct wl_interface wl_surface_interface;
extern const struct wl_interface wl_shm_interface;
extern const struct wl_interface wl_shm_pool_interface;
extern const struct wl_interface wl_buffer_interface;
int wl_display_dispatch(struct wl_display* display);

// xdg-shell, version 1: the requests up to the ones used, and every event.
static const struct wl_interface xdg_surface_interface;
static const struct wl_interface xdg_toplevel_interface;
static const struct wl_interface* xdg_types[] = {
    NULL, NULL, NULL, NULL, &xdg_surface_interface, &wl_surface_interface, &xdg_toplevel_interface};
static const struct wl_message wm_base_requests[] = {
    {"destroy", "", xdg_types},
    {"create_positioner", "n", xdg_types},
    {"get_xdg_surface", "no", xdg_types + 4},
    {"pong", "u", xdg_types},
};
static const struct wl_message wm_base_events[] = {{"ping", "u", xdg_types}};
static const struct wl_interface xdg_wm_base_interface = {"xdg_wm_base",    1, 4,
                                                          wm_base_requests, 1, wm_base_events};
static const struct wl_message surface_requests[] = {
    {"destroy", "", xdg_types},        {"get_toplevel", "n", xdg_types + 6},
    {"get_popup", "n?oo", xdg_types},  {"set_window_geometry", "iiii", xdg_types},
    {"ack_configure", "u", xdg_types},
};
static const struct wl_message surface_events[] = {{"configure", "u", xdg_types}};
static const struct wl_interface xdg_surface_interface = {"xdg_surface",    1, 5,
                                                          surface_requests, 1, surface_events};
static const struct wl_message toplevel_requests[] = {
    {"destroy", "", xdg_types},
    {"set_parent", "?o", xdg_types},
    {"set_title", "s", xdg_types},
    {"set_app_id", "s", xdg_types},
};
static const struct wl_message toplevel_events[] = {{"configure", "iia", xdg_types},
                                                    {"close", "", xdg_types}};
static const struct wl_interface xdg_toplevel_interface = {"xdg_toplevel",    1, 4,
                                                           toplevel_requests, 2, toplevel_events};

enum { kWidth = 200, kHeight = 150, kStride = kWidth * 4 };
enum { kCreateSurface = 0, kCreatePool = 0, kCreateBuffer = 0, kAttach = 1, kCommit = 6 };
enum { kGetXdgSurface = 2, kPong = 3, kGetToplevel = 1, kAckConfigure = 4 };
enum { kSetTitle = 2, kSetAppId = 3 };

static uint32_t compositorName, shmName, wmBaseName;
static struct wl_proxy *wmBase, *surface, *xdgSurface, *buffer;
static int closed;

static void global(void* data, struct wl_proxy* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)registry, (void)version;
    if (strcmp(interface, "wl_compositor") == 0)
        compositorName = name;
    else if (strcmp(interface, "wl_shm") == 0)
        shmName = name;
    else if (strcmp(interface, "xdg_wm_base") == 0)
        wmBaseName = name;
}

static void ping(void* data, struct wl_proxy* base, uint32_t serial) {
    (void)data;
    wl_proxy_marshal_flags(base, kPong, NULL, 1, 0, serial);
}
static void (*wmBaseListener[])(void) = {(void (*)(void))ping};

static void configure(void* data, struct wl_proxy* xdg, uint32_t serial) {
    (void)data;
    wl_proxy_marshal_flags(xdg, kAckConfigure, NULL, 1, 0, serial);
    wl_proxy_marshal_flags(surface, kAttach, NULL, 1, 0, buffer, 0, 0);
    wl_proxy_marshal_flags(surface, kCommit, NULL, 1, 0);
}
static void (*surfaceListener[])(void) = {(void (*)(void))configure};

static void toplevelConfigure(void* data, struct wl_proxy* toplevel, int32_t w, int32_t h,
                              void* states) {
    (void)data, (void)toplevel, (void)w, (void)h, (void)states;
}
static void toplevelClose(void* data, struct wl_proxy* toplevel) {
    (void)data, (void)toplevel;
    closed = 1;
}
static void (*toplevelListener[])(void) = {(void (*)(void))toplevelConfigure,
                                           (void (*)(void))toplevelClose};

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: toplevel APP_ID\n", stderr);
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("toplevel: no Wayland display\n", stderr);
        return 1;
    }
    struct wl_proxy* registry = listGlobals(display, global);
    if (!compositorName || !shmName || !wmBaseName) {
        fputs("toplevel: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n", stderr);
        return 1;
    }
    struct wl_proxy* compositor = bindGlobal(registry, compositorName, &wl_compositor_interface);
    struct wl_proxy* shm = bindGlobal(registry, shmName, &wl_shm_interface);
    wmBase = bindGlobal(registry, wmBaseName, &xdg_wm_base_interface);
    wl_proxy_add_listener(wmBase, wmBaseListener, NULL);

    // One grey buffer in shared memory (format 1: XRGB8888).
    const int fd = memfd_create("toplevel", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kStride * kHeight) != 0) {
        perror("toplevel: memfd");
        return 1;
    }
    void* pixels = mmap(NULL, kStride * kHeight, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        perror("toplevel: mmap");
        return 1;
    }
    memset(pixels, 0x80, kStride * kHeight);
    struct wl_proxy* pool = wl_proxy_marshal_flags(shm, kCreatePool, &wl_shm_pool_interface, 1, 0,
                                                   NULL, fd, (int32_t)(kStride * kHeight));
    buffer = wl_proxy_marshal_flags(pool, kCreateBuffer, &wl_buffer_interface, 1, 0, NULL, 0,
                                    (int32_t)kWidth, (int32_t)kHeight, (int32_t)kStride, 1u);

    surface = wl_proxy_marshal_flags(compositor, kCreateSurface, &wl_surface_interface, 1, 0, NULL);
    xdgSurface =
        wl_proxy_marshal_flags(wmBase, kGetXdgSurface, &xdg_surface_interface, 1, 0, NULL, surface);
    wl_proxy_add_listener(xdgSurface, surfaceListener, NULL);
    struct wl_proxy* toplevel =
        wl_proxy_marshal_flags(xdgSurface, kGetToplevel, &xdg_toplevel_interface, 1, 0, NULL);
    wl_proxy_add_listener(toplevel, toplevelListener, NULL);
    wl_proxy_marshal_flags(toplevel, kSetAppId, NULL, 1, 0, argv[1]);
    wl_proxy_marshal_flags(toplevel, kSetTitle, NULL, 1, 0, argv[1]);
    wl_proxy_marshal_flags(surface, kCommit, NULL, 1, 0); // the first configure follows
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
