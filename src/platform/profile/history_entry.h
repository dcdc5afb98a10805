#pragma once

#include "platform/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::profile {

// One file as a kept version holds it.
struct KeptFile {
    std::string file;        // relative to the home folder
    std::string changes;     // what the action changed in it
    std::uint64_t bytes = 0; // the length of the text
    std::string text;        // the file as it was: only readHistoryEntry() fills it
};

// One kept version as its history file holds it: what one action replaced, every file of it.
// A header of "key=value" lines after the line "zantor history 2" (number, time, action, undoes
// when set, then file, changes and bytes for each file), an empty line, then the files' texts one
// after the other. The header alone says everything a listing shows, so a listing never reads the
// texts. Version 1 files, of one file each, read as they always did.
struct HistoryEntry {
    std::uint64_t number = 0;
    std::int64_t time = 0; // seconds since the epoch
    std::string action;    // the command or window action that replaced them
    // The version an undo brought back; 0 for any other action. What the next undo brings back
    // follows from it (SaveHistory::undoTarget).
    std::uint64_t undoes = 0;
    std::vector<KeptFile> files;
    // Why the version cannot be brought back (cut short, a foreign file); empty when whole.
    // A damaged entry's other fields are what its header still says, if anything.
    std::string damage;

    std::uint64_t bytes() const;
    // "config.ini, Macro_EN.dat"
    std::string fileNames() const;
};

// A header value stays on its line and within kMaxHeaderValue bytes whatever it held.
inline constexpr std::size_t kMaxHeaderValue = 4096;
// A version holds at most this many files; a header of more is not one of ours.
inline constexpr std::size_t kMaxKeptFiles = 16;
// A header is a few short lines; anything longer is not one of ours.
inline constexpr std::size_t kMaxHeaderBytes = (3 + 2 * kMaxKeptFiles) * kMaxHeaderValue;

// The whole entry: its header, then the texts of its files (each file's `bytes` is its text's).
std::string formatHistoryEntry(const HistoryEntry& entry);
std::string headerValue(std::string_view text);

// The header at the start of `data`; with it the number of bytes it takes, empty line
// included. An error when `data` does not start with a whole header of ours.
struct ParsedHeader {
    HistoryEntry entry;
    std::size_t headerBytes = 0;
};
Result<ParsedHeader> parseHistoryHeader(std::string_view data);

// The whole version a history file's contents hold; an error when it is not one, or not whole.
Result<HistoryEntry> parseHistoryEntry(std::string_view data);

// The header of the history file open as fd, read without its texts, checked against the file's
// size and the number its name gives: a file that is not whole, or not ours, comes back with
// `damage` set. An error only when the file cannot be read at all.
Result<HistoryEntry> readHistoryHeader(int fd, std::uint64_t number);
// The whole version of the file open as fd, its texts included; an error when it is damaged.
Result<HistoryEntry> readHistoryEntry(int fd, std::uint64_t number);

} // namespace zantor::profile
