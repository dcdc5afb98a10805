/*
 * Starts a move run by the window manager, either through the toolkit or on X11 by sending
 * _NET_WM_MOVERESIZE to the root window with the pointer position the server reports at that
 * moment. The toolkit is skipped only for a handed-on press when an X connection exists; when the
 * toolkit refuses, the X request is tried.
 */
#include "platform/ui/window_move.h"

#include "platform/ui/x11_support.h"

#include <QWindow>

namespace zantor::ui {
namespace {

bool startX11Move(QWindow& window) {
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return false;
    const xcb_atom_t moveResize = x11::atom(connection, "_NET_WM_MOVERESIZE");
    if (!x11::supported(connection, moveResize))
        return false;
    // The pointer position comes from the server now, not from the window's last event.
    const x11::Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
        connection, xcb_query_pointer(connection, x11::rootWindow(connection)), nullptr));
    if (!pointer)
        return false;

    constexpr std::uint32_t kMove = 8;       // _NET_WM_MOVERESIZE_MOVE
    constexpr std::uint32_t kFromClient = 1; // source indication: a normal application
    // The window manager grabs the pointer for the move: ours must go first.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    x11::sendToRoot(connection, xcb_window_t(window.winId()), moveResize,
                    {std::uint32_t(pointer->root_x), std::uint32_t(pointer->root_y), kMove,
                     XCB_BUTTON_INDEX_1, kFromClient});
    return true;
}

} // namespace

bool startWindowMove(QWindow& window, bool pressHandedOn) {
    if (!(pressHandedOn && x11::connection()) && window.startSystemMove())
        return true;
    return startX11Move(window);
}

} // namespace zantor::ui
