#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// A process as the automatic profiles know it.
struct RunningProcess {
    int pid = 0;
    std::string name;       // /proc/PID/comm (at most 15 bytes)
    std::string executable; // base name of /proc/PID/exe; empty where it cannot be read
    // Base name of argv[0] (after either slash), read only where it may name the program better:
    // a name the kernel cut, or a Windows program under Wine's loader. Empty otherwise.
    std::string commandName;
    std::string executablePath; // the whole target of /proc/PID/exe; empty where unread
    std::string commandPath;    // argv[0] whole, where commandName is read
    std::string winePrefix;     // WINEPREFIX of its environment
    // The games its environment names as a launcher names them for the games it starts
    // ("<source>:<id>"), each once.
    std::vector<std::string> gameKeys;
    bool operator==(const RunningProcess&) const = default;
};

// What processOf reads besides the names: the command line where it helps, and the environment.
enum class ProcessReading { kNames, kEverything };

// One of the programs Wine runs Windows programs with.
bool isWineLoader(std::string_view executable);
// True where argv[0] is read: the name is cut to the kernel's 15 bytes, or the executable is one
// of Wine's loaders (whose name says nothing of the program it runs).
bool commandNameHelps(const RunningProcess& process);
// The base name of the first word of a NUL-separated command line, after '/' or '\\'.
std::string commandBaseName(std::string_view commandLine);
// The game keys and WINEPREFIX of a NUL-separated environment into `process`.
void readEnvironment(std::string_view environment, RunningProcess& process);
// Reads the command name, where it helps, and the environment of a process read by its names.
void readDetails(RunningProcess& process, const std::string& procRoot = "/proc");

// The base name of the target of a process's exe link or of a path: "game" for
// "/usr/bin/game (deleted)", the form a replaced executable reads as.
std::string executableBaseName(std::string_view path);
// The path an exe link's target names: the target without " (deleted)".
std::string executablePathOf(std::string_view target);

// The processes of /proc (`procRoot` for tests) that count for this user's rules: those of the
// user's own (another local user's program must not switch this user's mouse), this process
// left out (a rule naming this program would act on its own start). Processes that end during
// the scan, or whose files cannot be read, are left out or keep what could be read.
std::vector<RunningProcess> scanProcesses(const std::string& procRoot = "/proc");
// One process; nullopt when it is not there.
std::optional<RunningProcess> processOf(int pid, const std::string& procRoot = "/proc",
                                        ProcessReading reading = ProcessReading::kEverything);
// The process id an entry of /proc is named by; nullopt for the entries that are no process.
std::optional<int> pidOf(const char* name);

} // namespace zantor
