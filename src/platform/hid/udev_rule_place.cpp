/*
 * Finds this install's udev rule. It first takes the earliest of the given folders that holds the
 * rule as a regular file, then looks for a copy under the executable's install prefix, which it
 * keeps only when that is a different path. ofThisProgram calls find with a fixed folder list and
 * the target of /proc/self/exe.
 */
#include "platform/hid/udev_rule_place.h"

#include "platform/path.h"

#include <filesystem>
#include <system_error>

namespace zantor::hid {
namespace fs = std::filesystem;

namespace {

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

UdevRulePlace UdevRulePlace::find(const std::vector<std::string>& udevFolders,
                                  const std::string& executable) {
    UdevRulePlace place;
    for (const std::string& folder : udevFolders)
        if (const std::string rule = folder + "/" + kUdevRuleFile; isFile(rule)) {
            place.active = rule;
            break;
        }
    if (!executable.empty()) {
        // Two folders up from the executable: "/opt/z/bin/zantor" gives "/opt/z".
        const std::string prefix = folderOf(folderOf(executable));
        // A root prefix becomes empty, so the path reads "/lib/udev/rules.d/…" rather than
        // starting with "//".
        const std::string rule =
            (prefix == "/" ? std::string() : prefix) + "/lib/udev/rules.d/" + kUdevRuleFile;
        // For an install into /usr or /, the copy beside the program can be the active file
        // itself; the comparison then leaves shipped empty.
        if (rule != place.active && isFile(rule))
            place.shipped = rule;
    }
    return place;
}

UdevRulePlace UdevRulePlace::ofThisProgram() {
    // The administrator's folder first: a file there overrides the package's of the same name.
    static const std::vector<std::string> kUdevFolders{
        "/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return find(kUdevFolders, error ? std::string() : executable.string());
}

} // namespace zantor::hid
