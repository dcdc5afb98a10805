#include "platform/profile/save_history.h"

#include "platform/profile/write_target.h"
#include "platform/read_all.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zantor::profile {
namespace {

constexpr std::string_view kMagic = "zantor history 1";
constexpr std::string_view kEntryPrefix = "entry-";
constexpr std::string_view kTemporaryPrefix = ".entry.tmp-";
constexpr std::size_t kNamesShown = 6;
constexpr const char* kNoAction = "zantor";
// A history file holds one configuration or macro file, which is at most 16 MB, and its header.
constexpr std::size_t kMaxEntryBytes = 17 * 1024 * 1024;

Error systemError(const std::string& what, const std::string& path) {
    const int code = errno;
    return Error{code, what + " " + path + ": " + std::strerror(code)};
}

// A header value stays on its line whatever the command line held.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

template <class Number> bool parseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The number of a history file's name; 0 for any other name.
std::uint64_t numberOfName(std::string_view name) {
    std::uint64_t number = 0;
    if (!name.starts_with(kEntryPrefix) || !parseNumber(name.substr(kEntryPrefix.size()), number))
        return 0;
    return number;
}

// The numbers of the versions in the folder, lowest first; removes what a writer killed before
// its rename left behind (the caller holds the lock, so no other writer is under way).
std::vector<std::uint64_t> scanFolder(int folderFd, bool removeTemporaries) {
    std::vector<std::uint64_t> numbers;
    UniqueFd listFd(::dup(folderFd));
    DIR* folder = listFd.valid() ? ::fdopendir(listFd.release()) : nullptr;
    if (!folder)
        return numbers;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (const auto number = numberOfName(name))
            numbers.push_back(number);
        else if (removeTemporaries && name.starts_with(kTemporaryPrefix))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string entryName(std::uint64_t number) {
    return std::string(kEntryPrefix) + std::to_string(number);
}

} // namespace

SaveHistory::SaveHistory(std::string home, std::vector<std::string> files)
    : home_(std::move(home)), files_(std::move(files)) {}

SaveHistory::Action::~Action() {
    if (!history_)
        return;
    std::lock_guard lock(history_->mutex_);
    history_->action_.clear();
    history_->keptInAction_.clear();
}

SaveHistory::Action SaveHistory::begin(std::string action) {
    std::lock_guard lock(mutex_);
    if (!action_.empty())
        return Action(nullptr);
    action_ = action.empty() ? "zantor" : oneLine(action);
    keptInAction_.clear();
    return Action(this);
}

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

Status SaveHistory::keep(const std::string& path, std::string_view text, std::string_view changes) {
    std::string action = kNoAction;
    {
        std::lock_guard lock(mutex_);
        if (!action_.empty()) {
            if (!keptInAction_.insert(path).second)
                return Ok{}; // this action kept the version before its first save
            action = action_;
        }
    }
    const auto failed = [&](Error error) {
        std::lock_guard lock(mutex_);
        keptInAction_.erase(path);
        return Error{error.code, "cannot keep the version it replaces: " + error.message};
    };

    const std::string dir = folder();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return failed(systemError("cannot create", dir));
    UniqueFd folderFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd.valid())
        return failed(systemError("cannot open", dir));
    UniqueFd lockFd(
        ::openat(folderFd.get(), ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lockFd.valid())
        return failed(systemError("cannot open the lock file of", dir));
    while (::flock(lockFd.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return failed(systemError("cannot lock", dir));

    std::vector<std::uint64_t> numbers = scanFolder(folderFd.get(), true);
    const std::uint64_t number = numbers.empty() ? 1 : numbers.back() + 1;
    // Saves outside any action are the mouse's own DPI buttons and the like: a run of them that
    // changes the same keys keeps the version before the run, not twenty steps of it.
    if (action == kNoAction && !numbers.empty()) {
        const auto newest = readEntry(dir + "/" + entryName(numbers.back()));
        if (newest && newest->action == action && newest->file == relativeName(path) &&
            newest->changes == oneLine(changes))
            return Ok{};
    }
    std::string entry = std::string(kMagic) + "\nnumber=" + std::to_string(number) +
                        "\ntime=" + std::to_string(std::time(nullptr)) +
                        "\nfile=" + oneLine(relativeName(path)) + "\naction=" + action +
                        "\nchanges=" + oneLine(changes) + "\nbytes=" + std::to_string(text.size()) +
                        "\n\n";
    entry.append(text);

    // No flush: a kill leaves the renamed file whole, and a version that a power cut cut short
    // fails its length check and is left out, so keeping a version costs no wait on the disk.
    std::string temp = dir + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return failed(systemError("cannot create a file in", dir));
    Status written = writeAll(fd.get(), entry, temp);
    const std::string final = dir + "/" + entryName(number);
    if (written && ::rename(temp.c_str(), final.c_str()) != 0)
        written = systemError("cannot create", final);
    if (!written) {
        ::unlink(temp.c_str());
        return failed(written.error());
    }
    numbers.push_back(number);
    // Oldest first, one whole file at a time.
    for (std::size_t i = 0; i + kKept < numbers.size(); ++i)
        ::unlinkat(folderFd.get(), entryName(numbers[i]).c_str(), 0);
    return Ok{};
}

Result<SaveHistory::Entry> parseHistoryEntry(std::string_view text) {
    const auto bad = [](std::string why) {
        return Error{EINVAL, std::move(why)};
    };
    const auto headerEnd = text.find("\n\n");
    if (!text.starts_with(std::string(kMagic) + "\n") || headerEnd == std::string_view::npos)
        return bad("not a kept version");
    std::map<std::string_view, std::string_view> fields;
    std::string_view header = text.substr(kMagic.size() + 1, headerEnd - kMagic.size());
    while (!header.empty()) {
        const auto end = header.find('\n');
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            fields.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    SaveHistory::Entry entry;
    std::size_t bytes = 0;
    if (!parseNumber(fields["number"], entry.number) || entry.number == 0 ||
        !parseNumber(fields["time"], entry.time) || !parseNumber(fields["bytes"], bytes) ||
        fields["file"].empty())
        return bad("a kept version with a damaged header");
    entry.text = text.substr(headerEnd + 2);
    if (entry.text.size() != bytes)
        return bad("a kept version that is not whole");
    entry.file = fields["file"];
    entry.action = fields["action"];
    entry.changes = fields["changes"];
    return entry;
}

Result<SaveHistory::Entry> readEntry(const std::string& path) {
    auto fd = openRegularFile(path);
    if (!fd)
        return fd.error();
    auto text = readAll(fd->get(), kMaxEntryBytes);
    if (!text)
        return text.error();
    return parseHistoryEntry(*text);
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
    const auto numbers = scanFolder(folderFd.get(), false);
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        // One pruned since the scan, or not whole, is left out.
        auto entry = readEntry(dir + "/" + entryName(*it));
        if (entry && entry->number == *it)
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::string SaveHistory::summarize(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text, section;
    std::size_t shown = 0;
    for (const auto& [keySection, key] : keys) {
        if (shown == kNamesShown)
            break;
        if (keySection != section || text.empty()) {
            text += (text.empty() ? "" : "; ") + keySection + ": ";
            section = keySection;
        } else {
            text += ", ";
        }
        text += key;
        ++shown;
    }
    if (keys.size() > shown)
        text += " (+" + std::to_string(keys.size() - shown) + " more)";
    return text;
}

} // namespace zantor::profile
