/*
 * Follows the focused toplevel of a wlroots compositor through the foreign-toplevel-management
 * protocol. WaylandConnection connects to the display and, in one roundtrip, records the manager
 * global if offered. WlrFocus binds that manager and adds a listener to each announced handle so
 * its events reach a WlrToplevelList; a second roundtrip collects the windows that already exist.
 * After start the caller polls fd() and calls takeChange(), which reads pending events without
 * blocking and compares the list's focused window with the last one reported; focused() only
 * returns that cached value. Once the connection fails or the manager finishes, the source counts
 * as lost for good.
 */
#include "platform/desktop/focus/wlr_focus.h"

#include "platform/desktop/focus/wlr_toplevel_list.h"
#include "platform/desktop/wayland/wayland_events.h"
#include "platform/log.h"

#include <wayland-client.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zantor {
namespace {

// Caps the bound version so the compositor sends no handle event newer than those the handle
// listener below fills in.
constexpr uint32_t kVersion = 3; // "parent" is the newest event we know

// A connection to the compositor and its registry, with the manager's global when offered.
class WaylandConnection {
public:
    WaylandConnection() = default;
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;
    // The registry proxy belongs to the display, so it goes before the disconnect.
    ~WaylandConnection() {
        if (registry_)
            wl_registry_destroy(registry_);
        if (display_)
            wl_display_disconnect(display_);
    }

    // Connects and lists the globals; false when the display cannot be reached.
    bool open() {
        // A socket handed over by the launcher is the window's own, and used up by a connect.
        if (std::getenv("WAYLAND_SOCKET")) {
            logDebug("focus on Wayland: WAYLAND_SOCKET is set, not taking it");
            return false;
        }
        // A null name makes libwayland take the display from $WAYLAND_DISPLAY.
        display_ = wl_display_connect(nullptr);
        if (!display_) {
            logDebug("focus on Wayland: no display to connect to");
            return false;
        }
        registry_ = wl_display_get_registry(display_);
        // The listener is static because libwayland keeps only its address, and `this` as data
        // lets the static callbacks reach the instance. The roundtrip makes the compositor
        // announce every global before open returns, so offersManager is meaningful only after
        // open gave true.
        static const wl_registry_listener listener{.global = &global,
                                                   .global_remove = &globalRemove};
        wl_registry_add_listener(registry_, &listener, this);
        return wl_display_roundtrip(display_) >= 0;
    }

    // managerName_ stays 0 until global has seen the manager's interface.
    bool offersManager() const { return managerName_ != 0; }

    // The manager, bound at the highest version both sides know.
    zwlr_foreign_toplevel_manager_v1* bindManager() {
        // Call only after offersManager gave true. Example: a compositor offering version 2 is
        // bound at 2; one offering 4 is bound at 3.
        return static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry_, managerName_, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(managerVersion_, kVersion)));
    }

    wl_display* display() const { return display_; }

private:
    // Any other interface is ignored; if the manager is announced twice, the later name and
    // version win.
    static void global(void* data, wl_registry*, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* self = static_cast<WaylandConnection*>(data);
        if (interface &&
            std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
            version >= 1) {
            self->managerName_ = name;
            self->managerVersion_ = version;
        }
    }
    // Removals are ignored, so a manager withdrawn after open stays recorded.
    static void globalRemove(void*, wl_registry*, uint32_t) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    uint32_t managerName_ = 0;
    uint32_t managerVersion_ = 0;
};

// A FocusSource over the toplevel list, valid only after start returned true.
class WlrFocus final : public FocusSource {
public:
    WlrFocus() = default;
    WlrFocus(const WlrFocus&) = delete;
    WlrFocus& operator=(const WlrFocus&) = delete;

    // Destroys every handle not yet closed, then the manager; connection_ is destroyed after this
    // body, so the display outlives these proxies.
    ~WlrFocus() override {
        for (zwlr_foreign_toplevel_handle_v1* handle : handles_)
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
        if (manager_)
            zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    }

    // Binds the manager and takes the toplevels it lists at once.
    bool start() {
        if (!connection_.open())
            return false;
        if (!connection_.offersManager()) {
            logDebug("focus on Wayland: the compositor does not offer %s",
                     zwlr_foreign_toplevel_manager_v1_interface.name);
            return false;
        }
        manager_ = connection_.bindManager();
        static const zwlr_foreign_toplevel_manager_v1_listener listener{.toplevel = &toplevel,
                                                                        .finished = &finished};
        // The roundtrip that follows delivers the toplevel events for windows that already exist,
        // plus whatever their handles sent before the compositor answered, since toplevel() adds
        // each handle's listener as it arrives.
        zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
        // finished_ here means the compositor stopped listing before giving anything.
        if (wl_display_roundtrip(connection_.display()) < 0 || finished_)
            return false;
        // Seeds reported_ so the first takeChange compares against the initial focus instead of
        // reporting it as a change.
        reported_ = list_.focused();
        logDebug("focus on Wayland: %zu toplevels listed by the compositor", list_.size());
        return true;
    }

    // -1 once lost, so the caller stops polling a socket that is gone.
    int fd() const override { return lost_ ? -1 : wl_display_get_fd(connection_.display()); }

    // Returns true exactly once when the connection is lost, with reported_ cleared so focused()
    // gives nullopt; after that it always returns false. Otherwise, e.g. focus moving from a
    // window with app_id "foot" to one with "firefox" changes the result and gives true, while
    // events that leave the focused app_id the same give false.
    bool takeChange() override {
        if (lost_)
            return false;
        if (!readEvents() || finished_) {
            logDebug("focus on Wayland: the compositor %s",
                     finished_ ? "stopped listing toplevels" : "closed the connection");
            lost_ = true;
            reported_.reset();
            return true;
        }
        const auto now = list_.focused();
        if (now == reported_)
            return false;
        reported_ = now;
        return true;
    }

    std::optional<FocusedWindow> focused() override { return reported_; }

private:
    // What has arrived, without waiting; false when the connection failed.
    bool readEvents() { return takeWaylandEvents(connection_.display()); }

    // The proxy address is the list's key; it stays unique because closed removes the entry before
    // the proxy is destroyed.
    static WlrToplevelList::Id idOf(zwlr_foreign_toplevel_handle_v1* handle) {
        return reinterpret_cast<WlrToplevelList::Id>(handle);
    }
    static WlrFocus& self(void* data) { return *static_cast<WlrFocus*>(data); }

    // Title, output and parent events are accepted and ignored. handles_ keeps each proxy so the
    // destructor can release those never closed.
    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle) {
        static const zwlr_foreign_toplevel_handle_v1_listener listener{
            .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
            .app_id = &appId,
            .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
            .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
            .state = &state,
            .done = &done,
            .closed = &closed,
            .parent = [](void*, zwlr_foreign_toplevel_handle_v1*,
                         zwlr_foreign_toplevel_handle_v1*) {},
        };
        if (!handle)
            return;
        self(data).handles_.push_back(handle);
        self(data).list_.created(idOf(handle));
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, data);
    }
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
        self(data).finished_ = true;
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId) {
        // A null app_id is stored as empty, which focused() treats as no window.
        self(data).list_.appId(idOf(handle), appId ? appId : "");
    }
    static void state(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        // wl_array's size is in bytes, so 8 bytes give 2 states; a null array or null data gives
        // an empty span.
        const std::size_t count = states && states->data ? states->size / sizeof(uint32_t) : 0;
        self(data).list_.state(
            idOf(handle), {static_cast<const uint32_t*>(states ? states->data : nullptr), count});
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        self(data).list_.done(idOf(handle));
    }
    // Removing the handle from handles_ before destroying it keeps the destructor from destroying
    // it a second time.
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
        WlrFocus& focus = self(data);
        focus.list_.closed(idOf(handle));
        std::erase(focus.handles_, handle);
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }

    WaylandConnection connection_; // disconnects after the destructor destroyed the proxies
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<zwlr_foreign_toplevel_handle_v1*> handles_;
    WlrToplevelList list_;
    // The value takeChange last compared against and focused() returns.
    std::optional<FocusedWindow> reported_;
    bool finished_ = false;
    bool lost_ = false;
};

} // namespace

// When start fails, the object's destructor releases whatever was bound or connected so far.
std::unique_ptr<FocusSource> openWlrFocus() {
    auto focus = std::make_unique<WlrFocus>();
    if (!focus->start())
        return nullptr;
    return focus;
}

// Probes with its own short-lived connection, which disconnects when it goes out of scope.
bool offersWlrToplevels() {
    WaylandConnection connection;
    return connection.open() && connection.offersManager();
}

} // namespace zantor
