/*
 * Writes, reads and replays the intent record of a commit of several files. writeCommitRecord
 * formats the renames, puts the record in place by a rename and flushes its folder. finishCommit
 * reads a record left behind, parses it, makes each rename whose temporary file still exists, then
 * removes the record. parseCommitRecord checks every rename with isCommitRename, so a record can
 * only move hidden temporary files within one folder. Each path is stored with its byte count, so
 * paths read back exactly as written.
 */
#include "platform/profile/commit_record.h"

#include "platform/log.h"
#include "platform/path.h"
#include "platform/read_all.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

constexpr std::string_view kMagic = "zantor commit 1\n";
constexpr std::string_view kEnd = "end\n";
constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

// Only what a commit writes is renamed: a hidden temporary file onto a file of its own folder.
bool isCommitRename(const Rename& r) {
    // Both paths must share a folder, the source name must start with '.' and contain ".tmp-", and
    // the target may not be "." or "..".
    const std::string from = nameOf(r.from), to = nameOf(r.to);
    return !r.from.empty() && !r.to.empty() && folderOf(r.from) == folderOf(r.to) &&
           from.starts_with('.') && from.find(".tmp-") != std::string::npos && !to.empty() &&
           to != "." && to != "..";
}

bool takeNumber(std::string_view& text, std::size_t& value) {
    // from_chars takes no sign or leading space, so "-1" or " 3" fails; it stops at the first
    // non-digit and leaves the rest for takeText.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool takeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected))
        return false;
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

// Each rename as "rename <bytes of from> <bytes of to>\n", the two paths, "\n": any path, a
// line break in it included, reads back as written.
std::string formatCommitRecord(const std::vector<Rename>& renames) {
    std::string text(kMagic);
    for (const Rename& r : renames)
        text += "rename " + std::to_string(r.from.size()) + " " + std::to_string(r.to.size()) +
                "\n" + r.from + r.to + "\n";
    text += kEnd;
    return text;
}

Result<std::vector<Rename>> parseCommitRecord(std::string_view text) {
    const Error damaged{EINVAL, "not a whole commit record"};
    if (!takeText(text, kMagic))
        return damaged;
    std::vector<Rename> renames;
    // The loop stops only at exactly "end\n"; a record cut off midway fails in a takeText or in
    // the check after the loop.
    while (!text.empty() && text != kEnd) {
        std::size_t fromBytes = 0, toBytes = 0;
        if (!takeText(text, "rename ") || !takeNumber(text, fromBytes) || !takeText(text, " ") ||
            !takeNumber(text, toBytes) || !takeText(text, "\n") ||
            text.size() < fromBytes + toBytes + 1)
            return damaged;
        Rename r{std::string(text.substr(0, fromBytes)),
                 std::string(text.substr(fromBytes, toBytes))};
        text.remove_prefix(fromBytes + toBytes);
        if (!takeText(text, "\n"))
            return damaged;
        // One bad rename rejects the whole record before finishCommit makes any rename.
        if (!isCommitRename(r))
            return Error{EINVAL, "the commit record names a rename it never makes: " + r.from};
        renames.push_back(std::move(r));
    }
    if (text != kEnd)
        return damaged;
    return renames;
}

Status writeCommitRecord(const std::string& recordPath, const std::vector<Rename>& renames) {
    // Mode 0600 keeps the record readable by its owner only.
    auto record = writeBeside(recordPath, formatCommitRecord(renames), {.mode = 0600});
    if (!record)
        return record.error();
    const auto failed = [&](const Error& error) {
        return Error{error.code, "cannot write " + recordPath + ": " + std::strerror(error.code)};
    };
    if (Status placed = renameOver(*record); !placed) {
        ::unlink(record->from.c_str());
        return failed(placed.error());
    }
    // A record that may not survive a power cut is no promise to carry the commit through.
    if (Status flushed = flushFolder(folderOf(recordPath)); !flushed) {
        ::unlink(recordPath.c_str());
        return failed(flushed.error());
    }
    return Ok{};
}

Status finishCommit(const std::string& recordPath) {
    auto text = readRegularFile(recordPath, kMaxRecordBytes);
    if (!text) {
        // No record means there is nothing to carry through.
        if (text.error().code == ENOENT)
            return Ok{};
        return Error{text.error().code, "cannot finish the last commit: " + text.error().message};
    }
    auto renames = parseCommitRecord(*text);
    if (!renames)
        return Error{renames.error().code, "cannot finish the last commit: " + recordPath + " is " +
                                               renames.error().message};
    std::vector<Rename> made;
    for (const Rename& r : *renames) {
        struct stat st {};
        // Gone: renamed before the commit was cut short.
        if (::lstat(r.from.c_str(), &st) != 0)
            continue;
        // Renames whose temporary file is already gone were skipped above, so running this twice
        // makes each rename only once.
        if (Status renamed = renameOver(r); !renamed)
            return Error{renamed.error().code,
                         "cannot finish the last commit: " + renamed.error().message};
        made.push_back(r);
    }
    // Only the folders of renames made here are flushed.
    flushFolders(foldersOf(made));
    // A record already gone counts as removed.
    if (::unlink(recordPath.c_str()) != 0 && errno != ENOENT)
        return Error{errno, "cannot remove " + recordPath + ": " + std::strerror(errno)};
    // Flushing the record's folder makes its removal last through a power cut.
    flushFolders({folderOf(recordPath)});
    logDebug("finished a commit cut short: %zu renames", renames->size());
    return Ok{};
}

} // namespace zantor::profile
