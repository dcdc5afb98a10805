#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <chrono>
#include <string>
#include <string_view>

namespace zantor {

// A Unix stream socket at a path of the user's private runtime folder, for one program to
// reach another of the same user.
//
// Listens at `path` (mode 0600), non-blocking. A socket file left by a process that ended (no
// one answers there) is replaced; one that answers fails with EADDRINUSE.
Result<UniqueFd> listenLocal(const std::string& path);
// Connects to `path`; ENOENT or ECONNREFUSED when no process listens there (none, or one that
// ended).
Result<UniqueFd> connectLocal(const std::string& path);

// The whole of `text` written to the socket, or an error; gives up at `deadline`.
Status sendAll(int fd, std::string_view text, std::chrono::steady_clock::time_point deadline);
// What the socket sends until the peer shuts its side, at most `limit` bytes; an error at
// `deadline` (ETIMEDOUT), or when more comes (EMSGSIZE).
Result<std::string> receiveAll(int fd, std::size_t limit,
                               std::chrono::steady_clock::time_point deadline);

} // namespace zantor
