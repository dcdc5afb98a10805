#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zantor {

// The folder part of a path: "/a/b" for "/a/b/c", "/" for "/c", "." for a bare name.
std::string folderOf(const std::string& path);
// The name part of a path: "c" for "/a/b/c" and for "c".
std::string nameOf(const std::string& path);
// A 64-bit hash of a path (FNV-1a), for names in the runtime folder made after it: two paths of
// one hash only share the name.
std::uint64_t pathHash(std::string_view path);

} // namespace zantor
