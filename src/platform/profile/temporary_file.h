#pragma once

#include "platform/result.h"

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zantor::profile {

// Whether a temporary file is flushed to the disk before it is renamed into place.
enum class Flush { Data, None };

// Writes `text` into a new file named by `pattern` (a path ending in "XXXXXX"), with `mode`,
// and returns its name. Errors name `shownAs`, the file being saved: a temporary name means
// nothing to the user. Nothing is left behind when it fails.
Result<std::string> writeTemporary(std::string pattern, std::string_view text, mode_t mode,
                                   Flush flush, const std::string& shownAs);

// The mode a file replacing `path` gets: the old file's, or 0600 (less the umask) for a new one,
// since the user's settings and recorded keystrokes are nobody else's to read.
mode_t modeForReplacing(const std::string& path);

} // namespace zantor::profile
