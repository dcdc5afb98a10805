#pragma once

#include "cli/commands.h"
#include "cli/global_options.h"
#include "device/device_link.h"
#include "device/interface_access.h"
#include "device/mouse_list.h"
#include "platform/hid/hid_backend.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::cli {

// Why the latest scan left the mouse unusable, as ": reason" after "no ZANTOR mouse found", or
// empty when it saw no mouse at all. The permission case names the udev rule.
std::string noMouseReason(const device::DeviceLink& link);

// Prints the one line for a mouse that cannot be used ("no ZANTOR mouse found", and why an
// interface of the mouse seen by the latest scan could not be opened: the permission case
// names the udev rule) and returns kExitNoMouse.
int reportNoMouse(const device::DeviceLink& link, std::ostream& err);

// Scans; 0 when the mouse is there with its command collection open, otherwise the result of
// reportNoMouse.
int requireMouse(device::DeviceLink& link, std::ostream& err);

// 0 when `choice` names exactly one of the mice; otherwise says which mice are there and
// returns kExitNoSuchMouse.
int checkChoice(std::span<const device::MouseEntry> mice, const std::string& choice,
                std::ostream& err);

// The line `devices` prints for one interface: path, node, vendor:product, usage page:usage,
// report lengths, and whether it opens (and, for the mouse without access, what to do).
std::string describeInterfaceLine(hid::HidBackend& backend, const hid::HidInterface& interface);
// The same as one JSON object of `devices --json`.
nlohmann::ordered_json describeInterfaceJson(hid::HidBackend& backend,
                                             const hid::HidInterface& interface);

// zantorctl devices [--all] [--json]: each mouse with what --device takes and its interfaces
struct DevicesListing {
    bool all = false;  // every HID interface, one line each, not only the mice's
    bool json = false; // one JSON array
};
int devicesCommand(const GlobalOptions& options, const DevicesListing& listing, std::ostream& out,
                   std::ostream& err);

// zantorctl decode HEX...: bytes as "07 10 01 01", "07100101" or "0x07,0x10"; one line.
int decodeCommand(const GlobalOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);

} // namespace zantor::cli
