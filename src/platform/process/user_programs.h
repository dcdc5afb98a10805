#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zantor {

// A program the user may name in a rule.
struct UserProgram {
    // The executable's base name, else argv[0]'s: never cut. Under Wine's loader, argv[0]'s
    // (the Windows program's .exe).
    std::string name;
    bool hasWindow = false;
};

// The programs user `uid` runs now (`procRoot` for tests): kernel threads and other users'
// processes are left out. Each name once; those with a window (a process of `windowPids`)
// first, then by name.
std::vector<UserProgram> userPrograms(uid_t uid, const std::vector<int>& windowPids,
                                      const std::string& procRoot = "/proc");

} // namespace zantor
