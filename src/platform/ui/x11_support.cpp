/*
 * Wraps the few raw xcb requests the window layer makes: finding the application's connection and
 * its root window, interning atoms, checking the window manager's _NET_SUPPORTED list, and posting
 * client messages to the root. Each request that needs a reply is waited for at once, so atom()
 * and supported() block until the server answers. Replies are freed through Reply. supported()
 * builds on atom() and rootWindow(), and sendToRoot() builds on rootWindow().
 */
#include "platform/ui/x11_support.h"

#include <QGuiApplication>

namespace zantor::ui::x11 {

xcb_connection_t* connection() {
    // nativeInterface is null when the application is not on the xcb platform, and that gives the
    // null connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    // Only the root of the first screen in the connection setup is used.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    // only_if_exists is true, so an unknown name yields XCB_ATOM_NONE instead of a new atom. With
    // a null error pointer, a failed request gives a null reply, which maps to XCB_ATOM_NONE as
    // well.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, std::uint16_t(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool supported(xcb_connection_t* connection, xcb_atom_t request) {
    const xcb_atom_t supportedAtom = atom(connection, "_NET_SUPPORTED");
    const xcb_window_t root = rootWindow(connection);
    // If any piece is missing, support cannot be checked, and it counts as unsupported.
    if (supportedAtom == XCB_ATOM_NONE || request == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return false;
    // Reads at most 4096 32-bit units of the list, so entries past that are not seen.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, root, supportedAtom, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by the atom size gives the entry count.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == request)
            return true;
    return false;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    // Posted to the root with the substructure masks and propagate false. The flush sends it at
    // once because no reply follows.
    xcb_send_event(connection, false, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace zantor::ui::x11
