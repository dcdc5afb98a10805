/*
 * Watches one file through inotify on its folder, filtering events by name. open creates a
 * non-blocking inotify fd that watches the folder for files closed after writing, moved in or
 * deleted. takeChange drains that fd and reports whether any event named the file.
 */
#include "platform/system/file_watch.h"

#include "platform/path.h"

#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#include <limits.h>

namespace zantor {

Result<FileWatch> FileWatch::open(const std::string& file) {
    const std::string dir = folderOf(file);
    const std::string name = file.substr(file.rfind('/') + 1); // npos + 1: the whole bare name
    UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.valid())
        return Error{errno, std::string("cannot watch files: ") + std::strerror(errno)};
    // The folder, not the file: a save replaces the file, and it may not exist yet.
    if (::inotify_add_watch(fd.get(), dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0)
        return Error{errno, "cannot watch " + dir + ": " + std::strerror(errno)};
    return FileWatch(std::move(fd), name);
}

bool FileWatch::takeChange() {
    // Room for 16 events with names of the longest length; the buffer is aligned so the cast to
    // inotify_event is valid.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        // The fd is non-blocking, so read fails once it is drained; reading everything keeps
        // leftover events from waking the caller again.
        if (n <= 0)
            return changed;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A len of 0 marks an event on the folder itself, which has no name.
            if (event->len > 0 && name_ == event->name)
                changed = true;
            // Each record is the fixed header followed by len bytes of name, padding included.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace zantor
