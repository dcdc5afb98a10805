#include "platform/process/user_programs.h"

#include "platform/process/process_scanner.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string_view>

namespace zantor {
namespace {

// argv[0] is enough: the rest of a command line is not read.
constexpr std::size_t kCommandLineBytes = 4096;

bool isPid(const char* name) {
    if (!*name)
        return false;
    for (const char* c = name; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// The name of process `dir`, or empty for a kernel thread (it has no command line) or a
// process that ended meanwhile.
std::string programName(const std::string& dir) {
    UniqueFd cmdline(::open((dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC));
    if (!cmdline.valid())
        return {};
    const auto text = readAll(cmdline.get(), kCommandLineBytes);
    if (!text || text->empty())
        return {};
    char target[PATH_MAX];
    // A program run from memory has an executable like "/memfd:name (deleted)": no file name
    // the user knows it by.
    if (const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target);
        n > 0 && !std::string_view(target, std::size_t(n)).starts_with("/memfd:")) {
        std::string name = executableBaseName(std::string_view(target, std::size_t(n)));
        if (std::string windows = commandBaseName(*text); isWineLoader(name) && !windows.empty())
            return windows;
        return name;
    }
    return executableBaseName(std::string_view(text->c_str())); // argv[0], up to its first zero
}

} // namespace

std::vector<UserProgram> userPrograms(uid_t uid, const std::vector<int>& windowPids,
                                      const std::string& procRoot) {
    std::map<std::string, bool> found; // name → has a window
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(procRoot.c_str()), ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isPid(entry->d_name))
            continue;
        const std::string path = procRoot + "/" + entry->d_name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || info.st_uid != uid)
            continue;
        std::string name = programName(path);
        if (name.empty())
            continue;
        const int pid = std::atoi(entry->d_name);
        const bool window =
            std::find(windowPids.begin(), windowPids.end(), pid) != windowPids.end();
        bool& hasWindow = found[std::move(name)];
        hasWindow = hasWindow || window;
    }
    std::vector<UserProgram> programs;
    for (const auto& [name, window] : found)
        programs.push_back({name, window});
    const auto folded = [](const std::string& s) {
        std::string f = s;
        std::transform(f.begin(), f.end(), f.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return f;
    };
    std::stable_sort(programs.begin(), programs.end(),
                     [&](const UserProgram& a, const UserProgram& b) {
                         if (a.hasWindow != b.hasWindow)
                             return a.hasWindow;
                         return folded(a.name) < folded(b.name);
                     });
    return programs;
}

} // namespace zantor
