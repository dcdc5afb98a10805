/*
 * Keeps INI files for reading and for writing under locks. Reads go through load: the thread with
 * a change open sees the documents it staged, others get parsed documents from a cache keyed by
 * path and checked against the file's device, inode, size and times. Writes form a change: begin
 * takes writeMutex_ and, when a home is set, the store's lock, carrying through any commit a
 * killed process left half made; staged takes each file's own lock and loads it fresh from disk;
 * commitOpen hands the texts that differ to commitFiles and refills the cache. The outer Change's
 * destructor ends the change, releasing the locks, and a begin on a thread that already has a
 * change open joins it.
 */
#include "platform/profile/profile_store.h"

#include "platform/profile/commit_record.h"
#include "platform/profile/store_locks.h"
#include "platform/profile/temporary_file.h"
#include "platform/profile/write_target.h"

#include "platform/log.h"
#include "platform/path.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

// errno is read first, before building the message can change it; the code stays in the Error so
// callers can test for ENOENT.
Error systemError(std::string what, const std::string& path) {
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

// At most maxChars code points of a UTF-8 text, never cutting a character in two.
std::string cutToChars(std::string_view text, std::size_t maxChars) {
    // Only lead bytes are counted; the loop stops at the lead byte of character maxChars + 1, so a
    // character's continuation bytes are always kept with it.
    std::size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // continuation byte
        if (chars == maxChars)
            break;
        ++chars;
    }
    return std::string(text.substr(0, i));
}

// The files in the home folder: the store's lock, the record of a commit under way, and the lock
// readers share while commits rename files.
constexpr const char* kStoreLock = ".zantor.lock";
constexpr const char* kCommitRecord = ".zantor.commit";
constexpr const char* kReadersLock = ".zantor.read.lock";

} // namespace

// Parses text into a snapshot that belongs to no file.
ProfileStore::Snapshot ProfileStore::Snapshot::ofText(std::string_view text) {
    return Snapshot(std::make_shared<const IniDocument>(IniDocument::parse(text)));
}

std::string ProfileStore::Snapshot::read(std::string_view section, std::string_view key,
                                         std::size_t bufferSize, std::string_view fallback) const {
    // The fallback stands when the file is missing or unreadable, or the key is not there.
    std::string_view value = fallback;
    if (document_) {
        if (auto found = document_->find(section, key))
            value = *found;
    }
    // A size of 0 returns empty text before bufferSize - 1 could wrap around. The cut counts code
    // points: "héllo" with size 3 keeps "hé", 3 bytes.
    return bufferSize == 0 ? std::string() : cutToChars(value, bufferSize - 1);
}

bool ProfileStore::Snapshot::hasSection(std::string_view section) const {
    return document_ && document_->hasSection(section);
}

// A rename over the path brings another device or inode, and a write in place changes the size or
// the times, so an equal identity lets the cached parse stand.
ProfileStore::FileIdentity ProfileStore::identityOf(const struct stat& st) {
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino),
                        static_cast<unsigned long long>(st.st_size),
                        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec,
                        st.st_ctim.tv_sec,
                        st.st_ctim.tv_nsec};
}

Result<std::shared_ptr<const IniDocument>> ProfileStore::load(const std::string& path) {
    // The thread of an open change reads what it wrote.
    if (ownChange()) {
        const auto written = open_->written.find(path);
        const auto found =
            open_->files.find(written == open_->written.end() ? path : written->second);
        if (found != open_->files.end())
            return found->second.document;
    }
    return loadFromDisk(path);
}

Result<std::shared_ptr<const IniDocument>> ProfileStore::loadFromDisk(const std::string& path) {
    // Any failure drops the path's cache entry, so a file that could not be read is parsed again
    // next time.
    const auto forget = [&] {
        std::lock_guard lock(cacheMutex_);
        cache_.erase(path);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        Error failure = systemError("cannot read", path); // before forget() frees and locks
        forget();
        if (failure.code == ENOENT)
            return std::shared_ptr<const IniDocument>();
        return failure;
    }
    const FileIdentity identity = identityOf(st);
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(path);
        // A hit needs the same identity and a regular file.
        if (it != cache_.end() && it->second.identity == identity && S_ISREG(st.st_mode))
            return it->second.document;
    }
    forget();

    auto fd = openRegularFile(path);
    if (!fd) {
        if (fd.error().code == ENOENT)
            return std::shared_ptr<const IniDocument>(); // removed since the stat
        return fd.error();
    }
    // The size check and the later comparison concern the file actually opened, not whatever the
    // path named at the first stat.
    if (::fstat(fd->get(), &st) != 0)
        return systemError("cannot read", path);
    const auto tooLarge = [&] {
        return Error{EFBIG, "cannot read " + path + ": it is larger than " +
                                std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB"};
    };
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
        return tooLarge(); // without reading it
    // One byte over the limit is asked for, so a file that grew after the fstat is caught.
    auto text = readAll(fd->get(), kMaxFileBytes + 1);
    if (!text)
        return Error{text.error().code, "cannot read " + path + ": " + text.error().message};
    if (text->size() > kMaxFileBytes)
        return tooLarge();
    auto document = std::make_shared<const IniDocument>(IniDocument::parse(*text));
    // Only a file that did not change while it was read is worth keeping.
    struct stat after {};
    // A file that changed while read is still returned, only not cached.
    if (::fstat(fd->get(), &after) == 0 && identityOf(after) == identityOf(st)) {
        std::lock_guard lock(cacheMutex_);
        cache_[path] = CachedFile{identityOf(st), document};
    }
    return std::shared_ptr<const IniDocument>(std::move(document));
}

ProfileStore::Snapshot ProfileStore::snapshot(const std::string& path) {
    auto document = load(path);
    if (!document)
        return Snapshot(document.error());
    return Snapshot(std::move(*document));
}

std::string ProfileStore::read(const std::string& path, std::string_view section,
                               std::string_view key, std::size_t bufferSize,
                               std::string_view fallback) {
    return snapshot(path).read(section, key, bufferSize, fallback);
}

// Inside its own change, a file staged with a document counts even before it is on disk; otherwise
// the file only has to be readable.
bool ProfileStore::exists(const std::string& path) {
    if (ownChange()) {
        if (auto document = load(path); document && *document)
            return true;
    }
    return ::access(path.c_str(), R_OK) == 0;
}

// A batch of one write, committed at once.
Status ProfileStore::write(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value) {
    Batch batch = this->batch(path);
    batch.write(section, key, value);
    return batch.commit();
}

void ProfileStore::Batch::write(std::string_view section, std::string_view key,
                                std::string_view value) {
    writes_.push_back(Write{std::string(section), std::string(key), std::string(value)});
}

void ProfileStore::Batch::clearSection(std::string_view section) {
    writes_.push_back(Write{.section = std::string(section), .clearsSection = true});
}

// The writes are cleared even when apply fails, so a retry must add them again.
Status ProfileStore::Batch::commit() {
    if (writes_.empty())
        return Ok{};
    Status status = store_->apply(path_, writes_);
    writes_.clear();
    return status;
}

Status ProfileStore::apply(const std::string& path, const std::vector<Batch::Write>& writes) {
    // Every write is checked before any edit, so one bad name or value refuses the whole batch.
    for (const auto& w : writes) {
        if (!IniDocument::isValidSectionName(w.section) ||
            (!w.clearsSection &&
             (!IniDocument::isValidKeyName(w.key) || !IniDocument::isValidValue(w.value)))) {
            return Error{EINVAL, "refusing to write [" + w.section + "] " + w.key +
                                     ": a name or value that would break the file's lines"};
        }
    }
    return update(path, [&](const IniDocument* current) -> std::optional<Edit> {
        // The edit starts from a copy of the current document or from an empty one; a missing file
        // counts as changed, so committing creates it.
        Edit edit{current ? *current : IniDocument{}, {}, {}};
        bool changed = !current;
        bool cleared = false;
        for (const auto& w : writes) {
            if (w.clearsSection) {
                if (edit.document.clearSection(w.section)) {
                    cleared = true;
                    // Clearing a section is recorded as the key "(all)".
                    edit.changedKeys.emplace_back(w.section, "(all)");
                }
            } else if (edit.document.set(w.section, w.key, w.value)) {
                changed = true;
                const std::pair<std::string, std::string> key(w.section, w.key);
                // A key written twice in one batch is recorded once.
                if (std::find(edit.changedKeys.begin(), edit.changedKeys.end(), key) ==
                    edit.changedKeys.end())
                    edit.changedKeys.push_back(key);
            }
        }
        // Keys cleared and written again may leave the text as it was.
        if (cleared)
            changed = !current || edit.document.serialize() != current->serialize();
        if (!changed)
            return std::nullopt;
        return edit;
    });
}

void ProfileStore::setHome(const std::string& folder) {
    // realpath allocates the result, freed just below; when it fails the folder is kept as given.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    home_ = resolved ? resolved : folder;
    std::free(resolved);
}

Result<UniqueFd> ProfileStore::lockOf(const std::string& path, int folderFd) const {
    if (home_.empty())
        return lockBeside(path, folderFd);
    const std::string resolved = resolvedPathOf(path);
    // The resolved path must equal home or go on with '/': with home "/h", "/h/a.ini" is its own
    // and "/hx/a.ini" is not.
    const bool own =
        resolved.starts_with(home_) &&
        (home_ == "/" || resolved.size() == home_.size() || resolved[home_.size()] == '/');
    // A path that cannot be resolved is locked beside itself as well.
    if (own || resolved.empty())
        return lockBeside(path, folderFd);
    return lockInRuntimeFolder(resolved);
}

Result<UniqueFd> ProfileStore::takeStoreLock(bool wait) const {
    // The folder descriptor is needed only while the lock file beside home/zantor is taken.
    UniqueFd folderFd(::open(home_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return systemError("cannot open the folder", home_);
    static_assert(std::string_view(kStoreLock) == ".zantor.lock", "named as a file's lock");
    return lockBeside(home_ + "/zantor", folderFd.get(), wait);
}

// A commit a killed process left half made is carried through before anything reads or writes
// the files again; readers wait for its renames as for any commit's.
Status ProfileStore::finishLeftCommit() const {
    // The record's presence is the only sign of a commit left half made.
    const std::string record = home_ + "/" + kCommitRecord;
    if (::access(record.c_str(), F_OK) != 0)
        return Ok{};
    // The readers' lock is taken exclusively so readers in settledRead wait while finishCommit
    // renames; it is held until this function returns.
    const UniqueFd readers = lockWithin(home_ + "/" + kReadersLock, LOCK_EX, kSettleWaitMs);
    return finishCommit(record);
}

void ProfileStore::recoverAtStart(const std::vector<std::string>& folders) {
    // writeMutex_ keeps any change in this process from beginning while recovery runs.
    std::lock_guard writer(writeMutex_);
    // An empty descriptor stands in for the store's lock when the home was never saved in; a taken
    // lock is held until the function returns.
    Result<UniqueFd> storeLock = UniqueFd();
    // A home nobody has saved in yet has no lock to take: a start leaves no file behind.
    const bool saved =
        !home_.empty() && (::access((home_ + "/" + kStoreLock).c_str(), F_OK) == 0 ||
                           ::access((home_ + "/" + kCommitRecord).c_str(), F_OK) == 0);
    if (saved) {
        // Another program saving now: its leftovers are its own.
        storeLock = takeStoreLock(false);
        // A busy store's lock skips recovery entirely, the folder sweep included.
        if (!storeLock)
            return;
        logIfFailed(finishLeftCommit(), "start");
    }
    for (const std::string& folder : folders) {
        UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folderFd.valid())
            continue;
        for (const auto& file : temporaryStemsIn(folderFd.get())) {
            // A writer at work holds the file's lock: its temporary file is left to it.
            if (lockBeside(folder + "/" + file, folderFd.get(), false))
                removeTemporaries(folderFd.get(), file);
        }
    }
    // The history is written under the store's lock alone: with it held, no version is under way.
    if (history_ && saved)
        history_->removeLeftovers();
}

ProfileStore::SettledRead ProfileStore::settledRead() {
    // Without a home there is no readers' lock, and the thread with its change open must not wait
    // on its own commit.
    if (home_.empty() || ownChange())
        return SettledRead(UniqueFd());
    const std::string readers = home_ + "/" + kReadersLock;
    // First the renames under way end, or their writer dies; only then does a record with the
    // store's lock free mean a commit cut short, which is carried through before reading.
    UniqueFd shared = lockWithin(readers, LOCK_SH, kSettleWaitMs);
    if (::access((home_ + "/" + kCommitRecord).c_str(), F_OK) != 0)
        return SettledRead(std::move(shared));
    // A writer in this process means no waiting here: the read goes ahead under the shared lock.
    std::unique_lock writer(writeMutex_, std::try_to_lock);
    if (!writer.owns_lock())
        return SettledRead(std::move(shared));
    auto storeLock = takeStoreLock(false);
    if (!storeLock)
        return SettledRead(std::move(shared)); // a writer alive, before its renames
    shared.reset(); // the renames that finish the commit wait for no reader, this one included
    logIfFailed(finishLeftCommit(), "reading the files");
    // After the left commit is carried through, the shared lock is taken again for the read.
    return SettledRead(lockWithin(readers, LOCK_SH, kSettleWaitMs));
}

bool ProfileStore::ownChange() const {
    // With no change open, openThread_ holds a default id that matches no running thread.
    return openThread_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

Result<ProfileStore::Change> ProfileStore::begin(std::string action, Runs runs) {
    // The nested Change is not the outer one: its commit and destructor do nothing, so staged
    // edits wait for the outer commit.
    if (ownChange())
        return Change(this, false); // part of the change this thread has open
    // writeMutex_ stays locked past the return and is unlocked by endChange; each failure below
    // unlocks it before returning.
    writeMutex_.lock();
    OpenChange change;
    // The action is fixed now: the given name, else the one this thread named, else
    // defaultAction_.
    change.action = actionOf(std::move(action));
    change.runs = runs;
    if (!home_.empty()) {
        auto storeLock = takeStoreLock(true);
        if (!storeLock) {
            writeMutex_.unlock();
            return storeLock.error();
        }
        if (Status finished = finishLeftCommit(); !finished) {
            writeMutex_.unlock();
            return Error{finished.error().code, "not saved: " + finished.error().message};
        }
        // Kept in the open change so the lock goes when open_ is reset.
        change.storeLock = std::move(*storeLock);
    }
    open_ = std::move(change);
    // Set only once open_ is filled, since ownChange lets this thread use open_ from then on.
    openThread_.store(std::this_thread::get_id(), std::memory_order_release);
    return Change(this, true);
}

ProfileStore::ActionName ProfileStore::nameActions(std::string action) {
    std::lock_guard lock(namesMutex_);
    // The outer scope names what happens within it.
    if (!threadActions_.emplace(std::this_thread::get_id(), std::move(action)).second)
        return ActionName(nullptr);
    return ActionName(this);
}

ProfileStore::ActionName::~ActionName() {
    if (!store_)
        return;
    std::lock_guard lock(store_->namesMutex_);
    store_->threadActions_.erase(std::this_thread::get_id());
}

std::string ProfileStore::actionOf(std::string action) {
    if (!action.empty())
        return action;
    std::lock_guard lock(namesMutex_);
    const auto named = threadActions_.find(std::this_thread::get_id());
    return named != threadActions_.end() ? named->second : defaultAction_;
}

ProfileStore::Change::~Change() {
    // Only the outer Change ends the change; one never committed is dropped, staged edits and all.
    if (store_ && outer_)
        store_->endChange();
}

Status ProfileStore::Change::commit() {
    if (!store_ || !outer_)
        return Ok{};
    return store_->commitOpen();
}

void ProfileStore::Change::markUndoOf(std::uint64_t number) {
    // Passed to commitFiles as undoes when the change commits.
    if (store_ && outer_)
        store_->open_->undoes = number;
}

void ProfileStore::endChange() {
    for (const auto& [path, file] : open_->files)
        if (file.changed)
            logDebug("a change to %s was dropped without being saved", path.c_str());
    // The thread id is cleared first, then open_ is reset, releasing the file and store locks, and
    // only then can another change take writeMutex_.
    openThread_.store(std::thread::id(), std::memory_order_release);
    open_.reset(); // the locks go with their descriptors
    writeMutex_.unlock();
}

Result<ProfileStore::Staged*> ProfileStore::staged(const std::string& requestedPath) {
    // resolveWriteTarget can map different requested paths to one target; they then share one
    // staged file.
    if (const auto written = open_->written.find(requestedPath); written != open_->written.end())
        return &open_->files.at(written->second);
    const auto target = resolveWriteTarget(requestedPath);
    if (!target)
        return target.error();
    if (const auto found = open_->files.find(*target); found != open_->files.end()) {
        open_->written.emplace(requestedPath, *target);
        return &found->second;
    }
    UniqueFd folderFd(::open(folderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return systemError("cannot open the folder of", *target);
    // The file's lock is held from here until the staged file is dropped after a commit or with
    // the change.
    auto lock = lockOf(*target, folderFd.get());
    if (!lock)
        return lock.error();
    // A writer killed between writing its temporary file and the rename left it behind; under the
    // lock no save is under way.
    removeTemporaries(folderFd.get(), nameOf(*target));
    // Under the lock the file on disk is the latest: the change edits that, not what was read
    // before. Only a file that does not exist starts from nothing; one that cannot be read stays
    // as it is.
    auto current = loadFromDisk(*target);
    if (!current)
        return Error{current.error().code,
                     "not saved: " + current.error().message + " (the file was left as it is)"};
    Staged file;
    file.named = requestedPath;
    // before and document start as the same disk version; commitOpen compares their texts to skip
    // files that end up unchanged.
    file.before = *current;
    file.document = *current;
    file.lock = std::move(*lock);
    open_->written.emplace(requestedPath, *target);
    open_->order.push_back(*target);
    return &open_->files.emplace(*target, std::move(file)).first->second;
}

Status ProfileStore::replace(const std::string& path, std::string_view text) {
    // The editor's text is kept verbatim, so the file is written exactly as given rather than as
    // serialize would give it back.
    return update(path, [&](const IniDocument* current) -> std::optional<Edit> {
        if (current && current->serialize() == text)
            return std::nullopt;
        return Edit{IniDocument::parse(text), {}, "the whole file", std::string(text)};
    });
}

Status ProfileStore::update(const std::string& path, const Editor& editor) {
    // Within a caller's change this joins it, and change->commit() below is Ok with nothing
    // written until the outer commit.
    auto change = begin({});
    if (!change)
        return change.error();
    auto file = staged(path);
    if (!file)
        return file.error();
    Staged& s = **file;
    // The editor gets null when the file does not exist.
    auto edit = editor(s.document.get());
    if (!edit) {
        // A push saves what is on disk already more often than not: no rewrite, no flush.
        s.rewrite = s.rewrite || options_.rewriteUnchanged;
        return change->commit();
    }
    s.document = std::make_shared<const IniDocument>(std::move(edit->document));
    s.text = std::move(edit->text);
    for (auto& key : edit->changedKeys)
        if (std::find(s.changedKeys.begin(), s.changedKeys.end(), key) == s.changedKeys.end())
            s.changedKeys.push_back(std::move(key));
    // The label of the last edit that has one is kept.
    if (!edit->changes.empty())
        s.changes = std::move(edit->changes);
    s.changed = true;
    return change->commit();
}

Status ProfileStore::commitOpen() {
    std::vector<FileChange> files;
    // Files go in the order they were first staged.
    for (const std::string& target : open_->order) {
        const Staged& s = open_->files.at(target);
        if (!s.changed && !s.rewrite)
            continue;
        // Verbatim text from replace comes first, else the serialized document, else empty text
        // for a file that does not exist.
        std::string text = s.text ? *s.text : s.document ? s.document->serialize() : "";
        std::optional<std::string> before;
        if (s.before)
            before = s.before->serialize();
        // Edits that cancel out, such as a=1 then a=0 on a file that had a=0, leave the text as
        // before and the file unwritten.
        if (before == text && !s.rewrite)
            continue;
        files.push_back(
            FileChange{target, s.named, std::move(text), std::move(before),
                       s.changedKeys.empty() ? s.changes : SaveHistory::summarize(s.changedKeys)});
    }
    const CommitPlace place =
        home_.empty() ? CommitPlace{}
                      : CommitPlace{home_ + "/" + kCommitRecord, home_ + "/" + kReadersLock};
    Status committed =
        commitFiles(files, history_,
                    {.action = open_->action, .runs = open_->runs, .undoes = open_->undoes}, place);
    // Committed or not, the change starts again from the files as they are now.
    for (const FileChange& f : files) {
        struct stat st {};
        const auto& s = open_->files.at(f.target);
        // After a commit the staged documents are cached under the new identities, so the next
        // read needs no parse.
        if (committed && s.document && ::stat(f.target.c_str(), &st) == 0) {
            std::lock_guard lock(cacheMutex_);
            cache_[f.target] = CachedFile{identityOf(st), s.document};
        }
    }
    // Clearing the staged files releases their locks; later writes in the same change stage the
    // files afresh from disk.
    open_->files.clear();
    open_->written.clear();
    open_->order.clear();
    return committed;
}

} // namespace zantor::profile
