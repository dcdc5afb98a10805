#pragma once

#include "platform/profile/ini_document.h"
#include "platform/profile/save_history.h"
#include "platform/result.h"
#include "platform/unique_fd.h"

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor::profile {

// The INI files of the program, read and written the way the Windows private-profile
// functions do, but crash-safe and shared safely between threads and processes:
// - a read returns at most bufferSize - 1 characters (code points) of the value, or of the
//   default when the file, section or key is missing;
// - a write replaces the key's value or appends the key to its section, creating the section
//   and the file when missing; every write is a rewrite into a temporary file in the same folder
//   renamed over the old one, under an advisory lock on a lock file of the user's own beside it
//   (".config.ini.lock", mode 0600), re-reading the file under the lock so that no other
//   writer's key is lost; a file outside the program's own folder (see lockBesideFilesIn) is
//   locked in the user's private runtime folder instead, so nothing is left beside it;
// - only a missing file is created: a file that exists but cannot be read (an I/O error, no
//   permission, not a regular file, larger than kMaxFileBytes) fails the write and stays as it
//   is, and reads from it fall back to their defaults;
// - parsed files are cached and re-read only when they changed on disk;
// - a group of writes that leaves the file's text as it is does not rewrite it;
// - with a SaveHistory, a rewrite of a file it keeps first keeps the version it replaces.
class ProfileStore {
public:
    struct Options {
        // Rewrite the file even when the writes change nothing (as every write once did):
        // the baseline of the benchmarks.
        bool rewriteUnchanged = false;
    };
    ProfileStore() = default;
    explicit ProfileStore(Options options) : options_(options) {}

    // A parsed file as it was when taken; reads from one snapshot cost no system call.
    class Snapshot {
    public:
        // A text as the file holding it would read (a kept version before it is brought back).
        static Snapshot ofText(std::string_view text);
        bool exists() const { return document_ != nullptr; }
        // Why the file could not be read, when it exists but could not; null when it was read
        // or does not exist.
        const Error* failure() const { return failure_ ? &*failure_ : nullptr; }
        std::string read(std::string_view section, std::string_view key, std::size_t bufferSize,
                         std::string_view fallback = {}) const;
        bool hasSection(std::string_view section) const;

    private:
        friend class ProfileStore;
        explicit Snapshot(std::shared_ptr<const IniDocument> document)
            : document_(std::move(document)) {}
        explicit Snapshot(Error failure) : failure_(std::move(failure)) {}
        std::shared_ptr<const IniDocument> document_;
        std::optional<Error> failure_;
    };

    // The writes of one operation, applied by commit() in call order in one atomic rewrite.
    class Batch {
    public:
        void write(std::string_view section, std::string_view key, std::string_view value);
        // Removes every key of the section, in call order with the writes: a list rewritten
        // whole leaves no keys of a longer one behind.
        void clearSection(std::string_view section);
        bool empty() const { return writes_.empty(); }
        Status commit();

    private:
        friend class ProfileStore;
        struct Write {
            std::string section, key, value;
            bool clearsSection = false;
        };
        Batch(ProfileStore& store, std::string path) : store_(&store), path_(std::move(path)) {}
        ProfileStore* store_;
        std::string path_;
        std::vector<Write> writes_;
    };

    // Files larger than this are refused rather than read whole into memory.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    Snapshot snapshot(const std::string& path);
    std::string read(const std::string& path, std::string_view section, std::string_view key,
                     std::size_t bufferSize, std::string_view fallback = {});
    bool exists(const std::string& path);

    Status write(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value);
    Batch batch(std::string path) { return Batch(*this, std::move(path)); }
    // Replaces the whole file by `text` (a kept version brought back), under the same lock.
    Status replace(const std::string& path, std::string_view text);

    // Removes the temporary files that saves killed before their rename left in `folder`: those
    // of each file whose lock is free, so none of a save under way in another program. Never
    // waits for a lock.
    void removeKilledSaves(const std::string& folder);

    // Where the versions that saves replace are kept; null: nowhere. Set before any save.
    void keepHistory(SaveHistory* history) { history_ = history; }
    // The program's own folder: its files are locked beside them, where every program that
    // saves there finds the lock. Any other file (an export to a folder the user chose) is
    // locked by a file in the user's private runtime folder, named after the file's full path,
    // so the user's folder gets no lock file. Unset: every file is locked beside it. Set
    // before any save.
    void lockBesideFilesIn(const std::string& folder);

    // The lock every writer of a file takes, held across several steps (a load, then the saves
    // that follow from it) so that no other writer, in this process or another, saves between
    // them. The holding thread's own writes go through; other threads and processes wait.
    class Hold {
    public:
        Hold(Hold&&) noexcept = default;
        ~Hold();

    private:
        friend class ProfileStore;
        Hold(ProfileStore& store, std::unique_lock<std::recursive_mutex> writer)
            : store_(&store), writer_(std::move(writer)) {}
        ProfileStore* store_;
        std::unique_lock<std::recursive_mutex> writer_;
    };
    Result<Hold> hold(const std::string& path);

private:
    struct FileIdentity {
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    struct CachedFile {
        FileIdentity identity;
        std::shared_ptr<const IniDocument> document;
    };

    static FileIdentity identityOf(const struct stat& st);
    // The parsed file; a null document when it does not exist, an Error when it exists but
    // cannot be read.
    Result<std::shared_ptr<const IniDocument>> load(const std::string& path);
    Status apply(const std::string& path, const std::vector<Batch::Write>& writes);
    // The new document and what changed, from the file as it is under the lock (null when it
    // does not exist); nullopt when nothing changes.
    struct Edit {
        IniDocument document;
        std::vector<std::pair<std::string, std::string>> changedKeys; // section, key
        std::string changes; // when changedKeys cannot say it
    };
    using Editor = std::function<std::optional<Edit>(const IniDocument* current)>;
    Status update(const std::string& path, const Editor& edit);

    // The lock of path (in the folder open as folderFd), taken; waits while another holds it.
    Result<UniqueFd> lockOf(const std::string& path, int folderFd) const;

    Options options_;
    SaveHistory* history_ = nullptr;
    std::string ownFolder_; // resolved; empty: every lock beside its file
    std::mutex cacheMutex_;
    std::map<std::string, CachedFile> cache_;
    // Recursive: the thread of a Hold writes while holding it.
    std::recursive_mutex writeMutex_;
    // The file a Hold has locked, with its lock file's descriptor; guarded by writeMutex_.
    std::string heldPath_;
    int heldLockFd_ = -1;
};

} // namespace zantor::profile
