#include "platform/files/private_folder.h"

#include "platform/log.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zantor {
namespace {

int makeEntryPrivate(const char* path, const struct stat* st, int type, FTW*) {
    if (type == FTW_SL || type == FTW_SLN || type == FTW_NS || st->st_uid != ::geteuid() ||
        (st->st_mode & 077) == 0)
        return 0;
    if (::fchmodat(AT_FDCWD, path, st->st_mode & 07700, 0) != 0)
        logDebug("cannot make %s private: %s", path, std::strerror(errno));
    return 0;
}

} // namespace

void makePrivate(const std::string& folder) {
    ::nftw(folder.c_str(), makeEntryPrivate, 16, FTW_PHYS | FTW_MOUNT);
}

} // namespace zantor
