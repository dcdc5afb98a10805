#pragma once

#include "platform/process/process_scanner.h"

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zantor {

// The processes that count for this user's rules (as scanProcesses: the user's own, this one
// left out), kept from one scan to the next so that a scan reads little:
// - Only new processes are listed and read. The kernel gives process ids in rising order until
//   they wrap, so a scan lists /proc from the id last handed out at the previous scan on; every
//   kFullListingEvery scans, at a wrap, or where /proc cannot be listed from an id, it lists all.
// - A process that runs a new program in place (a launcher script's exec) is caught by reading
//   it again in its first scans, when that mostly happens (not those found by the first
//   listing, which ran before), and once every kRereadEvery scans after, a few each time.
// - The command line and the environment (processOf's details) are read of new processes and
//   of those that ran another program, not at the rereads of the old.
// - The end of a watched process (one that decides a rule) is looked for at every scan; the end
//   of another is seen at its next reading or full listing.
class ProcessTable {
public:
    static constexpr unsigned kYoungScans = 2;
    static constexpr unsigned kRereadEvery = 60;
    static constexpr unsigned kFullListingEvery = 30;

    struct Changes {
        std::vector<RunningProcess> seen; // new, or running another program than before
        std::vector<int> gone;            // ended
        bool any() const { return !seen.empty() || !gone.empty(); }
    };

    explicit ProcessTable(std::string procRoot = "/proc");

    Changes refresh();
    // From the next scan on, the process's end is looked for at every scan.
    void watch(int pid);
    void unwatchAll();
    // By process id.
    std::vector<RunningProcess> processes() const;

private:
    struct Entry {
        RunningProcess process;
        unsigned rereadsLeft = 0; // of the young
        bool watched = false;
    };
    struct DirCloser {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };

    void reread(Changes& changes, bool listingAll);
    void listAll(Changes& changes);
    void listFrom(int firstPid, Changes& changes);
    // A process listed for the first time: read when it is the user's own.
    std::optional<Entry> admit(int pid);
    std::optional<int> lastPidHandedOut() const;

    std::string root_;
    std::unique_ptr<DIR, DirCloser> dir_;
    unsigned scan_ = 0;
    std::vector<Entry> entries_; // by pid
    std::vector<int> others_;    // other users' processes, and this one: not looked at again
    std::vector<int> listed_;    // the listing, kept to spare allocations
    // Where /proc lists process `pid` from: `pid + offset_`, learnt from the listing.
    std::optional<long> offset_;
    std::optional<int> listedAfter_;  // the last id handed out before the last listing
    std::optional<int> listedBefore_; // the same before the listing before it
};

} // namespace zantor
