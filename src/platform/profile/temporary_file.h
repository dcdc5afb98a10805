#pragma once

#include "platform/result.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::profile {

// Every file the store writes (an INI file, a kept version, a commit's intent record) is written
// one way: its new text whole into a hidden file beside it (".config.ini.tmp-a1B2c3"), with its
// mode set and flushed, then renamed over it, and the folder flushed once the renames are made.
// A process killed before the rename leaves the old file and the hidden one, which the next
// writer holding the file's lock removes; killed after it, the new file whole. A commit of
// several files makes their renames together (commitFiles); these are its steps.

// A rename of a commit: the temporary file written beside its target, and the target.
struct Rename {
    std::string from, to;
    bool operator==(const Rename&) const = default;
};

// Whether a temporary file is flushed to the disk before it is renamed into place.
enum class Flush { Data, None };

struct Beside {
    std::optional<mode_t> mode; // nullopt: as modeForReplacing(target) says
    Flush flush = Flush::Data;
    // What the hidden file is named after: the target's name when empty. Files written under
    // many names (the history's versions) share one, so that a leftover is known as theirs
    // whatever name it was for.
    std::string_view stem;
};

// Writes `text` beside `target` and returns the rename that puts it in place. Errors name
// `target`: a temporary name means nothing to the user. Nothing is left behind when it fails.
Result<Rename> writeBeside(const std::string& target, std::string_view text,
                           const Beside& how = {});

// Makes the rename; the error says "cannot replace <target>: <reason>". The temporary file is
// the caller's to remove or keep when it fails.
Status renameOver(const Rename& rename);

// Flushes the renames made in `folder` to the disk.
Status flushFolder(const std::string& folder);
// The same for each of `folders`, after renames that are made already: all that can fail is
// their reaching the disk before a power cut, which nothing but a later flush could mend, so a
// failure is only logged.
void flushFolders(const std::vector<std::string>& folders);
// The folders `renames` are made in, each once.
std::vector<std::string> foldersOf(const std::vector<Rename>& renames);

// The mode a file replacing `path` gets: the old file's, or 0600 (less the umask) for a new one,
// since the user's settings and recorded keystrokes are nobody else's to read.
mode_t modeForReplacing(const std::string& path);

// The names in a folder.
std::vector<std::string> namesIn(int folderFd);
// The stem whose temporary file `name` is (".config.ini.tmp-a1B2c3": "config.ini"); empty when
// it is not one of ours.
std::string stemOfTemporary(std::string_view name);
// The stems of the temporary files in the folder open as folderFd, each once.
std::vector<std::string> temporaryStemsIn(int folderFd);
// Removes the temporary files of `stem` from the folder open as folderFd: what writers killed
// before their rename left. The caller holds the lock every writer of them takes, so none is
// under way.
void removeTemporaries(int folderFd, std::string_view stem);

} // namespace zantor::profile
