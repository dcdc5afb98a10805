/*
 * Watches the folders of a few files through one non-blocking inotify fd and reports when a named
 * file in them is closed after writing, moved in or deleted. open() adds one watch per folder and
 * stores each file as its folder's watch descriptor plus its name. takeChange() drains the fd and
 * matches each event's descriptor and name against that list.
 */
#include "platform/files/file_watch.h"

#include "platform/path.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits.h>

namespace zantor {

Result<FileWatch> FileWatch::open(const std::string& file) {
    // The single-file form turns the first folder failure into an error, so an unwatchable folder
    // is not a silent gap.
    auto watch = open(std::vector<std::string>{file});
    if (watch && !watch->failures().empty())
        return watch->failures().front();
    return watch;
}

Result<FileWatch> FileWatch::open(const std::vector<std::string>& files) {
    UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.valid())
        return Error{errno, std::string("cannot watch files: ") + std::strerror(errno)};
    FileWatch watch(std::move(fd));
    std::vector<std::string> failedFolders;
    for (const std::string& file : files) {
        const std::string dir = folderOf(file);
        const std::string name = file.substr(file.rfind('/') + 1); // npos + 1: the whole name
        if (std::find(failedFolders.begin(), failedFolders.end(), dir) != failedFolders.end())
            continue;
        // The same folder again gives the same watch descriptor.
        const int folder = ::inotify_add_watch(watch.fd_.get(), dir.c_str(),
                                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
        if (folder < 0) {
            watch.failures_.push_back(
                Error{errno, "cannot watch " + dir + ": " + std::strerror(errno)});
            failedFolders.push_back(dir);
            continue;
        }
        watch.files_.push_back({folder, name});
    }
    return watch;
}

bool FileWatch::takeChange() {
    // Room for 16 events with the longest name; a read returns whole events, so the walk below can
    // step by each event's size.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        // Reads until the non-blocking fd is empty (EAGAIN gives -1), so every queued event is
        // consumed and the fd stops being readable.
        if (n <= 0)
            return changed;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                changed = changed || std::any_of(files_.begin(), files_.end(), [&](const auto& f) {
                              return f.folder == event->wd && f.name == event->name;
                          });
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace zantor
