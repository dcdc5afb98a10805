#pragma once
// Wake-ups and CPU time of a process, summed over its threads, from /proc.
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace zantor::bench {

struct ProcessCounts {
    long switches = 0;   // voluntary + involuntary context switches
    long voluntary = 0;  // the voluntary ones: each ends a sleep, a wake-up (the others are
                         // preemptions, which a loaded machine adds)
    long long cpuNs = 0; // time on the CPU (schedstat)
};

// This process, threads that have ended included (taskCountsOf would lose their counts: Qt
// ends idle pool threads after 30 s).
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

// Each thread running now of process `pid` (0: this one), by its thread id.
inline std::map<long, ProcessCounts> taskCountsOf(pid_t pid) {
    std::map<long, ProcessCounts> tasks;
    const std::string dir = pid == 0 ? "/proc/self" : "/proc/" + std::to_string(pid);
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator(dir + "/task", gone)) {
        ProcessCounts c;
        long long ns = 0;
        if (std::ifstream(task.path() / "schedstat") >> ns)
            c.cpuNs = ns;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            const bool voluntary = line.starts_with("voluntary_ctxt_switches:");
            if (voluntary || line.starts_with("nonvoluntary_ctxt_switches:")) {
                const long n = std::stol(line.substr(line.find(':') + 1));
                c.switches += n;
                c.voluntary += voluntary ? n : 0;
            }
        }
        tasks[std::stol(task.path().filename().string())] = c;
    }
    return tasks;
}

// What the threads of `after` did since `before`: a thread that started since counts whole, one
// that ended in between counts nothing more (its last counts are gone with it), so a figure is
// never negative. Threads that end early lose only what they did after `before`.
inline ProcessCounts growth(const std::map<long, ProcessCounts>& before,
                            const std::map<long, ProcessCounts>& after) {
    ProcessCounts sum;
    for (const auto& [tid, now] : after) {
        const auto was = before.find(tid);
        const ProcessCounts then = was == before.end() ? ProcessCounts{} : was->second;
        sum.switches += now.switches - then.switches;
        sum.voluntary += now.voluntary - then.voluntary;
        sum.cpuNs += now.cpuNs - then.cpuNs;
    }
    return sum;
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
