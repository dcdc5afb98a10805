#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <string>

namespace zantor {

// Tells when one file is written or replaced (a crash-safe save renames a new file over it),
// through an fd that becomes readable; nothing wakes the process otherwise.
class FileWatch {
public:
    static Result<FileWatch> open(const std::string& file);

    int fd() const { return fd_.get(); }
    // Reads what the fd holds without blocking; whether the file changed.
    bool takeChange();

private:
    FileWatch(UniqueFd fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}
    UniqueFd fd_;
    std::string name_;
};

} // namespace zantor
