#pragma once

#include <string>

namespace zantor {

// Takes group and other access away from a folder of the user's and from everything in it that
// is the user's (links are not followed, other file systems not entered): the settings and
// recorded keystrokes kept there are nobody else's to read.
void makePrivate(const std::string& folder);

} // namespace zantor
