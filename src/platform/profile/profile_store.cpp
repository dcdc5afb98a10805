#include "platform/profile/profile_store.h"

#include "platform/profile/write_target.h"

#include "platform/files/user_lock.h"

#include "platform/log.h"
#include "platform/path.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

Error systemError(std::string what, const std::string& path) {
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

// At most maxChars code points of a UTF-8 text, never cutting a character in two.
std::string cutToChars(std::string_view text, std::size_t maxChars) {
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

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files are hidden beside their file: ".config.ini.tmp-XXXXXX".
std::string temporaryPrefix(const std::string& path) {
    const std::string name = nameOf(path);
    return path.substr(0, path.size() - name.size()) + "." + name + ".tmp-";
}

Result<UniqueFd> lockWaiting(UniqueFd fd, const std::string& lockPath) {
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return systemError("cannot lock", lockPath);
    }
    return fd;
}

// The lock of a file the user chose, in the private runtime folder: named after the file's full
// path (FNV-1a), so every program of the user that saves the same file takes the same lock. Two
// paths of one hash only share a lock.
Result<UniqueFd> privateLockFileOf(const std::string& resolvedPath) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : resolvedPath)
        hash = (hash ^ c) * 0x100000001b3ull;
    char name[32];
    std::snprintf(name, sizeof name, "save-%016llx", static_cast<unsigned long long>(hash));
    const auto lockPath = UserLock::pathOf(name);
    if (!lockPath)
        return Error{lockPath.error().code,
                     "cannot lock " + resolvedPath + ": " + lockPath.error().message};
    UniqueFd fd(::open(lockPath->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return systemError("cannot open the lock file", *lockPath);
    return lockWaiting(std::move(fd), *lockPath);
}

// The full path of a file whose folder exists, links and "." resolved; empty when it cannot be.
std::string resolvedPathOf(const std::string& path) {
    char* folder = ::realpath(folderOf(path).c_str(), nullptr);
    if (!folder)
        return {};
    std::string resolved(folder);
    std::free(folder);
    const auto slash = path.rfind('/');
    return (resolved == "/" ? "" : resolved) + "/" +
           (slash == std::string::npos ? path : path.substr(slash + 1));
}

// The lock every writer of path takes: ".config.ini.lock" beside it, a file of the user's own
// with mode 0600 so no other user can open it and hold the lock (a lock on the folder, which any
// user can open, would let anyone freeze every save). Without `wait`, a lock another holds is
// EWOULDBLOCK at once.
Result<UniqueFd> lockFileOf(const std::string& path, int folderFd, bool wait = true) {
    const std::string lockName = "." + nameOf(path) + ".lock";
    const std::string lockPath = folderOf(path) + "/" + lockName;
    UniqueFd fd(
        ::openat(folderFd, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return systemError("cannot open the lock file", lockPath);
    struct stat st {
    }, folder{};
    if (::fstat(fd.get(), &st) != 0 || ::fstat(folderFd, &folder) != 0)
        return systemError("cannot check the lock file", lockPath);
    if (!S_ISREG(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid))
        return Error{EPERM, "cannot save " + path + ": its lock file " + lockPath +
                                " belongs to another user"};
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid() && ::fchmod(fd.get(), 0600) != 0)
        logDebug("cannot make %s private: %s", lockPath.c_str(), std::strerror(errno));
    if (!wait) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return systemError("cannot lock", lockPath);
        return fd;
    }
    return lockWaiting(std::move(fd), lockPath);
}

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6; // mkostemp's XXXXXX

// The names in a folder.
std::vector<std::string> namesIn(int folderFd) {
    std::vector<std::string> names;
    UniqueFd listFd(::dup(folderFd));
    DIR* folder = listFd.valid() ? ::fdopendir(listFd.release()) : nullptr;
    if (!folder)
        return names;
    ::rewinddir(folder); // the dup shares the offset an earlier listing left at the end
    while (const dirent* entry = ::readdir(folder))
        names.emplace_back(entry->d_name);
    ::closedir(folder);
    return names;
}

// The file whose temporary file `name` is (".config.ini.tmp-a1B2c3": "config.ini"); empty when
// it is not one of ours.
std::string fileOfTemporary(std::string_view name) {
    if (!name.starts_with('.') || name.size() < 2 + kTemporaryInfix.size() + kTemporarySuffix)
        return {};
    const std::size_t infix = name.size() - kTemporarySuffix - kTemporaryInfix.size();
    if (name.substr(infix, kTemporaryInfix.size()) != kTemporaryInfix)
        return {};
    return std::string(name.substr(1, infix - 1));
}

// A writer killed between creating its temporary file and the rename leaves the file behind;
// the next writer, holding the lock, knows no save is under way and removes it.
void removeStaleTemporaries(const std::string& path, int folderFd) {
    const std::string name = nameOf(path);
    for (const auto& entry : namesIn(folderFd))
        if (fileOfTemporary(entry) == name)
            ::unlinkat(folderFd, entry.c_str(), 0);
}

// Replaces path by a file holding text: written beside it, flushed, then renamed over it, so a
// crash leaves either the old or the new file. The new file keeps the old one's permissions; a
// file that was not there is the user's alone (0600).
Status replaceFile(const std::string& path, std::string_view text, int folderFd) {
    std::string temp = temporaryPrefix(path) + "XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return systemError("cannot create a temporary file for", path);

    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The user's settings and recorded keystrokes are nobody else's to read.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0600 & ~mask;
    }
    // Errors name the file being saved: the temporary file means nothing to the user.
    Status status = writeAll(fd.get(), text, path);
    if (status && ::fchmod(fd.get(), mode) != 0)
        status = systemError("cannot set the permissions of", path);
    if (status && ::fdatasync(fd.get()) != 0)
        status = systemError("cannot write", path);
    if (status && ::rename(temp.c_str(), path.c_str()) != 0)
        status = systemError("cannot replace", path);
    if (!status) {
        ::unlink(temp.c_str());
        return status;
    }
    ::fsync(folderFd); // makes the rename itself durable
    return Ok{};
}

} // namespace

ProfileStore::Snapshot ProfileStore::Snapshot::ofText(std::string_view text) {
    return Snapshot(std::make_shared<const IniDocument>(IniDocument::parse(text)));
}

std::string ProfileStore::Snapshot::read(std::string_view section, std::string_view key,
                                         std::size_t bufferSize, std::string_view fallback) const {
    std::string_view value = fallback;
    if (document_) {
        if (auto found = document_->find(section, key))
            value = *found;
    }
    return bufferSize == 0 ? std::string() : cutToChars(value, bufferSize - 1);
}

bool ProfileStore::Snapshot::hasSection(std::string_view section) const {
    return document_ && document_->hasSection(section);
}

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
    if (::fstat(fd->get(), &st) != 0)
        return systemError("cannot read", path);
    const auto tooLarge = [&] {
        return Error{EFBIG, "cannot read " + path + ": it is larger than " +
                                std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB"};
    };
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
        return tooLarge(); // without reading it
    auto text = readAll(fd->get(), kMaxFileBytes + 1);
    if (!text)
        return Error{text.error().code, "cannot read " + path + ": " + text.error().message};
    if (text->size() > kMaxFileBytes)
        return tooLarge();
    auto document = std::make_shared<const IniDocument>(IniDocument::parse(*text));
    // Only a file that did not change while it was read is worth keeping.
    struct stat after {};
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

bool ProfileStore::exists(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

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

Status ProfileStore::Batch::commit() {
    if (writes_.empty())
        return Ok{};
    Status status = store_->apply(path_, writes_);
    writes_.clear();
    return status;
}

Status ProfileStore::apply(const std::string& path, const std::vector<Batch::Write>& writes) {
    for (const auto& w : writes) {
        if (!IniDocument::isValidSectionName(w.section) ||
            (!w.clearsSection &&
             (!IniDocument::isValidKeyName(w.key) || !IniDocument::isValidValue(w.value)))) {
            return Error{EINVAL, "refusing to write [" + w.section + "] " + w.key +
                                     ": a name or value that would break the file's lines"};
        }
    }
    return update(path, [&](const IniDocument* current) -> std::optional<Edit> {
        Edit edit{current ? *current : IniDocument{}, {}, {}};
        bool changed = !current;
        bool cleared = false;
        for (const auto& w : writes) {
            if (w.clearsSection) {
                if (edit.document.clearSection(w.section)) {
                    cleared = true;
                    edit.changedKeys.emplace_back(w.section, "(all)");
                }
            } else if (edit.document.set(w.section, w.key, w.value)) {
                changed = true;
                const std::pair<std::string, std::string> key(w.section, w.key);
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

void ProfileStore::removeKilledSaves(const std::string& folder) {
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return;
    std::vector<std::string> files;
    for (const auto& entry : namesIn(folderFd.get()))
        if (auto file = fileOfTemporary(entry);
            !file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    std::lock_guard writer(writeMutex_);
    for (const auto& file : files) {
        const std::string path = folder + "/" + file;
        // A writer at work holds the lock: its temporary file is left to it.
        if (path != heldPath_ && lockFileOf(path, folderFd.get(), false))
            removeStaleTemporaries(path, folderFd.get());
    }
}

void ProfileStore::lockBesideFilesIn(const std::string& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    ownFolder_ = resolved ? resolved : folder;
    std::free(resolved);
}

Result<UniqueFd> ProfileStore::lockOf(const std::string& path, int folderFd) const {
    if (ownFolder_.empty())
        return lockFileOf(path, folderFd);
    const std::string resolved = resolvedPathOf(path);
    const bool own = resolved.starts_with(ownFolder_) &&
                     (ownFolder_ == "/" || resolved.size() == ownFolder_.size() ||
                      resolved[ownFolder_.size()] == '/');
    if (own || resolved.empty())
        return lockFileOf(path, folderFd);
    return privateLockFileOf(resolved);
}

Status ProfileStore::replace(const std::string& path, std::string_view text) {
    return update(path, [&](const IniDocument* current) -> std::optional<Edit> {
        if (current && current->serialize() == text)
            return std::nullopt;
        return Edit{IniDocument::parse(text), {}, "the whole file"};
    });
}

Status ProfileStore::update(const std::string& requestedPath, const Editor& editor) {
    const auto target = resolveWriteTarget(requestedPath);
    if (!target)
        return target.error();
    const std::string& path = *target;
    const std::string folder = folderOf(path);

    // Threads of this process queue here; other processes on the lock file.
    std::lock_guard writer(writeMutex_);
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return systemError("cannot open the folder of", path);
    // Under a Hold of this thread the file is locked already: a second flock on a new
    // descriptor would wait for ever.
    Result<UniqueFd> lockFile = UniqueFd();
    if (path != heldPath_)
        lockFile = lockOf(path, folderFd.get());
    if (!lockFile)
        return lockFile.error();

    removeStaleTemporaries(path, folderFd.get());
    // Under the lock the file on disk is the latest: edit that, not what we saw before. Only a
    // file that does not exist starts from nothing; one that cannot be read stays as it is.
    const auto current = load(path);
    if (!current)
        return Error{current.error().code,
                     "not saved: " + current.error().message + " (the file was left as it is)"};
    auto edit = editor(current->get());
    // A push saves what is on disk already more often than not: no rewrite, no flush.
    if (!edit && !options_.rewriteUnchanged)
        return Ok{};
    IniDocument document = edit ? std::move(edit->document) : **current;
    const std::string text = document.serialize();

    // Only a file that was there has a version to keep; a save that cannot keep it does not
    // replace it.
    if (history_ && edit && *current && history_->keeps(requestedPath)) {
        const std::string changes =
            edit->changedKeys.empty() ? edit->changes : SaveHistory::summarize(edit->changedKeys);
        if (Status kept = history_->keep(requestedPath, (*current)->serialize(), changes); !kept)
            return Error{kept.error().code, "not saved: " + kept.error().message};
    }

    Status status = replaceFile(path, text, folderFd.get());
    struct stat st {};
    if (status && ::stat(path.c_str(), &st) == 0) {
        std::lock_guard lock(cacheMutex_);
        cache_[path] =
            CachedFile{identityOf(st), std::make_shared<const IniDocument>(std::move(document))};
    }
    return status; // the lock goes with the lock file's descriptor
}

Result<ProfileStore::Hold> ProfileStore::hold(const std::string& requestedPath) {
    const auto target = resolveWriteTarget(requestedPath);
    if (!target)
        return target.error();
    std::unique_lock writer(writeMutex_);
    if (!heldPath_.empty())
        return Error{EDEADLK, "cannot lock " + *target + ": " + heldPath_ + " is held already"};
    UniqueFd folderFd(::open(folderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return systemError("cannot open the folder of", *target);
    auto lockFile = lockOf(*target, folderFd.get());
    if (!lockFile)
        return lockFile.error();
    heldPath_ = *target;
    heldLockFd_ = lockFile->release();
    return Hold(*this, std::move(writer));
}

ProfileStore::Hold::~Hold() {
    if (!writer_.owns_lock())
        return;                   // moved from
    ::close(store_->heldLockFd_); // ends the lock
    store_->heldLockFd_ = -1;
    store_->heldPath_.clear();
}

} // namespace zantor::profile
