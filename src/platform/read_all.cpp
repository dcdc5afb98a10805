#include "platform/read_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zantor {

Result<std::string> readAll(int fd, std::size_t maxBytes) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < maxBytes) {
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

} // namespace zantor
