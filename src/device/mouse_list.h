#pragma once

#include "platform/hid/hid_backend.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::device {

// One mouse plugged in, as a user tells it from another: the device its collections share,
// its serial number and its hidraw nodes.
struct MouseEntry {
    std::string device; // the USB device's sysfs path
    std::string serial; // empty when the mouse tells none
    std::vector<std::string> nodes;
    std::vector<hid::HidInterface> interfaces; // its collections, in the order listed
    bool operator==(const MouseEntry&) const = default;
};

// The mice among the interfaces the scan looks at (the first SCAN_LIMIT), each once, in the
// order their first collection is listed. Vendor and product come from the listing.
std::vector<MouseEntry> listMice(std::span<const std::optional<hid::HidInterface>> interfaces);

// Whether `choice` names the mouse: its USB device's sysfs path, its serial number, one of its
// hidraw nodes ("/dev/hidraw3") or a node's sysfs path.
bool namesMouse(const MouseEntry& mouse, std::string_view choice);

// Whether the mouse lists both its event and its command collection.
bool offersBothCollections(const MouseEntry& mouse);

// The mice `choice` names, in listed order.
std::vector<MouseEntry> miceNamed(std::span<const MouseEntry> mice, std::string_view choice);

// What --device names: a value that names a mouse as given; a path through a link
// (/sys/class/hidraw/hidraw3, a udev link in /dev) as the path it leads to.
std::string resolvedChoice(std::span<const MouseEntry> mice, const std::string& value);

// How the window names a mouse: "serial 1A2B, /dev/hidraw3" (the nodes of its commands first).
std::string mouseLabel(const MouseEntry& mouse);

} // namespace zantor::device
