#pragma once

#include "platform/hid/hid_backend.h"

#include <string>

namespace zantor::device {

// Whether an interface opens for writing; if not, why, and for the mouse what to do.
struct InterfaceAccess {
    bool canOpen = true;
    std::string error;
    std::string hint;
};
InterfaceAccess checkAccess(hid::HidBackend& backend, const hid::HidInterface& interface);

} // namespace zantor::device
