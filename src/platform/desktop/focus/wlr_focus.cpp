#include "platform/desktop/focus/wlr_focus.h"

#include "platform/desktop/wayland/wayland_client_library.h"
#include "platform/desktop/wayland/wlr_toplevel_interfaces.h"
#include "platform/desktop/wayland/wlr_toplevel_list.h"
#include "platform/log.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zantor {
namespace {

constexpr const char* kManagerName = "zwlr_foreign_toplevel_manager_v1";
constexpr uint32_t kVersion = 3; // "parent" is the newest event we know

// An entry of a listener: libwayland calls it with the event's own arguments.
template <typename Function> void (*slot(Function function))(void) {
    return reinterpret_cast<void (*)(void)>(function);
}

// A connection to the compositor and its registry, with the manager's global when offered.
class WaylandConnection {
public:
    explicit WaylandConnection(const WaylandClientLibrary& wl) : wl_(wl) {}
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;
    ~WaylandConnection() {
        if (registry_)
            wl_.proxyDestroy(registry_);
        if (display_)
            wl_.displayDisconnect(display_);
    }

    // Connects and lists the globals; false when the display cannot be reached.
    bool open() {
        // A socket handed over by the launcher is the window's own, and used up by a connect.
        if (std::getenv("WAYLAND_SOCKET")) {
            logDebug("focus on Wayland: WAYLAND_SOCKET is set, not taking it");
            return false;
        }
        display_ = wl_.displayConnect(nullptr);
        if (!display_) {
            logDebug("focus on Wayland: no display to connect to");
            return false;
        }
        auto* display = reinterpret_cast<wl_proxy*>(display_);
        registry_ = wl_.proxyMarshalFlags(display, kWaylandGetRegistry, wl_.registryInterface,
                                          wl_.proxyGetVersion(display), 0, nullptr);
        static void (*const listener[])(void) = {slot(&global), slot(&globalRemove)};
        wl_.proxyAddListener(registry_, const_cast<void (**)(void)>(listener), this);
        return wl_.displayRoundtrip(display_) >= 0;
    }

    bool offersManager() const { return managerName_ != 0; }

    // The manager, bound at the highest version both sides know.
    wl_proxy* bindManager() {
        const uint32_t version = std::min(managerVersion_, kVersion);
        return wl_.proxyMarshalFlags(registry_, kWaylandBind, &kWlrToplevelManagerInterface,
                                     version, 0, managerName_, kManagerName, version, nullptr);
    }

    wl_display* display() const { return display_; }

private:
    static void global(void* data, wl_proxy*, uint32_t name, const char* interface,
                       uint32_t version) {
        auto* self = static_cast<WaylandConnection*>(data);
        if (interface && std::strcmp(interface, kManagerName) == 0 && version >= 1) {
            self->managerName_ = name;
            self->managerVersion_ = version;
        }
    }
    static void globalRemove(void*, wl_proxy*, uint32_t) {}

    const WaylandClientLibrary& wl_;
    wl_display* display_ = nullptr;
    wl_proxy* registry_ = nullptr;
    uint32_t managerName_ = 0;
    uint32_t managerVersion_ = 0;
};

class WlrFocus final : public FocusSource {
public:
    explicit WlrFocus(const WaylandClientLibrary& wl) : wl_(wl), connection_(wl) {}
    WlrFocus(const WlrFocus&) = delete;
    WlrFocus& operator=(const WlrFocus&) = delete;

    ~WlrFocus() override {
        for (wl_proxy* handle : handles_)
            wl_.proxyMarshalFlags(handle, kWlrHandleDestroy, nullptr, wl_.proxyGetVersion(handle),
                                  kWaylandMarshalDestroy);
        if (manager_)
            wl_.proxyDestroy(manager_);
    }

    // Binds the manager and takes the toplevels it lists at once.
    bool start() {
        if (!connection_.open())
            return false;
        if (!connection_.offersManager()) {
            logDebug("focus on Wayland: the compositor does not offer %s", kManagerName);
            return false;
        }
        manager_ = connection_.bindManager();
        static void (*const listener[])(void) = {slot(&toplevel), slot(&finished)};
        wl_.proxyAddListener(manager_, const_cast<void (**)(void)>(listener), this);
        if (wl_.displayRoundtrip(connection_.display()) < 0 || finished_)
            return false;
        reported_ = list_.focused();
        logDebug("focus on Wayland: %zu toplevels listed by the compositor", list_.size());
        return true;
    }

    int fd() const override { return lost_ ? -1 : wl_.displayGetFd(connection_.display()); }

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
    bool readEvents() {
        wl_display* display = connection_.display();
        while (wl_.displayPrepareRead(display) != 0)
            if (wl_.displayDispatchPending(display) < 0)
                return false;
        wl_.displayFlush(display);
        pollfd ready{wl_.displayGetFd(display), POLLIN, 0};
        if (poll(&ready, 1, 0) > 0) {
            if (wl_.displayReadEvents(display) < 0)
                return false;
        } else {
            wl_.displayCancelRead(display);
        }
        return wl_.displayDispatchPending(display) >= 0;
    }

    static WlrToplevelList::Id idOf(wl_proxy* handle) {
        return reinterpret_cast<WlrToplevelList::Id>(handle);
    }
    static WlrFocus& self(void* data) { return *static_cast<WlrFocus*>(data); }

    static void toplevel(void* data, wl_proxy*, wl_proxy* handle) {
        static void (*const listener[])(void) = {
            slot(&ignoreText), slot(&appId), slot(&ignoreObject), slot(&ignoreObject),
            slot(&state),      slot(&done),  slot(&closed),       slot(&ignoreObject),
        };
        static_assert(std::size(listener) == kWlrHandleEventCount);
        if (!handle)
            return;
        self(data).handles_.push_back(handle);
        self(data).list_.created(idOf(handle));
        self(data).wl_.proxyAddListener(handle, const_cast<void (**)(void)>(listener), data);
    }
    static void finished(void* data, wl_proxy*) { self(data).finished_ = true; }
    static void appId(void* data, wl_proxy* handle, const char* appId) {
        self(data).list_.appId(idOf(handle), appId ? appId : "");
    }
    static void state(void* data, wl_proxy* handle, wl_array* states) {
        const std::size_t count = states && states->data ? states->size / sizeof(uint32_t) : 0;
        self(data).list_.state(
            idOf(handle), {static_cast<const uint32_t*>(states ? states->data : nullptr), count});
    }
    static void done(void* data, wl_proxy* handle) { self(data).list_.done(idOf(handle)); }
    static void closed(void* data, wl_proxy* handle) {
        WlrFocus& focus = self(data);
        focus.list_.closed(idOf(handle));
        std::erase(focus.handles_, handle);
        focus.wl_.proxyMarshalFlags(handle, kWlrHandleDestroy, nullptr,
                                    focus.wl_.proxyGetVersion(handle), kWaylandMarshalDestroy);
    }
    static void ignoreText(void*, wl_proxy*, const char*) {}
    static void ignoreObject(void*, wl_proxy*, wl_proxy*) {}

    const WaylandClientLibrary& wl_;
    WaylandConnection connection_; // disconnects after the destructor destroyed the proxies
    wl_proxy* manager_ = nullptr;
    std::vector<wl_proxy*> handles_;
    WlrToplevelList list_;
    std::optional<FocusedWindow> reported_;
    bool finished_ = false;
    bool lost_ = false;
};

} // namespace

std::unique_ptr<FocusSource> openWlrFocus() {
    const WaylandClientLibrary* wl = waylandClientLibrary();
    if (!wl)
        return nullptr;
    auto focus = std::make_unique<WlrFocus>(*wl);
    if (!focus->start())
        return nullptr;
    return focus;
}

bool offersWlrToplevels() {
    const WaylandClientLibrary* wl = waylandClientLibrary();
    if (!wl)
        return false;
    WaylandConnection connection(*wl);
    return connection.open() && connection.offersManager();
}

} // namespace zantor
