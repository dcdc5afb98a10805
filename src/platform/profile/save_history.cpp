/*
 * Keeps the versions that commits replace as numbered files in one folder, with no state held
 * between calls but the home and the kept paths: every call scans the folder afresh, so the
 * highest number found decides the next one. prepare() writes the next version beside its final
 * name and hands back the rename; the caller makes that rename and then calls prune(), which
 * deletes the oldest versions beyond kKept. list() reads headers only, newest first, and read()
 * reads one version whole. undoable() turns list()'s output into the undo stack.
 */
#include "platform/profile/save_history.h"

#include "platform/profile/temporary_file.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

constexpr std::string_view kEntryPrefix = "entry-";
// Every version is written beside its final name under this one stem: a leftover is known as
// the history's whatever number it was for.
constexpr std::string_view kTemporaryStem = "entry";
constexpr std::size_t kNamesShown = 6;
constexpr const char* kNoAction = "zantor";

Error systemError(const std::string& what, const std::string& path) {
    // errno is taken once, before any string is built, so the code and the message report the same
    // failure.
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

std::string entryName(std::uint64_t number) {
    return std::string(kEntryPrefix) + std::to_string(number);
}

// The number of a history file's name; 0 for any other name. Only a name as we write it counts
// ("entry-7", never "entry-07", "entry-0" or "entry-7.bak"): a stray file is not a version.
std::uint64_t numberOfName(std::string_view name) {
    std::uint64_t number = 0;
    // Cut at no more than the prefix's length, so a name shorter than the prefix gives empty
    // digits rather than an out-of-range throw from substr.
    const std::string_view digits = name.substr(std::min(name.size(), kEntryPrefix.size()));
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Each check turns a stray name into 0: "entry-07" parses as 7 but entryName(7) is "entry-7",
    // "entry-7.bak" stops parsing before ".bak", and a number past 64 bits fails from_chars.
    // "entry-0" passes every check but returns 0 all the same, so it is skipped too.
    if (!name.starts_with(kEntryPrefix) || error != std::errc() ||
        end != digits.data() + digits.size() || name != entryName(number))
        return 0;
    return number;
}

// The history file of a version, opened for reading without following a link or blocking on
// a FIFO put in its place.
UniqueFd openEntry(int folderFd, std::uint64_t number) {
    return UniqueFd(::openat(folderFd, entryName(number).c_str(),
                             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
}

// The numbers of the versions in the folder, lowest first.
std::vector<std::uint64_t> scanFolder(int folderFd) {
    std::vector<std::uint64_t> numbers;
    for (const auto& name : namesIn(folderFd))
        if (const auto number = numberOfName(name))
            numbers.push_back(number);
    // Sorted ascending, so back() is the highest number: prepare() counts on from it and prune()
    // keeps the top of it.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

SaveHistory::SaveHistory(std::string home, std::vector<std::string> files)
    : home_(std::move(home)), files_(std::move(files)) {}

std::string SaveHistory::relativeName(const std::string& path) const {
    const std::string prefix = home_ + "/";
    return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

std::string SaveHistory::keptFile(std::string_view relative) const {
    for (const auto& file : files_)
        if (relativeName(file) == relative)
            return file;
    return {};
}

bool SaveHistory::keeps(const std::string& path) const {
    return std::find(files_.begin(), files_.end(), path) != files_.end();
}

Result<std::optional<Rename>> SaveHistory::prepare(const Keeping& keeping,
                                                   const std::vector<Replaced>& files) {
    const std::string_view action = keeping.action;
    const auto failed = [&](Error error) {
        return Error{error.code, "cannot keep the version it replaces: " + error.message};
    };
    const std::string dir = folder();
    // The folder is created private to the user; an existing folder is used as it is.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return failed(systemError("cannot create", dir));
    UniqueFd folderFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd.valid())
        return failed(systemError("cannot open", dir));

    const std::vector<std::uint64_t> numbers = scanFolder(folderFd.get());
    // The next number would wrap to 0, which numberOfName never counts as a version, so the save
    // fails rather than take a number that cannot be listed.
    if (!numbers.empty() && numbers.back() == std::numeric_limits<std::uint64_t>::max())
        return failed(Error{EOVERFLOW, dir + "/" + entryName(numbers.back()) +
                                           " has the highest number a version can have; move "
                                           "it away to keep versions again"});
    // Numbers go on from the highest present, so gaps left by pruning are never refilled: with
    // versions 5 to 24 kept, the next is 25.
    HistoryEntry kept{.number = numbers.empty() ? 1 : numbers.back() + 1,
                      .time = std::time(nullptr),
                      .action = std::string(action.empty() ? kNoAction : action),
                      .undoes = keeping.undoes};
    for (const Replaced& f : files)
        kept.files.push_back(KeptFile{relativeName(f.path), f.changes, f.text.size(), f.text});
    // A run is kept once: when the newest version reads whole, has the same action and names the
    // same files with the same changes in the same order, nothing new is written. The new values
    // pass through headerValue before they are compared with what the header gave back, and the
    // four-iterator std::equal also needs the same count of files. A newest version that cannot be
    // opened or read never matches, so a new one is kept.
    if (keeping.runs == Runs::FirstKept && !numbers.empty()) {
        const UniqueFd newestFd = openEntry(folderFd.get(), numbers.back());
        const auto newest = newestFd.valid() ? readHistoryHeader(newestFd.get(), numbers.back())
                                             : Result<HistoryEntry>(Error{errno, {}});
        if (newest && newest->damage.empty() && newest->action == headerValue(kept.action) &&
            std::equal(newest->files.begin(), newest->files.end(), kept.files.begin(),
                       kept.files.end(), [](const KeptFile& a, const KeptFile& b) {
                           return a.file == headerValue(b.file) &&
                                  a.changes == headerValue(b.changes);
                       }))
            return std::optional<Rename>();
    }
    // No flush: a kill leaves the renamed file whole, and a version that a power cut cut short
    // fails its length check and is left out, so keeping a version costs no wait on the disk.
    const std::string final = dir + "/" + entryName(kept.number);
    // The rename is returned, not made, so the caller decides when the version takes its final
    // name.
    auto rename = writeBeside(final, formatHistoryEntry(kept),
                              {.mode = 0600, .flush = Flush::None, .stem = kTemporaryStem});
    if (!rename)
        return failed(rename.error());
    return std::optional<Rename>(std::move(*rename));
}

void SaveHistory::prune() const {
    UniqueFd folderFd(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd.valid())
        return;
    const std::vector<std::uint64_t> numbers = scanFolder(folderFd.get());
    // Oldest first, one whole file at a time.
    for (std::size_t i = 0; i + kKept < numbers.size(); ++i)
        ::unlinkat(folderFd.get(), entryName(numbers[i]).c_str(), 0);
}

Result<std::vector<SaveHistory::Entry>> SaveHistory::list() const {
    std::vector<Entry> entries;
    const std::string dir = folder();
    UniqueFd folderFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid()) {
        if (errno == ENOENT)
            return entries; // nothing saved yet
        return systemError("cannot read", dir);
    }
    const auto numbers = scanFolder(folderFd.get());
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        const UniqueFd fd = openEntry(folderFd.get(), *it);
        if (!fd.valid() && errno == ENOENT)
            continue; // pruned since the scan
        // A version whose header cannot be read is still listed, by its number with the reason as
        // its damage, so list() fails only when the folder itself cannot be opened for a reason
        // other than its absence.
        auto entry = fd.valid() ? readHistoryHeader(fd.get(), *it)
                                : Result<Entry>(Error{errno, std::string("cannot read it: ") +
                                                                 std::strerror(errno)});
        if (!entry)
            entry = Entry{.number = *it, .damage = entry.error().message};
        entries.push_back(std::move(*entry));
    }
    return entries;
}

Result<SaveHistory::Entry> SaveHistory::read(std::uint64_t number) const {
    const std::string path = folder() + "/" + entryName(number);
    UniqueFd folderFd(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // When the folder cannot be opened, errno is still that open's, so a missing folder also reads
    // as no such version.
    UniqueFd fd = folderFd.valid() ? openEntry(folderFd.get(), number) : UniqueFd();
    if (!fd.valid())
        return errno == ENOENT ? Error{ENOENT, "no version " + std::to_string(number) + " is kept"}
                               : systemError("cannot read", path);
    auto entry = readHistoryEntry(fd.get(), number);
    if (!entry)
        return Error{entry.error().code,
                     "version " + std::to_string(number) +
                         " is damaged and cannot be brought back: " + entry.error().message};
    return entry;
}

std::vector<std::uint64_t> SaveHistory::undoable(const std::vector<Entry>& entries) {
    std::vector<std::uint64_t> stack; // oldest first
    // The entries come newest first, so the walk goes from the oldest. With versions 1, 2 and 3
    // kept, 4 undoing 3 and 5 undoing 2, the stack goes [1,2,3], [1,2], [1]. If 5 were a new
    // action instead, the stack would end as [1,2,5] and the result would be [5,2,1].
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->undoes == 0) {
            stack.push_back(e->number);
            continue;
        }
        // What the undo brought back, and what came after it, is done with; the undo's own
        // version is a redo, not a step back.
        while (!stack.empty() && stack.back() >= e->undoes)
            stack.pop_back();
    }
    return {stack.rbegin(), stack.rend()};
}

void SaveHistory::removeLeftovers() const {
    UniqueFd folderFd(::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Removal goes by the one stem every version is written under; a missing folder leaves nothing
    // to remove.
    if (folderFd.valid())
        removeTemporaries(folderFd.get(), kTemporaryStem);
}

std::string SaveHistory::summarize(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text, section;
    std::size_t shown = 0;
    for (const auto& [keySection, key] : keys) {
        if (shown == kNamesShown)
            break;
        // A new section, or the first key, opens "Section: "; keys of the same section in a row
        // follow with commas. Keys (A,x), (A,y), (B,z) give "A: x, y; B: z". The text.empty() test
        // makes the first key open its section even when that section's name is empty.
        if (keySection != section || text.empty()) {
            text += (text.empty() ? "" : "; ") + keySection + ": ";
            section = keySection;
        } else {
            text += ", ";
        }
        text += key;
        ++shown;
    }
    // With eight keys, six are shown and " (+2 more)" ends the text; no keys give an empty text.
    if (keys.size() > shown)
        text += " (+" + std::to_string(keys.size() - shown) + " more)";
    return text;
}

} // namespace zantor::profile
