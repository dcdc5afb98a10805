#include "platform/profile/temporary_file.h"

#include "platform/profile/write_target.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {

Result<std::string> writeTemporary(std::string pattern, std::string_view text, mode_t mode,
                                   Flush flush, const std::string& shownAs) {
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return Error{errno,
                     "cannot create a temporary file for " + shownAs + ": " + std::strerror(errno)};
    Status status = writeAll(fd.get(), text, shownAs);
    const auto failed = [&](const char* what) {
        return Error{errno, std::string(what) + " " + shownAs + ": " + std::strerror(errno)};
    };
    if (status && ::fchmod(fd.get(), mode) != 0)
        status = failed("cannot set the permissions of");
    if (status && flush == Flush::Data && ::fdatasync(fd.get()) != 0)
        status = failed("cannot write");
    if (!status) {
        ::unlink(pattern.c_str());
        return status.error();
    }
    return pattern;
}

mode_t modeForReplacing(const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0600 & ~mask;
}

} // namespace zantor::profile
