/*
 * Finds which file a save really replaces, and writes buffers out whole. resolveWriteTarget
 * follows symbolic links one at a time with lstat and checks each link against the folder holding
 * it before reading it. The walk stops at the first regular file or missing name. writeAll loops
 * over short writes. Both put the caller's path, not the resolved one, in their errors.
 */
#include "platform/profile/write_target.h"

#include "platform/path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

constexpr int kMaxLinks = 40; // as the kernel's own limit on a chain of links

bool mayFollow(const struct stat& link, const struct stat& folder) {
    // A folder counts as shared only when others may write it and the sticky bit is set, as /tmp;
    // only there does the link's owner matter.
    const bool sharedFolder = (folder.st_mode & S_IWOTH) && (folder.st_mode & S_ISVTX);
    return !sharedFolder || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

} // namespace

Result<std::string> resolveWriteTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // A missing name ends the walk: the path reached so far is where the write will create
            // the file.
            if (errno == ENOENT)
                return current; // a new file: created by the write
            return Error{errno, "cannot write " + path + ": " + std::strerror(errno)};
        }
        if (S_ISREG(st.st_mode))
            return current;
        if (!S_ISLNK(st.st_mode))
            return Error{EINVAL, "cannot write " + path + ": it is not a regular file"};
        // Tested before following, so at most kMaxLinks links are followed and a loop of links
        // ends in ELOOP.
        if (hops == kMaxLinks)
            return Error{ELOOP, "cannot write " + path + ": " + std::strerror(ELOOP)};

        const std::string folder = folderOf(current);
        struct stat folderSt {};
        if (::stat(folder.c_str(), &folderSt) != 0)
            return Error{errno, "cannot write " + path + ": " + std::strerror(errno)};
        if (!mayFollow(st, folderSt))
            return Error{EACCES, "cannot write " + path + ": the symbolic link " + current +
                                     " in the shared folder " + folder +
                                     " belongs to another user"};
        char target[PATH_MAX];
        // readlink adds no terminating NUL, so the string is built from its n bytes.
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0)
            return Error{errno, "cannot write " + path + ": " + std::strerror(errno)};
        const std::string next(target, static_cast<std::size_t>(n));
        // A relative target is relative to the link's own folder: a link in /a pointing to "../c"
        // becomes "/a/../c", which the next lstat resolves.
        current = next.starts_with('/') ? next : folder + "/" + next;
    }
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            const int code = errno;
            if (code == EINTR)
                continue;
            return Error{code, "cannot write " + path + ": " + std::strerror(code)};
        }
        // write may take fewer bytes than asked; the loop continues from where it stopped.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return Ok{};
}

} // namespace zantor::profile
