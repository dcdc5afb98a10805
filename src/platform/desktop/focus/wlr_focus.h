#pragma once

#include "platform/desktop/focus/focus_source.h"

#include <memory>

namespace zantor {

// The focused window of a wlroots compositor (wlr-foreign-toplevel-management): the activated
// toplevel's app_id. Null when libwayland-client is missing, $WAYLAND_DISPLAY cannot be reached
// or the compositor does not offer the protocol.
std::unique_ptr<FocusSource> openWlrFocus();

// Whether the compositor of $WAYLAND_DISPLAY offers it: for messages.
bool offersWlrToplevels();

} // namespace zantor
