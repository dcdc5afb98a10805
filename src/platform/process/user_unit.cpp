/*
 * Finds a systemd user unit by reading files only. find walks the install folders in order and
 * stops at the first that holds the unit as a regular file, taking the targets of WantedBy= lines
 * from its [Install] section. It then gathers the enabling links, from the user's configuration
 * folder first and the global one second. ofThisUser builds the folder list, in the order that
 * find relies on.
 */
#include "platform/process/user_unit.h"

#include "platform/read_all.h"
#include "platform/xdg_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace zantor {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kWants = ".wants";
// A unit file is a few hundred bytes.
constexpr std::size_t kMaxUnitBytes = 64 << 10;

// lstat rather than stat checks the link itself, so an enabling link whose target is gone still
// counts.
bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The links named `name` in the *.wants folders of `folder`, by target.
void addLinks(const std::string& folder, const std::string& name, bool global,
              std::vector<UnitLink>& links) {
    std::error_code error;
    std::vector<UnitLink> found;
    // A folder that cannot be opened sets `error` and yields no entries, so it adds nothing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string target = entry.path().filename().string();
        // An entry named just ".wants" names no target and is passed over.
        if (!target.ends_with(kWants) || target.size() == kWants.size())
            continue;
        if (const std::string link = entry.path().string() + "/" + name; isLink(link))
            found.push_back({global, target.substr(0, target.size() - kWants.size()), link});
    }
    // Sorted within one folder only, so the user's links stay ahead of the global ones that the
    // second call appends.
    std::sort(found.begin(), found.end(),
              [](const UnitLink& a, const UnitLink& b) { return a.target < b.target; });
    links.insert(links.end(), found.begin(), found.end());
}

// WantedBy= of the [Install] section: several words on a line, several lines.
std::vector<std::string> wantedByOf(const std::string& text) {
    std::vector<std::string> targets;
    std::istringstream lines(text);
    std::string line;
    bool install = false;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t");
        const auto last = line.find_last_not_of(" \t\r");
        const std::string trimmed =
            first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
        // Any section header ends [Install]; a later "[Install]" header starts it again.
        if (trimmed.starts_with('['))
            install = trimmed == "[Install]";
        else if (install && trimmed.starts_with("WantedBy=")) {
            // 9 is the length of "WantedBy="; "WantedBy=a.target b.target" yields two targets, and
            // an empty value yields none.
            std::istringstream words(trimmed.substr(9));
            for (std::string word; words >> word;)
                targets.push_back(word);
        }
    }
    return targets;
}

} // namespace

UserUnitFolders UserUnitFolders::ofThisUser() {
    UserUnitFolders folders{userConfigHome() + "/systemd/user", "/etc/systemd/user", {}};
    // systemd's user search path: configuration first, then data, then the packages' folders.
    folders.install = {folders.user, folders.global};
    for (const std::string& data : dataFolders())
        folders.install.push_back(data + "/systemd/user");
    folders.install.insert(folders.install.end(),
                           {"/usr/local/lib/systemd/user", "/usr/lib/systemd/user"});
    return folders;
}

UserUnit UserUnit::find(const std::string& name, const UserUnitFolders& folders) {
    UserUnit unit;
    // The first folder that holds the unit wins, so a unit in the user's folder hides one of the
    // same name further down the list.
    for (const std::string& folder : folders.install) {
        const std::string file = folder + "/" + name;
        auto text = readRegularFile(file, kMaxUnitBytes);
        if (!text)
            continue;
        unit.file = file;
        unit.wantedBy = wantedByOf(*text);
        break;
    }
    // Links are gathered even when no unit file was found, so stray links still show.
    addLinks(folders.user, name, false, unit.links);
    addLinks(folders.global, name, true, unit.links);
    return unit;
}

} // namespace zantor
