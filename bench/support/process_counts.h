#pragma once
// Wake-ups and CPU time of a process, summed over its threads, from /proc.
#include <sys/resource.h>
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

// This process, threads that have ended included (countsOf would lose their counts: Qt ends
// idle pool threads after 30 s).
inline ProcessCounts ownCounts() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) {
        return (t.tv_sec * 1000000LL + t.tv_usec) * 1000;
    };
    return {.switches = usage.ru_nvcsw + usage.ru_nivcsw,
            .voluntary = usage.ru_nvcsw,
            .cpuNs = ns(usage.ru_utime) + ns(usage.ru_stime)};
}

// The threads running now of process `pid` (0: this one).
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
