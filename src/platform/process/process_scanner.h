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
};

// The base name of the target of a process's exe link or of a path: "game" for
// "/usr/bin/game (deleted)", the form a replaced executable reads as.
std::string executableBaseName(std::string_view path);

// The processes of /proc (`procRoot` for tests) that count for this user's rules: those of the
// user's own (another local user's program must not switch this user's mouse), this process
// left out (a rule naming this program would act on its own start). Processes that end during
// the scan, or whose files cannot be read, are left out or keep what could be read.
std::vector<RunningProcess> scanProcesses(const std::string& procRoot = "/proc");
// One process; nullopt when it is not there.
std::optional<RunningProcess> processOf(int pid, const std::string& procRoot = "/proc");
// The process id an entry of /proc is named by; nullopt for the entries that are no process.
std::optional<int> pidOf(const char* name);

} // namespace zantor
