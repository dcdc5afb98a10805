#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>

namespace zantor {

// Reads an fd until end of file or until maxBytes are read, whichever comes first; EINTR is
// retried. A caller that must tell "too long" from "exactly maxBytes" asks for one byte more.
Result<std::string> readAll(int fd, std::size_t maxBytes);

} // namespace zantor
