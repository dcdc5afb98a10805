#pragma once

#include "platform/games/installed_game.h"

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zantor {

// What a file or folder looked like when the library was read: a change in any means the
// library is read again.
struct PathStamp {
    std::string path;
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const PathStamp& other) const;
};
PathStamp stampOf(const std::string& path);

// One reading of the launchers' libraries under a home folder: what the readers found, the
// files they refused (each once, by its real path: a file reached through a linked folder is
// not reported twice) and the stamps of everything they looked at.
class LibraryReading {
public:
    explicit LibraryReading(std::string home) : home_(std::move(home)) {}

    const std::string& home() const { return home_; }
    GameLibrary& library() { return library_; }
    std::vector<PathStamp>& stamps() { return stamps_; }

    // A file's text, at most maxBytes; nullopt when it is missing (not a problem: that launcher
    // is not installed) or refused (reported).
    std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);
    // A file read and parsed by `parse` (text → Result<T>); nullopt when it is missing or
    // refused, or when `parse` refuses it (reported with its reason).
    template <class Parse>
    auto readParsed(const std::string& path, std::size_t maxBytes, Parse parse)
        -> std::optional<std::decay_t<decltype(*parse(std::string_view()))>> {
        const auto text = readFile(path, maxBytes);
        if (!text)
            return std::nullopt;
        auto parsed = parse(*text);
        if (!parsed) {
            problem(path, path + ": " + parsed.error().message + "; not read");
            return std::nullopt;
        }
        return std::move(*parsed);
    }
    // The entries of a folder (full paths, sorted), at most maxEntries (more is reported); none
    // when it is missing.
    std::vector<std::string> folderEntries(const std::string& folder, std::size_t maxEntries);
    // Looked at by other means (a database): its change means reading again.
    void note(const std::string& path);
    // True the first time a folder or file is reached by its real path; a missing one is
    // never reached. For the paths of one source: another source's visits count too.
    bool firstVisit(const std::string& path);
    // The real path; empty when it does not exist.
    static std::string realPathOf(const std::string& path);
    // A message about `path` (naming it), once per real path.
    void problem(const std::string& path, const std::string& message);
    void add(InstalledGame game) { library_.games.push_back(std::move(game)); }

private:
    std::string home_;
    GameLibrary library_;
    std::vector<PathStamp> stamps_;
    std::set<std::string> noted_;
    std::set<std::string> visited_;
    std::set<std::string> reported_;
};

} // namespace zantor
