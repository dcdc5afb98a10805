#pragma once

#include <string>
#include <vector>

namespace zantor {

// A systemd user unit as the files say, without asking a user manager (there may be none, on a
// console or over ssh): where the unit is installed, what its [Install] section wants it by,
// and the links that enable it in the *.wants folders of the user's own configuration
// (systemctl --user enable) and of every user's (systemctl --global enable).
struct UserUnitFolders {
    std::string user;                 // $XDG_CONFIG_HOME/systemd/user
    std::string global;               // /etc/systemd/user
    std::vector<std::string> install; // where unit files are installed, in systemd's order

    static UserUnitFolders ofThisUser();
};

struct UnitLink {
    bool global = false;
    std::string target; // "default.target" for default.target.wants
    std::string path;
};

struct UserUnit {
    std::string file;                  // the installed unit; empty when it is nowhere
    std::vector<std::string> wantedBy; // WantedBy= of its [Install] section
    std::vector<UnitLink> links;       // user's first, then every user's; by target

    static UserUnit find(const std::string& name, const UserUnitFolders& folders);
};

// The user unit of zantorctl listen.
inline constexpr const char* kListenUnit = "zantor-listen.service";

} // namespace zantor
