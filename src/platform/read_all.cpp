/*
 * Reads files whole, with a size bound. openRegularFile opens without blocking and checks the
 * opened fd with fstat. readRegularFile reads through readAll, asking for one byte past the limit
 * to tell a file of exactly maxBytes from a larger one.
 */
#include "platform/read_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zantor {
namespace {

Error readError(const std::string& path, int code, const std::string& reason) {
    return Error{code, "cannot read " + path + ": " + reason};
}

} // namespace

Result<std::string> readAll(int fd, std::size_t maxBytes) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        // Never asks for more than remains, so the result never exceeds maxBytes.
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error{errno, std::strerror(errno)};
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    return bytes;
}

Result<UniqueFd> openRegularFile(const std::string& path) {
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return readError(path, errno, std::strerror(errno));
    struct stat st {};
    // fstat on the fd checks the very file opened, not whatever the path names afterwards.
    if (::fstat(fd.get(), &st) != 0)
        return readError(path, errno, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return readError(path, EINVAL, "it is not a regular file");
    return fd;
}

Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes) {
    auto fd = openRegularFile(path);
    if (!fd)
        return fd.error();
    auto bytes = readAll(fd->get(), maxBytes + 1);
    if (!bytes)
        return readError(path, bytes.error().code, bytes.error().message);
    if (bytes->size() > maxBytes)
        return readError(path, EFBIG,
                         "it is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB");
    return bytes;
}

} // namespace zantor
