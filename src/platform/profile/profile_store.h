#pragma once

#include "platform/profile/change_commit.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/save_history.h"
#include "platform/result.h"
#include "platform/unique_fd.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zantor::profile {

// The INI files of the program, read and written the way the Windows private-profile
// functions do, but crash-safe and shared safely between threads and processes:
// - a read returns at most bufferSize - 1 characters (code points) of the value, or of the
//   default when the file, section or key is missing;
// - a write replaces the key's value or appends the key to its section, creating the section
//   and the file when missing;
// - the writes of one user action are one Change: held in memory on the thread that began it
//   (its own reads see them) and committed together, every file it changed replaced or none,
//   under the store's lock (".zantor.lock" in the home, mode 0600) taken when the change
//   begins, so that what the action read is what it writes over and no other writer's key is
//   lost. A write outside a change is a change of its own;
// - a commit writes each file beside it, flushed, and renames it over the old one; a commit of
//   several files first writes an intent record naming its renames, so that a process killed
//   among them leaves the record, and the next writer or reader carries the commit through;
//   readers that want every file from one commit read under SettledRead;
// - each file also has its own lock beside it (".config.ini.lock"), taken by each change that
//   writes it; a file outside the program's own folder (see setHome) is locked in the user's
//   private runtime folder instead, so nothing is left beside it;
// - only a missing file is created: a file that exists but cannot be read (an I/O error, no
//   permission, not a regular file, larger than kMaxFileBytes) fails the write and stays as it
//   is, and reads from it fall back to their defaults;
// - parsed files are cached and re-read only when they changed on disk;
// - a change that leaves a file's text as it is does not rewrite it;
// - with a SaveHistory, a commit that replaces files it keeps first keeps the versions it
//   replaces, all of them as one version named by the action.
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

    // The writes of one operation to one file, applied by commit() in call order: into the
    // change this thread has open, or as a change of its own.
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

    // One user action's writes, committed as one. Begun on a thread, it holds the store's lock
    // until it is committed or dropped; the writes that thread makes meanwhile are held in
    // memory, and its reads see them. A change begun on a thread that has one already is part of
    // that one: its commit() does nothing, the outer one commits.
    class Change {
    public:
        Change(Change&& other) noexcept
            : store_(std::exchange(other.store_, nullptr)), outer_(other.outer_) {}
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        // Drops what was not committed.
        ~Change();
        // Replaces every file the change changed, or none: Ok when all were replaced (or
        // nothing changed), else an error naming the file and the reason, every file as it was.
        // The change stays open for more writes, committed by the next commit().
        Status commit();
        // Whether this change commits, or is part of one begun before it on this thread.
        bool outer() const { return outer_; }
        // The change is an undo that brings back kept version `number`: its own kept version
        // says so, which tells the next undo where to go on from.
        void markUndoOf(std::uint64_t number);

    private:
        friend class ProfileStore;
        Change(ProfileStore* store, bool outer) : store_(store), outer_(outer) {}
        ProfileStore* store_;
        bool outer_;
    };
    // How a change's replaced versions are kept in the history.
    using Runs = SaveHistory::Runs;
    // Begins a change named `action` in the history (empty: the name set by nameChanges());
    // waits for the store's lock while another writer holds it.
    Result<Change> begin(std::string action, Runs runs = Runs::EachKept);
    // The name of changes begun without one and of writes outside any change ("zantor" unset):
    // zantorctl names them by its command line.
    void nameChanges(std::string action) { defaultAction_ = std::move(action); }
    // While it lives, changes begun on this thread without a name, and its writes outside any
    // change, are named `action` (a window click's). Scopes on other threads are their own.
    class ActionName {
    public:
        ActionName(ActionName&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}
        ActionName(const ActionName&) = delete;
        ActionName& operator=(const ActionName&) = delete;
        ~ActionName();

    private:
        friend class ProfileStore;
        explicit ActionName(ProfileStore* store) : store_(store) {}
        ProfileStore* store_;
    };
    ActionName nameActions(std::string action);

    // While it lives, the files read on this thread are all of one commit: a commit under way
    // in another thread or process finishes its renames first (it waits at most kSettleWait for
    // one that does not), and one a killed process left is carried through when the store's lock
    // is free.
    class SettledRead {
    public:
        SettledRead(SettledRead&&) noexcept = default;
        ~SettledRead() = default;

    private:
        friend class ProfileStore;
        explicit SettledRead(UniqueFd lock) : lock_(std::move(lock)) {}
        UniqueFd lock_;
    };
    SettledRead settledRead();
    static constexpr int kSettleWaitMs = 2000;

    // At a program's start: carries through a commit a killed process left, then removes the
    // temporary files killed saves left in `folders` and in the history, unless another program
    // is saving now (its lock is not free). Never waits for a lock.
    void recoverAtStart(const std::vector<std::string>& folders);

    // Where the versions that changes replace are kept; null: nowhere. Set before any save.
    void keepHistory(SaveHistory* history) { history_ = history; }
    // The program's own folder: its lock and intent record are there, and its files are locked
    // beside them, where every program that saves there finds the lock. Any other file (an
    // export to a folder the user chose) is locked by a file in the user's private runtime
    // folder, named after the file's full path, so the user's folder gets no lock file. Unset:
    // a change takes no store lock, every file is locked beside it, and a commit of several
    // files renames them without an intent record. Set before any save.
    void setHome(const std::string& folder);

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
    // On the thread of an open change, what it wrote.
    Result<std::shared_ptr<const IniDocument>> load(const std::string& path);
    Result<std::shared_ptr<const IniDocument>> loadFromDisk(const std::string& path);
    Status apply(const std::string& path, const std::vector<Batch::Write>& writes);
    // The new document and what changed, from the file as it is under the lock (null when it
    // does not exist); nullopt when nothing changes.
    struct Edit {
        IniDocument document;
        std::vector<std::pair<std::string, std::string>> changedKeys; // section, key
        std::string changes;             // when changedKeys cannot say it
        std::optional<std::string> text; // the exact text, when the whole file is replaced
    };
    using Editor = std::function<std::optional<Edit>(const IniDocument* current)>;
    Status update(const std::string& path, const Editor& edit);

    // A file a change writes: what it was when first written, and what it is to become.
    struct Staged {
        std::string named;                           // the path as its first writer named it
        std::shared_ptr<const IniDocument> before;   // null: the file did not exist
        std::shared_ptr<const IniDocument> document; // null: it still does not
        std::optional<std::string> text; // the exact text to write (a restore), else document's
        std::vector<std::pair<std::string, std::string>> changedKeys;
        std::string changes;
        bool changed = false;
        bool rewrite = false; // rewritten even unchanged (Options::rewriteUnchanged)
        UniqueFd lock;
    };
    struct OpenChange {
        std::string action;
        Runs runs = Runs::EachKept;
        std::uint64_t undoes = 0;
        std::map<std::string, Staged> files;        // by the path written
        std::map<std::string, std::string> written; // the path named -> the path written
        std::vector<std::string> order;             // the paths written, first written first
        UniqueFd storeLock;
    };

    // The lock of path (in the folder open as folderFd), taken; waits while another holds it.
    Result<UniqueFd> lockOf(const std::string& path, int folderFd) const;
    std::string homeFile(const char* name) const { return home_ + "/" + name; }
    bool ownChange() const;
    Result<UniqueFd> takeStoreLock(bool wait) const;
    Status finishLeftCommit() const;
    // The staged file of path in the open change, read from disk under its lock at first.
    Result<Staged*> staged(const std::string& requestedPath);
    Status commitOpen();
    void endChange();

    Options options_;
    SaveHistory* history_ = nullptr;
    std::string home_; // resolved; empty: every lock beside its file
    std::string defaultAction_;
    std::mutex namesMutex_;
    std::map<std::thread::id, std::string> threadActions_;
    std::string actionOf(std::string action);
    std::mutex cacheMutex_;
    std::map<std::string, CachedFile> cache_;
    // Recursive: a change's thread writes while holding it.
    std::recursive_mutex writeMutex_;
    // Guarded by writeMutex_: the change open, and the thread it belongs to.
    std::optional<OpenChange> open_;
    std::atomic<std::thread::id> openThread_;
};

} // namespace zantor::profile
