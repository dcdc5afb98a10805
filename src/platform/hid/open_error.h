#pragma once

#include "platform/hid/udev_rule_place.h"
#include "platform/result.h"

#include <string>

namespace zantor::hid {

bool isPermissionError(int err);
// What makes udev apply its rules to the hidraw nodes plugged in now (run as root).
inline constexpr const char* kApplyUdevRules =
    "udevadm control --reload && udevadm trigger --subsystem-match=hidraw --action=change";
// What to do when the mouse's nodes may not be opened: names the udev rule where it is, or
// where it should go, and how to make udev apply it.
std::string permissionHint(const UdevRulePlace& rule);
// The hint for the running program's install.
std::string permissionHint();

// Why a device node could not be opened, in one line. A permission error carries the hint.
Error openError(const std::string& node, int err);

} // namespace zantor::hid
