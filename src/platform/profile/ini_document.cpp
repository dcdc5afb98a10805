/*
 * Parses INI text into a leading preamble section followed by one section per header line, each
 * keeping its lines with their original text and their own line end, and writes them back in the
 * same order, so lines no edit touched come out unchanged. Look-ups and edits go through
 * findSection, which skips the preamble and compares names with namesEqual. The byte order mark
 * and the first line end are noted at parse time: serialize restores the mark, and lines that set
 * adds take that line end.
 */
#include "platform/profile/ini_document.h"

#include "platform/text.h"

#include <algorithm>
#include <utility>

namespace zantor::profile {
namespace {

// parse strips it off the front and remembers it, so serialize can put it back.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only spaces and tabs count as blanks; a '\r' is not trimmed, which is why parse takes it off the
// line end first.
std::string_view trim(std::string_view s) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t';
    };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Either character would split a written name or value into two lines when the file is next
// parsed.
bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// A ']' would end the header early: "[a]b]" parses back as section "a". Blanks at the ends would
// be trimmed away on reading.
bool IniDocument::isValidSectionName(std::string_view name) {
    return !name.empty() && trim(name) == name && !hasLineBreak(name) &&
           name.find(']') == std::string_view::npos;
}

// An '=' would move the split point, a leading '[' would make the line a header, and a leading ';'
// would make it a comment.
bool IniDocument::isValidKeyName(std::string_view name) {
    return !name.empty() && trim(name) == name && !hasLineBreak(name) &&
           name.find('=') == std::string_view::npos && name.front() != '[' && name.front() != ';';
}

// Unlike names, a value may be empty; blanks at its ends would be lost to trim when read back.
bool IniDocument::isValidValue(std::string_view value) {
    return trim(value) == value && !hasLineBreak(value);
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    if (text.starts_with(kByteOrderMark)) {
        doc.byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    // Only the first line decides: "a\r\nb\n" gives "\r\n" for added lines, and text without any
    // '\n' keeps "\n".
    const auto firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
        doc.lineEnd_ = "\r\n";

    // The preamble always exists and comes first, holding the lines before any header; serialize
    // writes no header for it.
    doc.sections_.push_back(Section{.isPreamble = true});
    while (!text.empty()) {
        const auto breakAt = text.find('\n');
        std::string_view raw = text.substr(0, breakAt);
        std::string end = breakAt == std::string_view::npos ? "" : "\n";
        text.remove_prefix(breakAt == std::string_view::npos ? text.size() : breakAt + 1);
        // A '\r' joins the line end only when a '\n' follows it; on a last line without a break it
        // stays in the text.
        if (!end.empty() && raw.ends_with('\r')) {
            raw.remove_suffix(1);
            end = "\r\n";
        }

        const std::string_view content = trim(raw);
        // The name is the trimmed text between '[' and the first ']', or everything after '[' when
        // there is none: "[ Main ] ;c" gives "Main", while header keeps the whole line.
        if (content.starts_with('[')) {
            auto close = content.find(']');
            doc.sections_.push_back(Section{
                .name = std::string(trim(content.substr(
                    1, close == std::string_view::npos ? std::string_view::npos : close - 1))),
                .header = std::string(raw),
                .headerEnd = std::move(end),
            });
            continue;
        }
        Line line{.text = std::string(raw), .end = std::move(end)};
        const auto equals = content.find('=');
        // The line splits at its first '=', so "a=b=c" gives key "a" and value "b=c"; lines
        // without '=' are kept as plain lines.
        if (!content.empty() && content.front() != ';' && equals != std::string_view::npos) {
            line.isEntry = true;
            line.key = std::string(trim(content.substr(0, equals)));
            line.value = std::string(trim(content.substr(equals + 1)));
        }
        doc.sections_.back().lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string out;
    if (byteOrderMark_)
        out += kByteOrderMark;
    // Only the file's last line may lack a line end; one that got lines after it gains one.
    bool unended = false;
    // For a file ending "a=1" without a break, a line added after it gets lineEnd_ written before
    // it, so the two stay separate.
    const auto append = [&](const std::string& text, const std::string& end) {
        if (unended)
            out += lineEnd_;
        out.append(text).append(end);
        unended = end.empty();
    };
    for (const Section& section : sections_) {
        if (!section.isPreamble)
            append(section.header, section.headerEnd);
        for (const Line& line : section.lines)
            append(line.text, line.end);
    }
    return out;
}

// The first matching section wins; find and set never see later sections of the same name.
const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
    for (const Section& section : sections_)
        if (!section.isPreamble && namesEqual(section.name, name))
            return &section;
    return nullptr;
}

IniDocument::Section* IniDocument::findSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

bool IniDocument::hasSection(std::string_view section) const {
    return findSection(section) != nullptr;
}

std::optional<std::string_view> IniDocument::find(std::string_view section,
                                                  std::string_view key) const {
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    // The view points into the document's own line, so it lasts only while that line is left
    // unchanged.
    for (const Line& line : s->lines)
        if (line.isEntry && namesEqual(line.key, key))
            return std::string_view(line.value);
    return std::nullopt;
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = findSection(section);
    // The new section's header has no line end; serialize gives it lineEnd_ once its first entry
    // follows, as in "[name]\nkey=value\n".
    if (!s) {
        s = &sections_.emplace_back(
            Section{.name = std::string(section), .header = "[" + std::string(section) + "]"});
    }
    auto lastEntry = s->lines.end();
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->isEntry)
            continue;
        if (namesEqual(it->key, key)) {
            // The line is rebuilt from the stored key, so "a = 1" set to "1" becomes "a=1" and
            // counts as a change; only identical text returns false. Only the first matching key
            // is updated.
            std::string text = it->key + "=" + std::string(value);
            if (text == it->text)
                return false;
            it->value = std::string(value);
            it->text = std::move(text);
            return true;
        }
        lastEntry = it;
    }
    // The new line goes right after the section's last entry, ahead of trailing comments and blank
    // lines; with no entries it goes first in the section.
    const auto insertAt = lastEntry == s->lines.end() ? s->lines.begin() : std::next(lastEntry);
    const std::string k(key);
    s->lines.insert(insertAt, Line{.text = k + "=" + std::string(value),
                                   .key = k,
                                   .value = std::string(value),
                                   .isEntry = true,
                                   .end = lineEnd_});
    return true;
}

bool IniDocument::clearSection(std::string_view section) {
    bool removed = false;
    for (Section& s : sections_)
        if (!s.isPreamble && namesEqual(s.name, section))
            removed = std::erase_if(s.lines, [](const Line& line) { return line.isEntry; }) > 0 ||
                      removed;
    return removed;
}

} // namespace zantor::profile
