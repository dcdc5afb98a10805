#pragma once

#include "platform/result.h"
#include "platform/unique_fd.h"

#include <string>
#include <vector>

namespace zantor {

// Tells when one of a few files is written or replaced (a crash-safe save renames a new file over
// it), through an fd that becomes readable; nothing wakes the process otherwise. Their folders
// are watched, since a save replaces the file and it may not exist yet.
class FileWatch {
public:
    // One file: fails when its folder cannot be watched.
    static Result<FileWatch> open(const std::string& file);
    // Several files: fails only when nothing can be watched at all; a folder that cannot be
    // watched is kept in failures(), and changes to its files go unseen.
    static Result<FileWatch> open(const std::vector<std::string>& files);

    int fd() const { return fd_.get(); }
    // Reads what the fd holds without blocking; whether one of the files changed.
    bool takeChange();
    // Why the files of a folder are not watched, one entry a folder.
    const std::vector<Error>& failures() const { return failures_; }

private:
    struct Watched {
        int folder; // the watch descriptor of its folder
        std::string name;
    };
    explicit FileWatch(UniqueFd fd) : fd_(std::move(fd)) {}

    UniqueFd fd_;
    std::vector<Watched> files_;
    std::vector<Error> failures_;
};

} // namespace zantor
