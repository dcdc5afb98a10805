/*
 * Reads what the automatic profiles need of a process from /proc/PID: comm, the exe link, and,
 * where they help, argv[0] and the environment. processOf reads the names and, for kEverything,
 * calls readDetails, which reads cmdline only where commandNameHelps and then hands the
 * environment to readEnvironment. The parsing helpers take plain strings. scanProcesses leaves the
 * listing and ownership checks to ProcessTable.
 */
#include "platform/process/process_scanner.h"

#include "platform/games/game_source.h"
#include "platform/process/process_table.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

namespace zantor {
namespace {

constexpr std::size_t kCommBytes = 64;
constexpr std::size_t kCutNameBytes = 15; // the kernel keeps 16 bytes with the NUL
// argv[0] sits first; a Windows path is seldom longer than this.
constexpr std::size_t kCommandLineBytes = 4096;
// An environment larger than this is read this far; the entries cut off are not looked at.
constexpr std::size_t kEnvironmentBytes = 256 * 1024;
constexpr std::array<std::string_view, 4> kWineLoaders = {"wine", "wine64", "wine-preloader",
                                                          "wine64-preloader"};
constexpr std::string_view kWinePrefix = "WINEPREFIX=";

// Reads at most maxBytes; nullopt when the file cannot be opened or readAll yields nothing.
std::optional<std::string> readProcFile(const std::string& path, std::size_t maxBytes) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    auto text = readAll(fd.get(), maxBytes);
    return text ? std::optional(std::move(*text)) : std::nullopt;
}

} // namespace

bool isWineLoader(std::string_view executable) {
    return std::find(kWineLoaders.begin(), kWineLoaders.end(), executable) != kWineLoaders.end();
}

bool commandNameHelps(const RunningProcess& process) {
    // A name of exactly 15 bytes may have been cut by the kernel, so it is treated as cut.
    return process.name.size() == kCutNameBytes || isWineLoader(process.executable);
}

std::string commandBaseName(std::string_view commandLine) {
    // Only argv[0] counts: "C:\\Games\\x.exe\0-w" keeps the part before the NUL, then the part
    // after the last slash of either kind, giving "x.exe".
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    const auto slash = commandLine.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? commandLine
                                                       : commandLine.substr(slash + 1));
}

void readEnvironment(std::string_view environment, RunningProcess& process) {
    process.gameKeys.clear();
    process.winePrefix.clear();
    // Only whole entries: the one a size limit cut has no NUL after it.
    for (auto end = environment.find('\0'); end != std::string_view::npos;
         end = environment.find('\0')) {
        const std::string_view entry = environment.substr(0, end);
        environment.remove_prefix(end + 1);
        // A WINEPREFIX entry is stored and never checked for a game key; a later one replaces an
        // earlier one.
        if (entry.starts_with(kWinePrefix))
            process.winePrefix = entry.substr(kWinePrefix.size());
        else if (auto key = gameKeyOfEnvironmentEntry(entry);
                 key && std::find(process.gameKeys.begin(), process.gameKeys.end(), *key) ==
                            process.gameKeys.end())
            process.gameKeys.push_back(std::move(*key));
    }
}

void readDetails(RunningProcess& process, const std::string& procRoot) {
    const std::string dir = procRoot + "/" + std::to_string(process.pid);
    process.commandName.clear();
    process.commandPath.clear();
    if (commandNameHelps(process))
        if (auto commandLine = readProcFile(dir + "/cmdline", kCommandLineBytes)) {
            process.commandName = commandBaseName(*commandLine);
            // Unlike commandName, commandPath keeps argv[0] whole, which is what GameMatcher
            // resolves inside the Wine prefix.
            process.commandPath = commandLine->substr(0, commandLine->find('\0'));
        }
    // The environment is read whether or not the command line was. readEnvironment clears the old
    // keys and prefix first, so a reread replaces them; when environ cannot be read, the earlier
    // values stay.
    if (auto environment = readProcFile(dir + "/environ", kEnvironmentBytes))
        readEnvironment(*environment, process);
}

std::optional<int> pidOf(const char* name) {
    int pid = 0;
    for (const char* c = name; *c; ++c) {
        // Any non-digit, as in "self", rejects the name. The cap is checked before multiplying, so
        // pid * 10 + 9 stays within an int.
        if (*c < '0' || *c > '9' || pid > 100'000'000)
            return std::nullopt;
        pid = pid * 10 + (*c - '0');
    }
    // An empty name or "0" yields no pid.
    return pid > 0 ? std::optional<int>(pid) : std::nullopt;
}

std::string executablePathOf(std::string_view target) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted))
        target.remove_suffix(kDeleted.size());
    return std::string(target);
}

std::string executableBaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    // The base name is taken first and " (deleted)" stripped after, so "/usr/bin/game (deleted)"
    // gives "game".
    return executablePathOf(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<RunningProcess> processOf(int pid, const std::string& procRoot,
                                        ProcessReading reading) {
    const std::string dir = procRoot + "/" + std::to_string(pid);
    // If comm cannot be opened, the process counts as not there; if it opens but cannot be read,
    // name stays empty.
    UniqueFd comm(::open((dir + "/comm").c_str(), O_RDONLY | O_CLOEXEC));
    if (!comm.valid())
        return std::nullopt;
    RunningProcess process;
    process.pid = pid;
    if (auto text = readAll(comm.get(), kCommBytes)) {
        process.name = std::move(*text);
        if (!process.name.empty() && process.name.back() == '\n')
            process.name.pop_back();
    }
    char target[PATH_MAX];
    // readlink writes no NUL, hence the explicit length. When it fails, executablePath and
    // executable stay empty, and a target longer than the buffer is cut.
    const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target);
    if (n > 0) {
        process.executablePath = executablePathOf(std::string_view(target, std::size_t(n)));
        process.executable = executableBaseName(process.executablePath);
    }
    if (reading == ProcessReading::kEverything)
        readDetails(process, procRoot);
    return process;
}

std::vector<RunningProcess> scanProcesses(const std::string& procRoot) {
    // A fresh table lists all of /proc on its first refresh; only its entries are returned, not
    // the change lists.
    ProcessTable table(procRoot);
    table.refresh();
    return table.processes();
}

} // namespace zantor
