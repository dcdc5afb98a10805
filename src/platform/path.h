#pragma once

#include <string>

namespace zantor {

// The folder part of a path: "/a/b" for "/a/b/c", "/" for "/c", "." for a bare name.
std::string folderOf(const std::string& path);
// The name part of a path: "c" for "/a/b/c" and for "c".
std::string nameOf(const std::string& path);

} // namespace zantor
