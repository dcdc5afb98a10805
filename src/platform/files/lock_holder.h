#pragma once

#include <optional>
#include <string>

namespace zantor {

// The process that holds an flock() on the file at `path`, as the kernel lists it in
// `procLocks`; nullopt when none does, or when the file or the list cannot be read. Only
// looks: taking the lock to find out would make a program starting meanwhile wait for it.
std::optional<int> lockHolder(const std::string& path,
                              const std::string& procLocks = "/proc/locks");

} // namespace zantor
