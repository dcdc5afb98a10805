#pragma once
// Wake-ups and CPU time of a process, summed over its threads, from /proc.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zantor::bench {

struct ProcessCounts {
    long switches = 0;   // voluntary + involuntary context switches
    long voluntary = 0;  // the voluntary ones: each ends a sleep, a wake-up (the others are
                         // preemptions, which a loaded machine adds)
    long long cpuNs = 0; // time on the CPU (schedstat)
};

// `pid` 0 is this process.
inline ProcessCounts countsOf(pid_t pid) {
    ProcessCounts c;
    const std::string dir = pid == 0 ? "/proc/self" : "/proc/" + std::to_string(pid);
    for (const auto& task : std::filesystem::directory_iterator(dir + "/task")) {
        long long ns = 0;
        if (std::ifstream(task.path() / "schedstat") >> ns)
            c.cpuNs += ns;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            const bool voluntary = line.starts_with("voluntary_ctxt_switches:");
            if (voluntary || line.starts_with("nonvoluntary_ctxt_switches:")) {
                const long n = std::stol(line.substr(line.find(':') + 1));
                c.switches += n;
                c.voluntary += voluntary ? n : 0;
            }
        }
    }
    return c;
}

// The resident memory of this process in kB (VmRSS), 0 when unreadable.
inline long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(line.find(':') + 1));
    return 0;
}

} // namespace zantor::bench
