#pragma once

#include <optional>
#include <string>

namespace zantor {

// The window that has the focus, as the automatic profiles match it.
struct FocusedWindow {
    std::string instance;    // first string of WM_CLASS (X11), where the desktop gives one
    std::string windowClass; // second string of WM_CLASS, or a Wayland window's app_id
    int pid = 0;             // _NET_WM_PID or the client's; 0 when nobody says
    bool operator==(const FocusedWindow&) const = default;
};

// Follows the focused window of the desktop, event driven: fd() becomes readable when
// something may have changed.
class FocusSource {
public:
    virtual ~FocusSource() = default;
    // -1 once the source is gone (the display closed): nothing more will come.
    virtual int fd() const = 0;
    // Reads what arrived without blocking; true when the focused window may have changed.
    virtual bool takeChange() = 0;
    // The focused window now; nullopt when none (or the desktop does not say).
    virtual std::optional<FocusedWindow> focused() = 0;
};

} // namespace zantor
