/*
 * Keeps the bookkeeping a LibraryReading does while readers scan: a stamp for each path the first
 * time it is noted, the real paths already visited and the real paths already reported. readFile
 * and folderEntries note their path before touching it, so even a missing file is stamped. When
 * such a file appears later, the stamps no longer match.
 */
#include "platform/games/library_reading.h"

#include "platform/read_all.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace zantor {
namespace {

namespace fs = std::filesystem;

} // namespace

std::string LibraryReading::realPathOf(const std::string& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    // A missing path or a broken link gives an empty string. firstVisit treats that as never
    // reached, and problem then falls back to the path as given.
    return error ? std::string() : real.string();
}

bool PathStamp::operator==(const PathStamp& other) const {
    return path == other.path && exists == other.exists && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

PathStamp stampOf(const std::string& path) {
    // A path that cannot be stat'ed is stamped as absent with zero fields, so its later creation
    // compares unequal.
    PathStamp stamp{path, false, 0, 0, {}};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        stamp.exists = true;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim;
    }
    return stamp;
}

void LibraryReading::note(const std::string& path) {
    // Only the first note of a path takes a stamp, so stamps_ holds each path once.
    if (noted_.insert(path).second)
        stamps_.push_back(stampOf(path));
}

bool LibraryReading::firstVisit(const std::string& path) {
    note(path);
    const std::string real = realPathOf(path);
    return !real.empty() && visited_.insert(real).second;
}

void LibraryReading::problem(const std::string& path, const std::string& message) {
    const std::string real = realPathOf(path);
    if (reported_.insert(real.empty() ? path : real).second)
        library_.problems.push_back(message);
}

std::optional<std::string> LibraryReading::readFile(const std::string& path, std::size_t maxBytes) {
    note(path);
    auto text = readRegularFile(path, maxBytes);
    if (text)
        return std::move(*text);
    // A missing file, or a path through something that is not a folder, is silent; any other
    // failure is reported.
    if (text.error().code != ENOENT && text.error().code != ENOTDIR)
        problem(path, text.error().message);
    return std::nullopt;
}

std::vector<std::string> LibraryReading::folderEntries(const std::string& folder,
                                                       std::size_t maxEntries) {
    note(folder);
    std::vector<std::string> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The test comes before push_back, so at most maxEntries are kept. Reaching one entry more
        // reports the folder once and stops.
        if (entries.size() >= maxEntries) {
            problem(folder, folder + ": more than " + std::to_string(maxEntries) +
                                " entries; the rest not read");
            break;
        }
        entries.push_back(it->path().string());
    }
    // The entries are sorted so readers see them in the same order whatever order the folder lists
    // them in.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace zantor
