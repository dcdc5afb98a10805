#include "platform/profile/history_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace zantor::profile {
namespace {

constexpr std::string_view kMagic = "zantor history 2\n";
constexpr std::string_view kMagic1 = "zantor history 1\n"; // one file, as 0.2 wrote them
static_assert(kMagic.size() == kMagic1.size());
constexpr std::string_view kHeaderEnd = "\n\n";
// A kept file is at most 16 MB (the store reads no larger one); a header claiming more is not ours.
constexpr std::uint64_t kMaxTextBytes = 16 * 1024 * 1024;
constexpr std::size_t kFirstRead = 512; // most headers are about 200 bytes
constexpr std::uint64_t kNoBytes = ~std::uint64_t(0);

template <class Number> bool parseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

Error damaged(std::string why) {
    return Error{EINVAL, std::move(why)};
}

Error readError(int code) {
    return Error{code, std::string("cannot read it: ") + std::strerror(code)};
}

// The header of the file open as fd: read in growing blocks until its empty line, never further
// than kMaxHeaderBytes, so the text after it is not read.
Result<std::string> readHeaderBytes(int fd) {
    std::string data;
    std::size_t searched = 0;
    while (data.size() < kMaxHeaderBytes) {
        const std::size_t want =
            std::min(std::max(kFirstRead, data.size()), kMaxHeaderBytes - data.size());
        const std::size_t had = data.size();
        data.resize(had + want);
        const ssize_t n = ::pread(fd, data.data() + had, want, static_cast<off_t>(had));
        if (n < 0 && errno == EINTR) {
            data.resize(had);
            continue;
        }
        if (n < 0)
            return readError(errno);
        data.resize(had + static_cast<std::size_t>(n));
        if (data.find(kHeaderEnd, searched) != std::string::npos || n == 0)
            break;
        searched = data.size() - 1; // the empty line may start at the block's last byte
    }
    return data;
}

// The header and whether the file's size fits it; `damage` set when it does not.
Result<ParsedHeader> readCheckedHeader(int fd, std::uint64_t number) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return readError(errno);
    if (!S_ISREG(st.st_mode))
        return damaged("not a regular file");
    auto data = readHeaderBytes(fd);
    if (!data)
        return data.error();
    auto parsed = parseHistoryHeader(*data);
    if (!parsed)
        return ParsedHeader{HistoryEntry{.number = number, .damage = parsed.error().message}, 0};
    HistoryEntry& entry = parsed->entry;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t textBytes = size - std::min<std::uint64_t>(size, parsed->headerBytes);
    if (entry.number != number)
        entry.damage = "it says it is version " + std::to_string(entry.number);
    else if (textBytes < entry.bytes())
        entry.damage = "cut short: " + std::to_string(textBytes) + " of its " +
                       std::to_string(entry.bytes()) + " bytes";
    else if (textBytes > entry.bytes())
        entry.damage = "longer than its header says";
    entry.number = number;
    return parsed;
}

} // namespace

std::uint64_t HistoryEntry::bytes() const {
    std::uint64_t total = 0;
    for (const KeptFile& f : files)
        total += f.bytes;
    return total;
}

std::string HistoryEntry::fileNames() const {
    std::string names;
    for (const KeptFile& f : files)
        names += (names.empty() ? "" : ", ") + f.file;
    return names;
}

std::string headerValue(std::string_view text) {
    std::size_t end = std::min(text.size(), kMaxHeaderValue);
    // Never a character cut in two: back to the start of the one the limit falls in.
    if (end < text.size())
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    std::string line(text.substr(0, end));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

std::string formatHistoryEntry(const HistoryEntry& entry) {
    std::string data = std::string(kMagic) + "number=" + std::to_string(entry.number) +
                       "\ntime=" + std::to_string(entry.time) +
                       "\naction=" + headerValue(entry.action);
    // Readers that know no undo skip the line, as they skip any key they do not know.
    if (entry.undoes != 0)
        data += "\nundoes=" + std::to_string(entry.undoes);
    for (const KeptFile& f : entry.files)
        data += "\nfile=" + headerValue(f.file) + "\nchanges=" + headerValue(f.changes) +
                "\nbytes=" + std::to_string(f.text.size());
    data += kHeaderEnd;
    for (const KeptFile& f : entry.files)
        data += f.text;
    return data;
}

namespace {

// The "key=value" lines of a header, in order.
std::vector<std::pair<std::string_view, std::string_view>> headerFields(std::string_view header) {
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    while (!header.empty()) {
        const auto lineEnd = header.find('\n');
        const std::string_view line = header.substr(0, lineEnd);
        header.remove_prefix(lineEnd == std::string_view::npos ? header.size() : lineEnd + 1);
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            fields.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return fields;
}

// Version 1: one file, its fields in any order, the first of a repeated one counting.
bool readVersion1(const std::vector<std::pair<std::string_view, std::string_view>>& fields,
                  HistoryEntry& entry) {
    const auto field = [&](std::string_view key) {
        for (const auto& [k, v] : fields)
            if (k == key)
                return v;
        return std::string_view();
    };
    KeptFile file{std::string(field("file")), std::string(field("changes")), 0, {}};
    if (!parseNumber(field("number"), entry.number) || !parseNumber(field("time"), entry.time) ||
        !parseNumber(field("bytes"), file.bytes))
        return false;
    entry.action = field("action");
    entry.files.push_back(std::move(file));
    return true;
}

// Version 2: number, time, action and undoes, then file, changes and bytes for each file in turn.
bool readVersion2(const std::vector<std::pair<std::string_view, std::string_view>>& fields,
                  HistoryEntry& entry) {
    bool number = false, time = false;
    for (const auto& [key, value] : fields) {
        if (key == "file") {
            if (entry.files.size() == kMaxKeptFiles)
                return false;
            entry.files.push_back(KeptFile{std::string(value), {}, kNoBytes, {}});
        } else if (entry.files.empty()) {
            if (key == "number")
                number = parseNumber(value, entry.number);
            else if (key == "time")
                time = parseNumber(value, entry.time);
            else if (key == "action")
                entry.action = value;
            else if (key == "undoes" && !parseNumber(value, entry.undoes))
                return false;
        } else if (key == "changes") {
            entry.files.back().changes = value;
        } else if (key == "bytes" && !parseNumber(value, entry.files.back().bytes)) {
            return false;
        }
    }
    return number && time &&
           std::none_of(entry.files.begin(), entry.files.end(),
                        [](const KeptFile& f) { return f.bytes == kNoBytes; });
}

} // namespace

Result<ParsedHeader> parseHistoryHeader(std::string_view data) {
    const bool version1 = data.starts_with(kMagic1);
    if (!version1 && !data.starts_with(kMagic))
        return damaged("not a kept version");
    // The empty line ends the header; the magic line's newline may be the first of its two.
    const auto end = data.substr(0, kMaxHeaderBytes).find(kHeaderEnd, kMagic.size() - 1);
    if (end == std::string_view::npos)
        return damaged("its header is cut short or damaged");
    const auto fields = headerFields(
        end < kMagic.size() ? std::string_view() : data.substr(kMagic.size(), end - kMagic.size()));
    HistoryEntry entry;
    const bool read = version1 ? readVersion1(fields, entry) : readVersion2(fields, entry);
    if (!read || entry.number == 0 || entry.files.empty() ||
        std::any_of(entry.files.begin(), entry.files.end(),
                    [](const KeptFile& f) { return f.file.empty() || f.bytes > kMaxTextBytes; }))
        return damaged("its header is damaged");
    return ParsedHeader{std::move(entry), end + kHeaderEnd.size()};
}

namespace {

// Hands the texts that follow the header to the files, in order.
void shareTexts(std::string_view texts, HistoryEntry& entry) {
    for (KeptFile& f : entry.files) {
        f.text = texts.substr(0, f.bytes);
        texts.remove_prefix(f.bytes);
    }
}

} // namespace

Result<HistoryEntry> parseHistoryEntry(std::string_view data) {
    auto parsed = parseHistoryHeader(data);
    if (!parsed)
        return parsed.error();
    const std::string_view texts = data.substr(parsed->headerBytes);
    if (texts.size() != parsed->entry.bytes())
        return damaged("not whole");
    shareTexts(texts, parsed->entry);
    return std::move(parsed->entry);
}

Result<HistoryEntry> readHistoryHeader(int fd, std::uint64_t number) {
    auto parsed = readCheckedHeader(fd, number);
    if (!parsed)
        return parsed.error();
    return std::move(parsed->entry);
}

Result<HistoryEntry> readHistoryEntry(int fd, std::uint64_t number) {
    auto parsed = readCheckedHeader(fd, number);
    if (!parsed)
        return parsed.error();
    HistoryEntry& entry = parsed->entry;
    if (!entry.damage.empty())
        return damaged(entry.damage);
    std::string texts(entry.bytes(), '\0');
    std::size_t done = 0;
    while (done < texts.size()) {
        const ssize_t n = ::pread(fd, texts.data() + done, texts.size() - done,
                                  static_cast<off_t>(parsed->headerBytes + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return readError(errno);
        if (n == 0)
            return damaged("cut short while it was read");
        done += static_cast<std::size_t>(n);
    }
    shareTexts(texts, entry);
    return std::move(entry);
}

} // namespace zantor::profile
