// toplevel: a plain native Wayland window with the app_id and title given, grey and 200x150,
// until the compositor closes it or the process is ended. For tests that need native clients
// other than the program (terminals may not start on every headless compositor).
//   toplevel APP_ID
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "registry_globals.h"
#include "xdg-shell-client-protocol.h"

// Shows one native Wayland toplevel window, filled with a grey 200x150 shared-memory buffer, whose
// app_id and title are both the single argument, and keeps it open until the compositor sends
// close or dispatching fails. main finds wl_compositor, wl_shm and xdg_wm_base through the
// registry, builds the buffer, then commits the surface once with no buffer attached. The
// compositor's configure is acked, and only then is the buffer attached and committed, so the
// window appears after that first configure. The callbacks share their state with main through
// file-scope variables.
enum { kWidth = 200, kHeight = 150, kStride = kWidth * 4 };

// Each stays zero until the first roundtrip reports its global; main treats a zero name as a
// missing interface.
static uint32_t compositorName, shmName, wmBaseName;
static struct xdg_wm_base* wmBase;
// Shared with configure, which attaches buffer to this surface again on every configure event.
static struct wl_surface* surface;
static struct xdg_surface* xdgSurface;
static struct wl_buffer* buffer;
// Set only by toplevelClose; the dispatch loop in main ends once it is nonzero.
static int closed;

// If an interface is announced more than once, the last name announced wins.
static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data, (void)registry, (void)version;
    if (strcmp(interface, "wl_compositor") == 0)
        compositorName = name;
    else if (strcmp(interface, "wl_shm") == 0)
        shmName = name;
    else if (strcmp(interface, "xdg_wm_base") == 0)
        wmBaseName = name;
}

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    // Answering each ping with its own serial keeps the compositor from judging the client
    // unresponsive.
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wmBaseListener = {.ping = ping};

static void configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
    (void)data;
    // Each configure is acked before the commit below; attaching the same fixed buffer again keeps
    // the window 200x150 whatever size the compositor suggests.
    xdg_surface_ack_configure(xdg, serial);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
}
static const struct xdg_surface_listener surfaceListener = {.configure = configure};

static void toplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                              struct wl_array* states) {
    (void)data, (void)toplevel, (void)w, (void)h, (void)states;
}
static void toplevelClose(void* data, struct xdg_toplevel* toplevel) {
    (void)data, (void)toplevel;
    closed = 1;
}
static const struct xdg_toplevel_listener toplevelListener = {.configure = toplevelConfigure,
                                                              .close = toplevelClose};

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
    struct wl_registry* registry = listGlobals(display, global);
    if (!compositorName || !shmName || !wmBaseName) {
        fputs("toplevel: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n", stderr);
        return 1;
    }
    struct wl_compositor* compositor =
        wl_registry_bind(registry, compositorName, &wl_compositor_interface, 1);
    struct wl_shm* shm = wl_registry_bind(registry, shmName, &wl_shm_interface, 1);
    wmBase = wl_registry_bind(registry, wmBaseName, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(wmBase, &wmBaseListener, NULL);

    // One grey buffer in shared memory.
    const int fd = memfd_create("toplevel", MFD_CLOEXEC);
    // The pool holds exactly one frame: kStride * kHeight = 800 * 150 = 120000 bytes.
    if (fd < 0 || ftruncate(fd, kStride * kHeight) != 0) {
        perror("toplevel: memfd");
        return 1;
    }
    void* pixels = mmap(NULL, kStride * kHeight, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        perror("toplevel: mmap");
        return 1;
    }
    // Every byte 0x80 gives equal red, green and blue; the X byte of XRGB8888 is ignored.
    memset(pixels, 0x80, kStride * kHeight);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)(kStride * kHeight));
    buffer = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, kStride, WL_SHM_FORMAT_XRGB8888);

    surface = wl_compositor_create_surface(compositor);
    xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, NULL);
    xdg_toplevel_set_app_id(toplevel, argv[1]);
    xdg_toplevel_set_title(toplevel, argv[1]);
    wl_surface_commit(surface); // the first configure follows
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
