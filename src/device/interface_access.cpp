#include "device/interface_access.h"

#include "device/device_link.h"
#include "platform/hid/open_error.h"

#include <cstring>

namespace zantor::device {

InterfaceAccess checkAccess(hid::HidBackend& backend, const hid::HidInterface& interface) {
    // Opening to write asks for every right the program needs on the node.
    auto handle = backend.open(interface.path, hid::OpenMode::Write);
    if (handle)
        return {};
    InterfaceAccess access{.canOpen = false, .error = std::strerror(handle.error().code)};
    // Other devices' nodes are closed to users by default; only the mouse's need the rule.
    if (hid::isPermissionError(handle.error().code) && interface.attributes &&
        isMouse(*interface.attributes))
        access.hint = hid::permissionHint();
    return access;
}

} // namespace zantor::device
