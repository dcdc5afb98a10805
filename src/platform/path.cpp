/*
 * Path helpers that split at the last '/' on the string alone, without touching the filesystem,
 * and hash a path byte by byte.
 */
#include "platform/path.h"

namespace zantor {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A trailing slash counts as the split: "/a/b/" gives "/a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint64_t pathHash(std::string_view path) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : path)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

} // namespace zantor
