#pragma once

#include "platform/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zantor::profile {

// One kept version as its history file holds it: a header of "key=value" lines after the line
// "zantor history 1", an empty line, then the file's text, `bytes` long. The header alone says
// everything a listing shows, so a listing never reads the texts.
struct HistoryEntry {
    std::uint64_t number = 0;
    std::int64_t time = 0;   // seconds since the epoch
    std::string file;        // relative to the home folder
    std::string action;      // the command or window action that replaced it
    std::string changes;     // what that save changed
    std::uint64_t bytes = 0; // the length of the text
    // Why the version cannot be brought back (cut short, a foreign file); empty when whole.
    // A damaged entry's other fields are what its header still says, if anything.
    std::string damage;
    std::string text; // the file as it was: only readHistoryEntry() fills it
};

// A header value stays on its line and within kMaxHeaderValue bytes whatever it held.
inline constexpr std::size_t kMaxHeaderValue = 4096;
// A header is a few short lines; anything longer is not one of ours.
inline constexpr std::size_t kMaxHeaderBytes = 6 * kMaxHeaderValue;

// The header of an entry for `text` (without the text itself).
std::string formatHistoryHeader(const HistoryEntry& entry, std::size_t textBytes);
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

// The header of the history file open as fd, read without its text, checked against the file's
// size and the number its name gives: a file that is not whole, or not ours, comes back with
// `damage` set. An error only when the file cannot be read at all.
Result<HistoryEntry> readHistoryHeader(int fd, std::uint64_t number);
// The whole version of the file open as fd, its text included; an error when it is damaged.
Result<HistoryEntry> readHistoryEntry(int fd, std::uint64_t number);

} // namespace zantor::profile
