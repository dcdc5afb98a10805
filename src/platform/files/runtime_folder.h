#pragma once

#include "platform/result.h"

#include <string>

namespace zantor {

// The user's private folder for run-time files (single-instance socket and lock, the
// host-button lock): $XDG_RUNTIME_DIR when it is a folder of the user's own that no one else
// may write to; otherwise $XDG_CACHE_HOME/zantor/run (or ~/.cache/zantor/run), created with
// mode 0700. Never a world-writable folder such as /tmp, where another user could take the
// names first.
Result<std::string> privateRuntimeFolder();

} // namespace zantor
