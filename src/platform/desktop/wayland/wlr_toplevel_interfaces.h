#pragma once

#include "platform/desktop/wayland/wayland_client_abi.h"

namespace zantor {

// wlr-foreign-toplevel-management, version 3 (what sway 1.7 offers): the interface tables
// wayland-scanner would make, written out as data.
extern const wl_interface kWlrToplevelManagerInterface; // zwlr_foreign_toplevel_manager_v1
extern const wl_interface kWlrToplevelHandleInterface;  // zwlr_foreign_toplevel_handle_v1

// The events' order in the listeners, and the one request we send.
enum WlrManagerEvent { kWlrManagerToplevel, kWlrManagerFinished, kWlrManagerEventCount };
enum WlrHandleEvent {
    kWlrHandleTitle,
    kWlrHandleAppId,
    kWlrHandleOutputEnter,
    kWlrHandleOutputLeave,
    kWlrHandleState,
    kWlrHandleDone,
    kWlrHandleClosed,
    kWlrHandleParent,
    kWlrHandleEventCount
};
enum { kWlrHandleDestroy = 7 };
// A value of the state event's array.
enum { kWlrStateActivated = 2 };

} // namespace zantor
