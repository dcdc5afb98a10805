#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace zantor::profile {

// The file a write to `path` replaces. Symbolic links are followed only where the kernel's
// protected-symlinks rule would follow them: the link lies in a folder that is not both
// world-writable and sticky, or the link belongs to the user or to the folder's owner. A path
// that exists and is not a regular file (a device, a FIFO, a folder) is refused, so a save never
// turns it into a regular file.
Result<std::string> resolveWriteTarget(const std::string& path);

// Writes all of data to fd; the error names `path`, the file being saved.
Status writeAll(int fd, std::string_view data, const std::string& path);

} // namespace zantor::profile
