/*
 * Collects the pids of top-level X11 windows over one short-lived xcb connection: it reads
 * _NET_CLIENT_LIST from the root, falls back to the root's children when that gives nothing, then
 * reads each window's _NET_WM_PID.
 */
#include "platform/desktop/focus/x11_window_pids.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zantor {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property (windows or cardinals).
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    if (name == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    // Only 32-bit values are accepted; a property stored with format 8 or 16 gives an empty
    // vector.
    if (!reply || reply->format != 32)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the entry count.
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

std::vector<int> x11WindowPids() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return {};
    int screenNumber = 0;
    // Owning the connection makes every early return disconnect, including after a failed connect,
    // since xcb_connect returns a connection object even then.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(
        xcb_connect(display, &screenNumber), xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return {};
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    const xcb_window_t root = screens.data->root;
    std::vector<std::uint32_t> windows =
        values(c.get(), root, internAtom(c.get(), "_NET_CLIENT_LIST"));
    // An empty list covers both a missing window manager and a property it did not set.
    if (windows.empty()) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c.get(), xcb_query_tree(c.get(), root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    const xcb_atom_t wmPid = internAtom(c.get(), "_NET_WM_PID");
    std::vector<int> pids;
    // Windows without a pid are skipped, so there can be fewer pids than windows; a process with
    // several windows appears once per window.
    for (const std::uint32_t window : windows)
        if (const auto pid = values(c.get(), window, wmPid); !pid.empty())
            pids.push_back(int(pid.front()));
    return pids;
}

} // namespace zantor
