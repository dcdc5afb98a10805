/*
 * Picks a run-time folder that only the user can add names to. That is $XDG_RUNTIME_DIR when
 * privateFolder() accepts it; otherwise it is a zantor/run folder under the cache folder, created
 * on demand with mode 0700 and then checked by the same test.
 */
#include "platform/files/runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor {
namespace {

// A folder (not a link) of the user's own that no other user may create names in.
Status privateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Error{errno, path + ": " + std::strerror(errno)};
    // lstat makes a link fail S_ISDIR; & 022 catches group or other write, so 0775 fails while
    // 0755 and 0700 pass.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        return Error{EPERM, path + " is not a private folder of this user"};
    return Ok{};
}

std::string homeFolder() {
    // Only an absolute $HOME is used; otherwise the password entry gives the home, or empty.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Creates each missing folder of path below an existing one, with mode 0700.
void makeFolders(const std::string& path) {
    // Starting at index 1 skips the leading slash: for /a/b/c it makes /a, /a/b, then /a/b/c, and
    // mkdir failures are ignored because privateFolder() checks the result.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700); // an existing folder is fine
        if (slash == std::string::npos)
            return;
    }
}

} // namespace

Result<std::string> privateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && privateFolder(runtime))
        return std::string(runtime);

    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        base = cache;
    else if (const std::string home = homeFolder(); !home.empty())
        base = home + "/.cache";
    else
        return Error{ENOENT, "no private folder for run-time files: XDG_RUNTIME_DIR and HOME "
                             "are both unset"};
    const std::string folder = base + "/zantor/run";
    makeFolders(folder);
    if (Status ok = privateFolder(folder); !ok)
        return Error{ok.error().code,
                     "no private folder for run-time files: " + ok.error().message};
    return folder;
}

} // namespace zantor
