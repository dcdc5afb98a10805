#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <cstddef>
#include <string>

namespace zantor {

// Reads an fd until end of file or until maxBytes are read, whichever comes first; EINTR is
// retried. A caller that must tell "too long" from "exactly maxBytes" asks for one byte more.
Result<std::string> readAll(int fd, std::size_t maxBytes);

// Opens a file for reading only when it is a regular file, without blocking: a FIFO or a device
// put in its place is refused at once instead of hanging the program. The Error's code is
// ENOENT when the file does not exist; its message names the file and the reason.
Result<UniqueFd> openRegularFile(const std::string& path);

// The whole of a regular file of at most maxBytes; a larger one is refused (EFBIG).
Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace zantor
