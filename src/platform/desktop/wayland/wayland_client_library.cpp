/*
 * Opens libwayland-client with dlopen and fills one static WaylandClientLibrary table with its
 * symbols. take() looks up each symbol and collects the names it cannot find, so a single debug
 * line lists every one that is missing. The table is handed out only when all of them are present.
 * waylandClientLibrary() keeps the result in a function-local static, so the loading and its log
 * lines happen on the first call only.
 */
#include "platform/desktop/wayland/wayland_client_library.h"

#include "platform/log.h"

#include <dlfcn.h>

#include <string>

namespace zantor {
namespace {

constexpr const char* kLibrary = "libwayland-client.so.0";

template <typename Slot>
void take(void* library, const char* name, Slot& slot, std::string& missing) {
    void* symbol = dlsym(library, name);
    if (!symbol)
        missing += std::string(missing.empty() ? "" : ", ") + name;
    slot = reinterpret_cast<Slot>(symbol);
}

const WaylandClientLibrary* load() {
    // RTLD_NOW resolves the library's symbols at load time; RTLD_LOCAL keeps them out of the
    // global namespace used by later loads.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        logDebug("Wayland: %s cannot be loaded: %s", kLibrary, why ? why : "unknown error");
        return nullptr;
    }
    // The table is static, so the pointer returned below stays valid for the life of the process.
    static WaylandClientLibrary wl;
    std::string missing;
    take(library, "wl_display_connect", wl.displayConnect, missing);
    take(library, "wl_display_disconnect", wl.displayDisconnect, missing);
    take(library, "wl_display_get_fd", wl.displayGetFd, missing);
    take(library, "wl_display_roundtrip", wl.displayRoundtrip, missing);
    take(library, "wl_display_prepare_read", wl.displayPrepareRead, missing);
    take(library, "wl_display_read_events", wl.displayReadEvents, missing);
    take(library, "wl_display_cancel_read", wl.displayCancelRead, missing);
    take(library, "wl_display_dispatch_pending", wl.displayDispatchPending, missing);
    take(library, "wl_display_flush", wl.displayFlush, missing);
    take(library, "wl_proxy_marshal_flags", wl.proxyMarshalFlags, missing);
    take(library, "wl_proxy_add_listener", wl.proxyAddListener, missing);
    take(library, "wl_proxy_destroy", wl.proxyDestroy, missing);
    take(library, "wl_proxy_get_version", wl.proxyGetVersion, missing);
    take(library, "wl_registry_interface", wl.registryInterface, missing);
    if (!missing.empty()) {
        // Older than 1.20 (no wl_proxy_marshal_flags): left loaded, as other code may use it.
        logDebug("Wayland: %s lacks %s", kLibrary, missing.c_str());
        return nullptr;
    }
    return &wl;
}

} // namespace

const WaylandClientLibrary* waylandClientLibrary() {
    // A function-local static is initialized once, even when threads race on the first call, so
    // the library is loaded once.
    static const WaylandClientLibrary* const loaded = load();
    return loaded;
}

} // namespace zantor
