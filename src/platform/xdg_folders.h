#pragma once

#include <string>
#include <vector>

namespace zantor {

// $XDG_CONFIG_HOME, or ~/.config.
std::string userConfigHome();

// $XDG_DATA_HOME (~/.local/share), then each of $XDG_DATA_DIRS (/usr/local/share:/usr/share):
// where data is looked up, in order. Relative entries are left out.
std::vector<std::string> dataFolders();

} // namespace zantor
