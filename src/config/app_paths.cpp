#include "config/app_paths.h"

#include "platform/files/private_folder.h"
#include "platform/log.h"
#include "platform/path.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zantor {
namespace fs = std::filesystem;

std::string AppPaths::runningExecutable() {
    std::error_code error;
    const auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

namespace {

bool holdsWritableHome(const std::string& dir) {
    return fs::exists(dir + "/skins/config/config.ini") && ::access(dir.c_str(), W_OK) == 0;
}

std::string userDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

// The files the user changes; everything else is read where it is installed.
constexpr std::array<std::string_view, 3> kUserFiles{"skins/config/config.ini", "Macro_EN.dat",
                                                     "Macro_CN.dat"};

// Copies each user file that is missing in the user's home from the installed defaults, never
// overwriting one. The home is made 0700 before anything lands in it, so no copy is ever
// reachable by others; makePrivate() then gives the copies 0600.
void seedUserFiles(const std::string& installed, const std::string& home) {
    std::error_code error;
    fs::create_directories(folderOf(home), error);
    if (::mkdir(home.c_str(), 0700) != 0 && errno != EEXIST)
        logDebug("cannot create %s: %s", home.c_str(), std::strerror(errno));
    for (const std::string_view file : kUserFiles) {
        const fs::path from = fs::path(installed) / "defaults" / file, to = fs::path(home) / file;
        std::error_code error;
        if (fs::exists(to, error) || !fs::is_regular_file(from, error))
            continue;
        fs::create_directories(to.parent_path(), error);
        fs::copy_file(from, to, fs::copy_options::skip_existing, error);
        if (error)
            logDebug("cannot copy %s to %s: %s", from.c_str(), to.c_str(), error.message().c_str());
    }
}

} // namespace

std::vector<std::string> AppPaths::dataRoots() const {
    std::vector<std::string> roots{dataRoot()};
    if (!programDataDir.empty() && programDataDir != roots.front())
        roots.push_back(programDataDir);
    return roots;
}

Result<AppPaths> AppPaths::homeFor(const std::string& executablePath,
                                   const std::string& homeOverride) {
    const std::string exeDir = folderOf(executablePath);
    const std::string installed = folderOf(exeDir) + "/share/zantor";
    const bool inPlace = holdsWritableHome(exeDir);
    // A --home folder holds the user's files and skins; what only the program ships (the KWin
    // script) is still found with the program.
    const std::string programData = !inPlace && fs::exists(installed) ? installed : exeDir;
    if (!homeOverride.empty())
        return AppPaths{homeOverride.size() > 1 && homeOverride.back() == '/'
                            ? homeOverride.substr(0, homeOverride.size() - 1)
                            : homeOverride,
                        {},
                        programData};
    if (inPlace || !fs::exists(installed))
        return AppPaths{exeDir};
    // Kept among the user's dotfiles, the home is a link: the folder it leads to is the one made
    // private, and used, so that the link is read once.
    const auto home = usersOwnFolder(userDataHome() + "/zantor");
    if (!home)
        return home.error();
    seedUserFiles(installed, *home);
    // Homes seeded by earlier versions were readable by everyone; a build tree or a --home
    // folder keeps the modes its owner gave it.
    makePrivate(*home);
    return AppPaths{*home, installed};
}

} // namespace zantor
