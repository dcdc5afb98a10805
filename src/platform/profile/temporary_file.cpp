/*
 * Carries out the store's crash-safe writes. writeBeside puts the new text in a hidden file beside
 * the target, sets its mode and flushes it, and returns a Rename; renameOver later makes that
 * rename. flushFolders then flushes each folder that foldersOf gathered from a commit's renames.
 * stemOfTemporary parses the same hidden-name shape back, so temporaryStemsIn and
 * removeTemporaries can find what a killed writer left in a folder listed through namesIn. Errors
 * carry errno's code and name the target.
 */
#include "platform/profile/temporary_file.h"

#include "platform/log.h"
#include "platform/path.h"
#include "platform/profile/write_target.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";
// mkostemp replaces exactly six trailing X's in place; stemOfTemporary counts on this fixed
// length.
constexpr std::string_view kTemporarySuffix = "XXXXXX"; // mkostemp's

// errno's error as "<what> <path>: <reason>", errno taken before anything can change it.
Error systemError(const char* what, const std::string& path) {
    const int code = errno;
    return Error{code, std::string(what) + " " + path + ": " + std::strerror(code)};
}

} // namespace

Result<Rename> writeBeside(const std::string& target, std::string_view text, const Beside& how) {
    const std::string name = nameOf(target);
    const std::string stem = how.stem.empty() ? name : std::string(how.stem);
    // The part of target before its name is kept as the folder, so the hidden file lands beside
    // it: "/a/config.ini" with no stem gives "/a/.config.ini.tmp-XXXXXX".
    std::string pattern = target.substr(0, target.size() - name.size()) + "." + stem +
                          std::string(kTemporaryInfix) + std::string(kTemporarySuffix);
    // mkostemp writes the random characters into pattern itself, so pattern, now the real name, is
    // what the unlink below and the Rename's from use.
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid())
        return systemError("cannot create a temporary file for", target);
    Status status = writeAll(fd.get(), text, target);
    // mkostemp creates the file 0600; fchmod on the open fd gives it the mode the target will
    // have, before the rename exposes it.
    const mode_t mode = how.mode ? *how.mode : modeForReplacing(target);
    if (status && ::fchmod(fd.get(), mode) != 0)
        status = systemError("cannot set the permissions of", target);
    // fdatasync gets the contents onto the disk before the rename can point the target's name at
    // them; Flush::None skips it.
    if (status && how.flush == Flush::Data && ::fdatasync(fd.get()) != 0)
        status = systemError("cannot write", target);
    // Each step runs only while status holds, so the first failure is the one reported; the hidden
    // file is unlinked by name, and fd closes on return.
    if (!status) {
        ::unlink(pattern.c_str());
        return status.error();
    }
    return Rename{std::move(pattern), target};
}

Status renameOver(const Rename& rename) {
    // rename(2) replaces the target in one step, so readers see the old file or the new one whole;
    // writeBeside put from in the same folder.
    if (::rename(rename.from.c_str(), rename.to.c_str()) != 0)
        return systemError("cannot replace", rename.to);
    return Ok{};
}

Status flushFolder(const std::string& folder) {
    // The renames reach the disk only when the folder itself is fsynced, which needs it opened as
    // a directory.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0)
        return systemError("cannot flush the folder", folder);
    return Ok{};
}

void flushFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (Status flushed = flushFolder(folder); !flushed)
            logDebug("%s", flushed.error().message.c_str());
}

// Kept in first-seen order; a linear search suffices, and a folder holding several renames is
// flushed once.
std::vector<std::string> foldersOf(const std::vector<Rename>& renames) {
    std::vector<std::string> folders;
    for (const Rename& r : renames)
        if (std::string folder = folderOf(r.to);
            std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    return folders;
}

mode_t modeForReplacing(const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and put straight back; umask 022 or
    // 077 both give 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0600 & ~mask;
}

std::vector<std::string> namesIn(int folderFd) {
    std::vector<std::string> names;
    UniqueFd listFd(::dup(folderFd));
    // fdopendir takes ownership of the dup and closedir closes it, so the caller's folderFd stays
    // open.
    DIR* folder = listFd.valid() ? ::fdopendir(listFd.release()) : nullptr;
    if (!folder)
        return names;
    ::rewinddir(folder); // the dup shares the offset an earlier listing left at the end
    while (const dirent* entry = ::readdir(folder))
        names.emplace_back(entry->d_name);
    ::closedir(folder);
    return names;
}

std::string stemOfTemporary(std::string_view name) {
    if (!name.starts_with('.') ||
        name.size() < 2 + kTemporaryInfix.size() + kTemporarySuffix.size())
        return {};
    // ".config.ini.tmp-a1B2c3" has size 22, so infix is 22 - 6 - 5 = 11 and the stem is the 10
    // characters "config.ini"; the size check ensures a stem of at least one character.
    const std::size_t infix = name.size() - kTemporarySuffix.size() - kTemporaryInfix.size();
    if (name.substr(infix, kTemporaryInfix.size()) != kTemporaryInfix)
        return {};
    return std::string(name.substr(1, infix - 1));
}

std::vector<std::string> temporaryStemsIn(int folderFd) {
    std::vector<std::string> stems;
    for (const auto& name : namesIn(folderFd))
        if (auto stem = stemOfTemporary(name);
            !stem.empty() && std::find(stems.begin(), stems.end(), stem) == stems.end())
            stems.push_back(std::move(stem));
    return stems;
}

void removeTemporaries(int folderFd, std::string_view stem) {
    for (const auto& name : namesIn(folderFd))
        if (stemOfTemporary(name) == stem)
            ::unlinkat(folderFd, name.c_str(), 0);
}

} // namespace zantor::profile
