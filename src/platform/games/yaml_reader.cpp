/*
 * Reads the block-mapping part of YAML. The constructor splits the text into Line records, each
 * with its space indentation, its trimmed text and whether it has content, and it notes the first
 * tab used as indentation. parse() skips a leading --- and calls mapping(), which reads the key
 * lines at one indentation. For each key, entryValue() decides whether the value is a nested
 * mapping, raw sequence text, a block scalar, or a quoted or plain scalar. Every method moves the
 * shared pos_ forward over lines_, count_ limits entries across the whole document, and fail()
 * keeps only the first error.
 */
#include "platform/games/yaml_reader.h"

#include <cerrno>

namespace zantor {
namespace {

struct Line {
    // Only spaces are counted; a tab stops the count and is caught by the constructor.
    std::size_t indent = 0;
    std::string_view text; // after the indentation, the line break and trailing blanks cut
    bool content = false;  // neither blank nor a comment
};

// Cuts a trailing \r too, so CRLF files read like LF ones.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A plain scalar ends at " #".
std::string_view withoutComment(std::string_view text) {
    // The loop starts at 1 because a '#' at index 0 is handled below. "a#b" stays whole, while "a
    // #b" gives "a".
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '#' && (text[i - 1] == ' ' || text[i - 1] == '\t'))
            return trimmed(text.substr(0, i));
    return text.starts_with('#') ? std::string_view() : text;
}

class YamlParser {
public:
    explicit YamlParser(std::string_view text) {
        std::size_t start = 0;
        // The <= gives a text ending in '\n' one more, empty line, and an empty text one Line; the
        // last end + 1 passes size() and ends the loop.
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(start, end - start);
            Line line;
            while (line.indent < raw.size() && raw[line.indent] == ' ')
                ++line.indent;
            line.text = trimmed(raw.substr(line.indent));
            line.content = !line.text.empty() && !line.text.starts_with('#');
            // Only a tab right after the spaces of a content line is an error, and parse() refuses
            // the file before reading anything; the line number is 1-based.
            if (line.content && line.indent < raw.size() && raw[line.indent] == '\t' &&
                error_.empty())
                error_ = "line " + std::to_string(lines_.size() + 1) + ": a tab in indentation";
            lines_.push_back(line);
            start = end + 1;
        }
    }

    Result<YamlNode> parse() {
        YamlNode root;
        if (!error_.empty())
            return Error{EINVAL, error_};
        skipToContent();
        // Accepts "---" alone or followed by a blank; whatever follows it on that line is not
        // read.
        if (pos_ < lines_.size() &&
            (lines_[pos_].text == "---" || lines_[pos_].text.starts_with("--- "))) {
            ++pos_;
            skipToContent();
        }
        // The first content line's indentation becomes the top mapping's.
        if (pos_ < lines_.size() && !mapping(root, lines_[pos_].indent, 0))
            return Error{EINVAL, error_};
        skipToContent();
        // A line left after the top mapping is either the "..." end marker, after which nothing is
        // read, or a line indented less than the first one.
        if (pos_ < lines_.size() && lines_[pos_].text != "...")
            return Error{EINVAL, "line " + std::to_string(pos_ + 1) +
                                     ": indented less than the first line"};
        return root;
    }

private:
    // Takes a 0-based index and reports it 1-based.
    bool fail(std::size_t line, const std::string& message) {
        if (error_.empty())
            error_ = "line " + std::to_string(line + 1) + ": " + message;
        return false;
    }

    void skipToContent() {
        while (pos_ < lines_.size() && !lines_[pos_].content)
            ++pos_;
    }

    // The entries at `indent` from pos_ on, up to a line indented less.
    bool mapping(YamlNode& node, std::size_t indent, std::size_t depth) {
        if (depth >= kMaxYamlDepth)
            return fail(pos_, "mappings nested deeper than " + std::to_string(kMaxYamlDepth));
        for (skipToContent(); pos_ < lines_.size(); skipToContent()) {
            const Line& line = lines_[pos_];
            // The less-indented line is left at pos_ for an outer mapping to read.
            if (line.indent < indent)
                return true;
            if (line.indent > indent)
                return fail(pos_, "indented more than the entry before it");
            // "- x" or a lone "-" is a sequence item; "-x" is read as a plain key.
            if (line.text.starts_with("-") && (line.text.size() == 1 || line.text[1] == ' '))
                return fail(pos_, "a sequence where a mapping's entries are");
            if (++count_ > kMaxYamlEntries)
                return fail(pos_, "more than " + std::to_string(kMaxYamlEntries) + " entries");
            std::string key;
            std::string_view rest;
            if (!splitKey(line.text, key, rest))
                return fail(pos_, "no 'key: value'");
            // The key's line is kept so an unclosed quoted value reports where its key is, not
            // where the text ran out.
            const std::size_t keyLine = pos_++;
            YamlNode value;
            if (!entryValue(value, indent, rest, keyLine, depth))
                return false;
            node.children.push_back(YamlEntry{std::move(key), std::move(value)});
        }
        return true;
    }

    static bool splitKey(std::string_view text, std::string& key, std::string_view& rest) {
        if (text.starts_with('"') || text.starts_with('\'')) {
            std::size_t end = 0;
            if (!quoted(text, key, end))
                return false;
            text.remove_prefix(end);
            text = trimmed(text);
            if (!text.starts_with(':'))
                return false;
            rest = trimmed(text.substr(1));
            return true;
        }
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == ':' && (i + 1 == text.size() || text[i + 1] == ' ')) {
                key = std::string(trimmed(text.substr(0, i)));
                rest = trimmed(text.substr(i + 1));
                // ": v" gives an empty key and is refused.
                return !key.empty();
            }
        return false;
    }

    // A quoted scalar at the start of `text`; `end` just after its closing quote. False when it
    // does not close.
    static bool quoted(std::string_view text, std::string& out, std::size_t& end) {
        const char quote = text[0];
        for (std::size_t i = 1; i < text.size(); ++i) {
            const char c = text[i];
            // Inside single quotes, '' is one quote, so 'it''s' gives it's; backslashes are plain
            // text there.
            if (quote == '\'' && c == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    out.push_back('\'');
                    ++i;
                    continue;
                }
                end = i + 1;
                return true;
            }
            if (quote == '"' && c == '"') {
                end = i + 1;
                return true;
            }
            // A backslash as the last character falls through as text, and the scalar then has no
            // closing quote.
            if (quote == '"' && c == '\\' && i + 1 < text.size()) {
                const char e = text[++i];
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e);
                continue;
            }
            out.push_back(c);
        }
        return false;
    }

    // Lines after the current one indented deeper than `indent`: a scalar's continuation.
    bool continues(std::size_t indent) const {
        // Blank and comment lines count as continuing, so a blank line inside a wrapped scalar
        // does not end it.
        return pos_ < lines_.size() && (!lines_[pos_].content || lines_[pos_].indent > indent);
    }

    bool entryValue(YamlNode& value, std::size_t indent, std::string_view rest, std::size_t keyLine,
                    std::size_t depth) {
        // An empty value, or one that is only a comment, means the value is on the lines below, or
        // there is none.
        if (rest.empty() || rest.starts_with('#')) {
            skipToContent();
            // A key on the last line gets an empty scalar.
            if (pos_ >= lines_.size())
                return true;
            const Line& next = lines_[pos_];
            const bool sequence =
                next.text.starts_with("-") && (next.text.size() == 1 || next.text[1] == ' ');
            // The items are joined with '\n': "args:" followed by "- a" and "- b" gives the value
            // "- a\n- b" with no children, so valueOf returns that text.
            if (sequence && next.indent >= indent) {
                // Kept as text; a writer may put its items at the key's own indentation.
                const std::size_t itemIndent = next.indent;
                while (
                    pos_ < lines_.size() &&
                    (!lines_[pos_].content || lines_[pos_].indent > itemIndent ||
                     (lines_[pos_].indent == itemIndent && lines_[pos_].text.starts_with("-")))) {
                    if (lines_[pos_].content)
                        appendLine(value.value, lines_[pos_].text, '\n');
                    ++pos_;
                }
                return true;
            }
            // A deeper line opens a nested mapping at its own indentation; a line at the same or a
            // lesser indentation leaves the value empty.
            if (next.indent > indent)
                return mapping(value, next.indent, depth + 1);
            return true;
        }
        if (rest.starts_with('|') || rest.starts_with('>')) {
            // '|' keeps line breaks and '>' folds lines into blanks, while a blank line always
            // adds '\n'. Anything after the indicator, such as "-" in "|-", is not read, and each
            // line's indentation is lost because Line text is trimmed.
            const char joint = rest.starts_with('|') ? '\n' : ' ';
            while (continues(indent)) {
                appendLine(value.value, lines_[pos_].text, lines_[pos_].content ? joint : '\n');
                ++pos_;
            }
            return true;
        }
        if (rest.starts_with('"') || rest.starts_with('\'')) {
            // A writer wraps a long quoted scalar over lines; a line break reads as a blank.
            std::string text(rest);
            for (;;) {
                std::string out;
                std::size_t end = 0;
                if (quoted(text, out, end)) {
                    value.value = std::move(out);
                    return true;
                }
                if (!continues(indent))
                    return fail(keyLine, "a quoted scalar has no closing quote");
                text += lines_[pos_].text.empty() ? "\n" : " ";
                text += lines_[pos_].text;
                ++pos_;
            }
        }
        // A plain scalar has its comment cut, and deeper lines are joined with a blank: "key: a"
        // followed by "  b" gives "a b".
        value.value = std::string(withoutComment(rest));
        while (continues(indent)) {
            if (lines_[pos_].content)
                appendLine(value.value, withoutComment(lines_[pos_].text), ' ');
            ++pos_;
        }
        return true;
    }

    // The first line is added without a joint, so the value never starts with one.
    static void appendLine(std::string& to, std::string_view line, char joint) {
        if (!to.empty())
            to.push_back(joint);
        to.append(line);
    }

    std::vector<Line> lines_;
    // The index of the next line to read, shared by every method; each method leaves it on the
    // first line it did not take.
    std::size_t pos_ = 0;
    std::size_t count_ = 0;
    std::string error_;
};

} // namespace

// Compares the scalar text and the entries, in order.
bool YamlNode::operator==(const YamlNode& other) const {
    return value == other.value && children == other.children;
}

// The first entry with that exact key wins.
const YamlNode* YamlNode::child(std::string_view key) const {
    for (const auto& [name, node] : children)
        if (name == key)
            return &node;
    return nullptr;
}

std::string_view YamlNode::valueOf(std::string_view key) const {
    const YamlNode* node = child(key);
    // A mapping gives an empty view; a sequence's raw text has no children and is returned like a
    // scalar.
    return node && node->children.empty() ? std::string_view(node->value) : std::string_view();
}

Result<YamlNode> parseYaml(std::string_view text) {
    return YamlParser(text).parse();
}

} // namespace zantor
