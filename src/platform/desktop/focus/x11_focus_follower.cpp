/*
 * Follows X11 focus by watching PropertyNotify on the root window for _NET_ACTIVE_WINDOW and then
 * reading WM_CLASS and _NET_WM_PID of the window it names. open() connects and finds the root of
 * the display's screen, and the constructor subscribes to the root's property changes. takeChange
 * drains the event queue and says whether the active-window property changed; focused() queries
 * the properties anew each time it is called. focusedWindowOf turns the raw property bytes into a
 * window, and describeX11Following probes with a follower it drops at once.
 */
#include "platform/desktop/focus/x11_focus_follower.h"

#include "platform/log.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zantor {
namespace {

// xcb replies and events are allocated with malloc and released with free.
template <class T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    // only_if_exists is 0, so the server creates the atom if it did not have it; a failed reply
    // gives XCB_ATOM_NONE.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

class X11FocusFollower final : public FocusSource {
public:
    static std::unique_ptr<X11FocusFollower> open() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return nullptr;
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display, &screenNumber);
        // xcb_connect returns a connection object even when it fails, which still has to be
        // disconnected.
        if (xcb_connection_has_error(c)) {
            logDebug("focus follower: cannot reach X display %s", display);
            xcb_disconnect(c);
            return nullptr;
        }
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // screenNumber comes from the display string, e.g. ":0.1" gives 1, and the loop steps the
        // iterator that far.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem) {
            xcb_disconnect(c);
            return nullptr;
        }
        // The constructor is private, so make_unique cannot reach it.
        return std::unique_ptr<X11FocusFollower>(new X11FocusFollower(c, screens.data->root));
    }

    ~X11FocusFollower() override { xcb_disconnect(c_); }

    int fd() const override { return lost_ ? -1 : xcb_get_file_descriptor(c_); }

    bool takeChange() override {
        if (lost_)
            return false;
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            // The top bit of response_type marks events sent with SendEvent; masking it counts
            // those as well.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (p->window == root_ && p->atom == activeWindow_)
                    changed = true;
            }
            // Every polled event is freed, including the ones ignored.
            std::free(event);
        }
        // A display that went away leaves the fd readable for good: stop watching it.
        if (xcb_connection_has_error(c_)) {
            logDebug("focus follower: the X display is gone");
            lost_ = true;
            // True once so the caller asks focused() again, which now gives nullopt.
            return true;
        }
        return changed;
    }

    std::optional<FocusedWindow> focused() override {
        if (lost_)
            return std::nullopt;
        const auto window = windowProperty(root_, activeWindow_);
        if (!window || *window == XCB_WINDOW_NONE)
            return std::nullopt;
        const auto classes = property(*window, XCB_ATOM_WM_CLASS);
        const auto pid = property(*window, wmPid_);
        // A window without WM_CLASS gets empty names; a missing pid leaves FocusedWindow's default
        // pid.
        return focusedWindowOf(classes ? std::string_view(*classes) : std::string_view(),
                               pid ? std::optional<std::string_view>(*pid) : std::nullopt);
    }

private:
    X11FocusFollower(xcb_connection_t* c, xcb_window_t root)
        : c_(c), root_(root), activeWindow_(internAtom(c, "_NET_ACTIVE_WINDOW")),
          wmPid_(internAtom(c, "_NET_WM_PID")) {
        // Without this mask the server sends no PropertyNotify for the root. The flush sends the
        // request at once, since nothing here waits for a reply.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }

    // Any type: tools that set these by hand do not all give the usual one.
    std::optional<std::string> property(xcb_window_t window, xcb_atom_t name) {
        if (name == XCB_ATOM_NONE)
            return std::nullopt;
        // Reads from offset 0 up to 1024 32-bit units, so longer values are cut; the property is
        // not deleted.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return std::nullopt;
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(data, std::size_t(xcb_get_property_value_length(reply.get())));
    }

    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t name) {
        const auto value = property(window, name);
        // A value shorter than one window id gives nullopt.
        if (!value || value->size() < sizeof(xcb_window_t))
            return std::nullopt;
        xcb_window_t id;
        std::memcpy(&id, value->data(), sizeof id);
        return id;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t activeWindow_, wmPid_;
    bool lost_ = false;
};

} // namespace

// Example: "xterm\0XTerm\0" gives instance "xterm" and class "XTerm"; "xterm\0XTerm" gives the
// same; "xterm" alone gives an empty class. The pid is the first 4 bytes in host byte order; fewer
// bytes leave it as FocusedWindow sets it.
FocusedWindow focusedWindowOf(std::string_view wmClass, std::optional<std::string_view> wmPid) {
    FocusedWindow focused;
    const auto nul = wmClass.find('\0');
    focused.instance = std::string(wmClass.substr(0, nul));
    if (nul != std::string_view::npos) {
        const std::string_view rest = wmClass.substr(nul + 1);
        focused.windowClass = std::string(rest.substr(0, rest.find('\0')));
    }
    if (wmPid && wmPid->size() >= 4)
        std::memcpy(&focused.pid, wmPid->data(), 4);
    return focused;
}

std::unique_ptr<FocusSource> openX11FocusFollower() {
    return X11FocusFollower::open();
}

FocusFollowing describeX11Following(std::string how) {
    // The follower opened here only tests the display and is released at once.
    if (openX11FocusFollower())
        return {std::move(how), {}};
    const char* display = std::getenv("DISPLAY");
    return {kNoFocusSource,
            display && *display
                ? "the display " + std::string(display) +
                      " does not answer; a program that runs switches its configuration, the "
                      "focused window does not"
                : "this session has no display; a program that runs switches its "
                  "configuration, the focused window does not"};
}

} // namespace zantor
