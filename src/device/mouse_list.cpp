/*
 * Groups the HID interfaces of a scan into one entry per mouse and matches a user's device choice
 * against those entries. listMice keeps only mouse interfaces among the first SCAN_LIMIT and
 * merges the ones that share a USB device path. namesMouse, miceNamed and resolvedChoice test a
 * choice against an entry's device path, serial, nodes and interface paths. resolvedChoice follows
 * links only when the value names no mouse as given. mouseLabel builds the display text from the
 * serial and one node.
 */
#include "device/mouse_list.h"

#include "device/device_link.h"

#include <algorithm>
#include <filesystem>

namespace zantor::device {

namespace {

// Bounds the link walk, so a cycle of links ends after eight hops with the path reached so far.
constexpr int kMaxLinkHops = 8;

// A linear search keeps each value at the position where it was first added.
void addOnce(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

bool hasCollection(const MouseEntry& mouse, std::uint16_t usagePage) {
    return std::any_of(
        mouse.interfaces.begin(), mouse.interfaces.end(),
        [&](const hid::HidInterface& i) { return isVendorCollection(i.caps, usagePage); });
}

} // namespace

bool offersBothCollections(const MouseEntry& mouse) {
    return hasCollection(mouse, kReadUsagePage) && hasCollection(mouse, kWriteUsagePage);
}

std::vector<MouseEntry> listMice(std::span<const std::optional<hid::HidInterface>> interfaces) {
    std::vector<MouseEntry> mice;
    for (const auto& interface :
         interfaces.first(std::min(interfaces.size(), std::size_t(SCAN_LIMIT)))) {
        // Skips empty slots and interfaces that have no attributes or are not a mouse.
        if (!interface || !interface->attributes || !isMouse(*interface->attributes))
            continue;
        // Collections of one mouse share its USB device path. A new path appends an entry, so
        // entries keep first-seen order and take the serial of their first collection.
        auto mouse = std::find_if(mice.begin(), mice.end(), [&](const MouseEntry& m) {
            return m.device == interface->device;
        });
        if (mouse == mice.end())
            mouse =
                mice.insert(mice.end(), MouseEntry{interface->device, interface->serial, {}, {}});
        // A node that carries several collections is recorded once, but every collection is
        // appended.
        addOnce(mouse->nodes, interface->node);
        mouse->interfaces.push_back(*interface);
    }
    return mice;
}

bool namesMouse(const MouseEntry& mouse, std::string_view choice) {
    // An empty choice names nothing, so an empty value never matches a mouse that reports no
    // serial.
    if (choice.empty())
        return false;
    if (choice == mouse.device || choice == mouse.serial)
        return true;
    return std::any_of(mouse.interfaces.begin(), mouse.interfaces.end(),
                       [&](const hid::HidInterface& interface) {
                           const std::string_view path = interface.path;
                           // The path is also compared with everything from its last '#' cut off.
                           // Without a '#', rfind gives npos and the substr is the whole path.
                           return choice == interface.node || choice == path ||
                                  choice == path.substr(0, path.rfind('#'));
                       });
}

std::vector<MouseEntry> miceNamed(std::span<const MouseEntry> mice, std::string_view choice) {
    std::vector<MouseEntry> named;
    std::copy_if(mice.begin(), mice.end(), std::back_inserter(named),
                 [&](const MouseEntry& mouse) { return namesMouse(mouse, choice); });
    return named;
}

std::string mouseLabel(const MouseEntry& mouse) {
    std::vector<std::string> nodes;
    // Command-collection nodes go in first and addOnce keeps first positions, so front() is a
    // command node when one exists. Serial "1A2B" with /dev/hidraw3 gives "serial 1A2B,
    // /dev/hidraw3"; with neither, the label is empty.
    for (const hid::HidInterface& interface : mouse.interfaces)
        if (isVendorCollection(interface.caps, kWriteUsagePage))
            addOnce(nodes, interface.node);
    for (const std::string& node : mouse.nodes)
        addOnce(nodes, node);
    std::string label = mouse.serial.empty() ? std::string() : "serial " + mouse.serial;
    if (!nodes.empty())
        label += (label.empty() ? "" : ", ") + nodes.front();
    return label;
}

std::string resolvedChoice(std::span<const MouseEntry> mice, const std::string& value) {
    if (!miceNamed(mice, value).empty())
        return value;
    // Links are followed by hand: a whole realpath() would also resolve the folders of
    // /sys/devices, which are its names already.
    std::filesystem::path path = value;
    std::error_code error;
    // A relative value never enters the loop and comes back unchanged. The walk ends when
    // read_symlink fails, which also happens on a path that is not a link, so the last path
    // reached is returned.
    for (int hops = 0; hops < kMaxLinkHops && path.is_absolute(); ++hops) {
        const auto target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        // A relative target is joined to the link's own folder and normalised, so "../x" read from
        // /a/b/link becomes /a/x.
        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
    }
    return path.string();
}

} // namespace zantor::device
