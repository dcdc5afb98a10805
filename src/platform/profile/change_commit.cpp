#include "platform/profile/change_commit.h"

#include "platform/log.h"
#include "platform/profile/commit_record.h"
#include "platform/profile/store_locks.h"
#include "platform/profile/temporary_file.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

// The readers wait for the renames only; a stopped reader holds a commit back no longer.
constexpr int kReadersWaitMs = 2000;

void removeAll(const std::vector<Rename>& renames) {
    for (const Rename& r : renames)
        ::unlink(r.from.c_str());
}

// Puts back what the first `done` renames of files replaced: the old text, or no file where
// there was none. Every old text is written and flushed before the first is renamed back, so
// that when one cannot be written nothing is put back, and the intent record still carries the
// whole change through. False then.
bool writeBack(const std::vector<FileChange>& files, std::size_t done) {
    std::vector<Rename> back;
    for (std::size_t i = 0; i < done; ++i) {
        const FileChange& f = files[i];
        if (!f.before)
            continue;
        auto rename = writeBeside(f.target, *f.before);
        if (!rename) {
            removeAll(back);
            return false;
        }
        back.push_back(std::move(*rename));
    }
    for (std::size_t i = 0; i < done; ++i)
        if (!files[i].before && ::unlink(files[i].target.c_str()) != 0)
            logDebug("cannot remove %s: %s", files[i].target.c_str(), std::strerror(errno));
    for (const Rename& r : back)
        if (Status putBack = renameOver(r); !putBack) {
            logDebug("cannot put back %s: %s", r.to.c_str(), std::strerror(putBack.error().code));
            ::unlink(r.from.c_str());
        }
    return true;
}

} // namespace

Status commitFiles(const std::vector<FileChange>& files, SaveHistory* history,
                   const SaveHistory::Keeping& keeping, const CommitPlace& place) {
    if (files.empty())
        return Ok{};
    std::vector<Rename> fileRenames;
    for (const FileChange& f : files) {
        auto rename = writeBeside(f.target, f.text);
        if (!rename) {
            removeAll(fileRenames);
            return rename.error();
        }
        fileRenames.push_back(std::move(*rename));
    }

    // Only a file that was there has a version to keep; an action that cannot keep it does not
    // replace it.
    std::optional<Rename> version;
    if (history) {
        std::vector<SaveHistory::Replaced> replaced;
        for (const FileChange& f : files)
            if (f.before && history->keeps(f.named))
                replaced.push_back({f.named, *f.before, f.changes});
        if (!replaced.empty()) {
            auto prepared = history->prepare(keeping, replaced);
            if (!prepared) {
                removeAll(fileRenames);
                return Error{prepared.error().code, "not saved: " + prepared.error().message};
            }
            version = std::move(*prepared);
        }
    }
    std::vector<Rename> renames;
    if (version)
        renames.push_back(*version);
    renames.insert(renames.end(), fileRenames.begin(), fileRenames.end());

    const bool recorded = renames.size() > 1 && !place.record.empty();
    if (recorded) {
        if (Status written = writeCommitRecord(place.record, renames); !written) {
            removeAll(renames);
            return Error{written.error().code, "not saved: " + written.error().message};
        }
    }

    {
        const UniqueFd readers = place.readersLock.empty()
                                     ? UniqueFd()
                                     : lockWithin(place.readersLock, LOCK_EX, kReadersWaitMs);
        if (Status kept = version ? renameOver(*version) : Status(Ok{}); !kept) {
            const Error error{kept.error().code,
                              "not saved: cannot keep the version it replaces: cannot create " +
                                  version->to + ": " + std::strerror(kept.error().code)};
            removeAll(renames);
            if (recorded)
                ::unlink(place.record.c_str());
            return error;
        }
        for (std::size_t i = 0; i < fileRenames.size(); ++i) {
            Status renamed = renameOver(fileRenames[i]);
            if (renamed)
                continue;
            const Error& failure = renamed.error();
            if (!writeBack(files, i)) {
                // The record still names the renames left: the next writer carries the change
                // through rather than leave it half made.
                return Error{failure.code,
                             failure.message + (recorded ? "; the change is half made and will be "
                                                           "completed by the next save or start"
                                                         : "; the change is half made")};
            }
            removeAll(fileRenames);
            if (version)
                ::unlink(version->to.c_str());
            if (recorded)
                ::unlink(place.record.c_str());
            return Error{failure.code, failure.message + " (nothing was changed)"};
        }
    }

    flushFolders(foldersOf(renames));
    if (recorded && ::unlink(place.record.c_str()) != 0)
        logDebug("cannot remove %s: %s", place.record.c_str(), std::strerror(errno));
    if (version)
        history->prune();
    return Ok{};
}

} // namespace zantor::profile
