#include "platform/process/process_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace zantor {
namespace {

template <class T, class Key> auto findByPid(std::vector<T>& list, int pid, Key key) {
    const auto it = std::lower_bound(list.begin(), list.end(), pid,
                                     [&](const T& item, int p) { return key(item) < p; });
    return it != list.end() && key(*it) == pid ? it : list.end();
}

} // namespace

ProcessTable::ProcessTable(std::string procRoot) : root_(std::move(procRoot)) {}

ProcessTable::Changes ProcessTable::refresh() {
    ++scan_;
    Changes changes;
    if (!dir_)
        dir_.reset(::opendir(root_.c_str()));
    // Read before listing: an id handed out later is above it, and is listed at the next scan.
    const std::optional<int> last = lastPidHandedOut();
    const bool all = !dir_ || !offset_ || !last || !listedAfter_ || !listedBefore_ ||
                     *last < *listedAfter_ || *listedAfter_ < *listedBefore_ ||
                     scan_ % kFullListingEvery == 1;
    reread(changes, all);
    if (all)
        listAll(changes);
    else // an id is handed out before its process shows in /proc: one of the last listing's
         // ids may have come only after it
        listFrom(*listedBefore_ + 1, changes);
    listedBefore_ = listedAfter_;
    listedAfter_ = last;
    return changes;
}

void ProcessTable::reread(Changes& changes, bool listingAll) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = *it;
        const int pid = entry.process.pid;
        bool ended = false;
        if (entry.rereadsLeft > 0 || (unsigned(pid) + scan_) % kRereadEvery == 0) {
            // The young are read whole (a launcher sets its environment and Wine its name as
            // they start); the old again only when they run another program.
            const bool young = entry.rereadsLeft > 0;
            entry.rereadsLeft -= young ? 1 : 0;
            if (auto again = processOf(
                    pid, root_, young ? ProcessReading::kEverything : ProcessReading::kNames)) {
                const bool other = again->name != entry.process.name ||
                                   again->executable != entry.process.executable;
                if (other && !young)
                    readDetails(*again, root_);
                if (other || (young && (again->commandName != entry.process.commandName ||
                                        again->gameKeys != entry.process.gameKeys ||
                                        again->winePrefix != entry.process.winePrefix))) {
                    entry.process = std::move(*again);
                    changes.seen.push_back(entry.process);
                }
            } else {
                ended = true;
            }
        } else if (entry.watched && !listingAll) {
            struct stat st {};
            ended = ::fstatat(::dirfd(dir_.get()), std::to_string(pid).c_str(), &st, 0) != 0 &&
                    errno == ENOENT;
        }
        if (ended) {
            changes.gone.push_back(pid);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ProcessTable::listAll(Changes& changes) {
    listed_.clear();
    // Learns where /proc lists a process from: an entry's position is the one after the entry
    // before it. Only a consistent answer is used.
    std::optional<long> offset;
    bool consistent = true;
    if (dir_) {
        ::rewinddir(dir_.get());
        long afterPrevious = -1;
        bool previousWasProcess = false;
        while (const dirent* entry = ::readdir(dir_.get())) {
            const auto pid = pidOf(entry->d_name);
            if (pid) {
                if (previousWasProcess) {
                    consistent = consistent && (!offset || *offset == afterPrevious - *pid);
                    offset = afterPrevious - *pid;
                }
                listed_.push_back(*pid);
            }
            previousWasProcess = pid.has_value();
            afterPrevious = ::telldir(dir_.get());
        }
    }
    offset_ = consistent && listed_.size() > 2 ? offset : std::nullopt;
    std::sort(listed_.begin(), listed_.end());

    // Both sorted by pid: one walk keeps, adds and drops.
    std::vector<Entry> next;
    std::vector<int> nextOthers;
    next.reserve(listed_.size());
    std::size_t known = 0, other = 0;
    for (const int pid : listed_) {
        for (; known < entries_.size() && entries_[known].process.pid < pid; ++known)
            changes.gone.push_back(entries_[known].process.pid);
        while (other < others_.size() && others_[other] < pid)
            ++other;
        if (other < others_.size() && others_[other] == pid) {
            nextOthers.push_back(pid);
        } else if (known < entries_.size() && entries_[known].process.pid == pid) {
            next.push_back(std::move(entries_[known++]));
        } else if (auto entry = admit(pid)) {
            changes.seen.push_back(entry->process);
            next.push_back(std::move(*entry));
        } else {
            nextOthers.push_back(pid);
        }
    }
    for (; known < entries_.size(); ++known)
        changes.gone.push_back(entries_[known].process.pid);
    entries_ = std::move(next);
    others_ = std::move(nextOthers);
}

void ProcessTable::listFrom(int firstPid, Changes& changes) {
    ::seekdir(dir_.get(), *offset_ + firstPid);
    while (const dirent* listed = ::readdir(dir_.get())) {
        const auto pid = pidOf(listed->d_name);
        if (!pid)
            continue;
        if (*pid < firstPid) { // /proc does not list from an id after all
            offset_.reset();
            listAll(changes);
            return;
        }
        if (findByPid(entries_, *pid, [](const Entry& e) { return e.process.pid; }) !=
                entries_.end() ||
            findByPid(others_, *pid, [](int p) { return p; }) != others_.end())
            continue; // came after the last id was read, and was listed then
        if (auto entry = admit(*pid)) {
            changes.seen.push_back(entry->process);
            entries_.insert(
                std::upper_bound(entries_.begin(), entries_.end(), *pid,
                                 [](int p, const Entry& e) { return p < e.process.pid; }),
                std::move(*entry));
        } else {
            others_.insert(std::upper_bound(others_.begin(), others_.end(), *pid), *pid);
        }
    }
}

std::optional<ProcessTable::Entry> ProcessTable::admit(int pid) {
    // /proc/PID belongs to the process's owner.
    struct stat st {};
    if (pid == ::getpid() || !dir_ ||
        ::fstatat(::dirfd(dir_.get()), std::to_string(pid).c_str(), &st, 0) != 0 ||
        st.st_uid != ::getuid())
        return std::nullopt;
    auto process = processOf(pid, root_);
    if (!process)
        return std::nullopt;
    // Those of the first listing ran before it: their exec, if any, is long done.
    return Entry{std::move(*process), scan_ == 1 ? 0 : kYoungScans, false};
}

std::optional<int> ProcessTable::lastPidHandedOut() const {
    // "0.20 0.18 0.12 1/80 11206": the last field is the id handed out last.
    std::ifstream loadavg(root_ + "/loadavg");
    std::string field;
    for (int i = 0; i < 5 && loadavg >> field; ++i) {
    }
    if (!loadavg)
        return std::nullopt;
    return pidOf(field.c_str());
}

void ProcessTable::watch(int pid) {
    if (const auto it = findByPid(entries_, pid, [](const Entry& e) { return e.process.pid; });
        it != entries_.end())
        it->watched = true;
}

void ProcessTable::unwatchAll() {
    for (Entry& entry : entries_)
        entry.watched = false;
}

std::vector<RunningProcess> ProcessTable::processes() const {
    std::vector<RunningProcess> all;
    all.reserve(entries_.size());
    for (const Entry& entry : entries_)
        all.push_back(entry.process);
    return all;
}

} // namespace zantor
