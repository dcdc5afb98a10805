/*
 * Turns an errno from opening a device node into a one-line Error, and for EACCES or EPERM appends
 * a hint built from where the udev rule is installed or shipped, plus the udevadm command that
 * makes udev apply rules again.
 */
#include "platform/hid/open_error.h"

#include <cerrno>
#include <cstring>

namespace zantor::hid {

bool isPermissionError(int err) {
    return err == EACCES || err == EPERM;
}

std::string permissionHint(const UdevRulePlace& rule) {
    const std::string apply = std::string("run '") + kApplyUdevRules +
                              "' or unplug and replug the mouse (access is given to the user "
                              "logged in at this computer)";
    // With a rule already active, the hint only asks to apply it; otherwise it names the shipped
    // copy to move, or the rule file to install.
    if (!rule.active.empty())
        return "this user may not use the mouse although the udev rule " + rule.active +
               " is installed: " + apply;
    // udev reads no rule from an install into another prefix: the administrator's folder does.
    const std::string what = rule.shipped.empty()
                                 ? std::string("install the udev rule ") + kUdevRuleFile
                                 : "copy the udev rule " + rule.shipped;
    return "this user may not use the mouse: " + what + " into /etc/udev/rules.d, then " + apply;
}

std::string permissionHint() {
    return permissionHint(UdevRulePlace::ofThisProgram());
}

Error openError(const std::string& node, int err) {
    std::string message = "cannot open " + node + ": " + std::strerror(err);
    if (isPermissionError(err))
        message += "; " + permissionHint();
    return Error{err, std::move(message)};
}

} // namespace zantor::hid
