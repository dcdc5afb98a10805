/*
 * Checks and tightens the permissions of the user's data folder. usersOwnFolder() resolves a link
 * the user made and refuses what belongs to another user. makePrivate() and othersCanReach() both
 * walk the tree with nftw() using the same othersMayReach() test: one strips the group and other
 * bits, the other lists what would be stripped. Because nftw() passes no context, the list reaches
 * the callback through thread-local pointers.
 */
#include "platform/files/private_folder.h"

#include "platform/log.h"
#include "platform/path.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zantor {
namespace {

// An entry of the user's that group or others may reach; links are not followed.
bool othersMayReach(const struct stat* st, int type) {
    // FTW_NS entries have no usable stat, and links are skipped because their own mode bits do not
    // govern access.
    return type != FTW_SL && type != FTW_SLN && type != FTW_NS && st->st_uid == ::geteuid() &&
           (st->st_mode & 077) != 0;
}

int makeEntryPrivate(const char* path, const struct stat* st, int type, FTW*) {
    if (!othersMayReach(st, type))
        return 0;
    // 07700 keeps the owner bits and setuid, setgid and sticky while clearing group and other:
    // 0755 becomes 0700, and 02775 becomes 02700.
    if (::fchmodat(AT_FDCWD, path, st->st_mode & 07700, 0) != 0)
        logDebug("cannot make %s private: %s", path, std::strerror(errno));
    // Returning 0 lets the walk go on after a failed chmod.
    return 0;
}

// nftw() takes no context: the walk of othersCanReach() on this thread.
thread_local std::vector<std::string>* reachable = nullptr;
thread_local std::size_t reachableLimit = 0;

int noteReachable(const char* path, const struct stat* st, int type, FTW*) {
    if (!othersMayReach(st, type))
        return 0;
    reachable->push_back(path);
    // A nonzero return stops nftw, so the walk ends once `limit` entries are found.
    return reachable->size() >= reachableLimit ? 1 : 0;
}

std::string owner(uid_t uid) {
    return "another user (uid " + std::to_string(uid) + ")";
}

} // namespace

Result<std::string> usersOwnFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return folder;
        return Error{errno,
                     "cannot look at the data folder " + folder + ": " + std::strerror(errno)};
    }
    const uid_t me = ::geteuid();
    std::string target = folder;
    if (S_ISLNK(st.st_mode)) {
        // The user made the link, or it is in a folder of the user's, where the user puts links.
        struct stat holder {};
        if (st.st_uid != me &&
            (::stat(folderOf(folder).c_str(), &holder) != 0 || holder.st_uid != me))
            return Error{EPERM, "the data folder " + folder + " is a link made by " +
                                    owner(st.st_uid) + ", so it is not used"};
        std::error_code error;
        // canonical() resolves every link in the chain, so the checks below apply to the final
        // folder; st is re-read for it because it still describes the link.
        target = std::filesystem::canonical(folder, error).string();
        if (error || ::stat(target.c_str(), &st) != 0)
            return Error{error ? error.value() : errno,
                         "the data folder " + folder + " is a link that leads nowhere usable: " +
                             (error ? error.message() : std::strerror(errno))};
    }
    const std::string named = target == folder ? folder : target + " (where " + folder + " leads)";
    if (!S_ISDIR(st.st_mode))
        return Error{ENOTDIR, "the data folder " + named + " is not a folder"};
    if (st.st_uid != me)
        return Error{EPERM, "the data folder " + named + " belongs to " + owner(st.st_uid) +
                                "; it is not used: make it yours or keep your data elsewhere"};
    return target;
}

void makePrivate(const std::string& folder) {
    ::nftw(folder.c_str(), makeEntryPrivate, 16, FTW_PHYS | FTW_MOUNT);
}

std::vector<std::string> othersCanReach(const std::string& folder, std::size_t limit) {
    std::vector<std::string> found;
    if (limit == 0)
        return found;
    reachable = &found;
    reachableLimit = limit;
    ::nftw(folder.c_str(), noteReachable, 16, FTW_PHYS | FTW_MOUNT);
    // Cleared so that no later callback can write into this function's local vector after it
    // returns.
    reachable = nullptr;
    return found;
}

} // namespace zantor
