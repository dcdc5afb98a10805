#pragma once

#include <string>
#include <vector>

namespace zantor::hid {

// The file that gives the logged-in user access to the mouse (resources/udev).
inline constexpr const char* kUdevRuleFile = "70-zantor.rules";

// Where the udev rule of this install is: in a folder udev reads (the package and a /usr
// install put it there), or only where an install into another prefix left it, or nowhere
// (a build run in place).
struct UdevRulePlace {
    std::string active;  // the rule in one of udev's folders; empty: none there
    std::string shipped; // <prefix>/lib/udev/rules.d/70-zantor.rules beside the program; or empty

    // Looks in `udevFolders` in order, then in the prefix of `executable` (<prefix>/bin/...).
    static UdevRulePlace find(const std::vector<std::string>& udevFolders,
                              const std::string& executable);
    // The place for the running program, in the folders udev reads.
    static UdevRulePlace ofThisProgram();
};

} // namespace zantor::hid
