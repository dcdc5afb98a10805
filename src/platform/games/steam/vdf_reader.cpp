/*
 * Parses Steam's text key-value format into a VdfNode tree. next() turns the text into words and
 * braces, skipping blanks, // comments and bracketed condition marks. entries() reads a key, then
 * either a word as its value or, after an opening brace, the section recursively. Each node is
 * added to its parent's children in file order, under a nameless root section. The parser keeps
 * one position, line counter, entry count and error across the whole text. Only the first error
 * message is kept, and parse returns it with EINVAL.
 */
#include "platform/games/steam/vdf_reader.h"

#include "platform/text.h"

#include <cerrno>

namespace zantor {
namespace {

// The C whitespace set, tested directly so no locale is involved.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

class VdfParser {
public:
    explicit VdfParser(std::string_view text) : text_(text) {}

    // The root is marked as a section so child() and valueOf() can be called on it like on any
    // other section.
    Result<VdfNode> parse() {
        VdfNode root;
        root.section = true;
        if (!entries(root, 0))
            return Error{EINVAL, error_};
        return root;
    }

private:
    // kBad is returned only after fail() has already recorded why.
    enum class Kind { kWord, kOpen, kClose, kEnd, kBad };
    struct Token {
        Kind kind;
        std::string text;
    };

    // Returns false so a caller can write return fail(...); a later message never replaces the
    // first, so an inner failure's line survives the outer returns.
    bool fail(std::string message) {
        if (error_.empty())
            error_ = "line " + std::to_string(line_) + ": " + std::move(message);
        return false;
    }

    // Counts each newline it passes; a comment stops before its newline, so the next pass over the
    // loop counts it.
    void skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n')
                ++line_;
            if (isBlank(c)) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const auto end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else {
                return;
            }
        }
    }

    Token next() {
        for (;;) {
            skipBlanksAndComments();
            if (pos_ >= text_.size())
                return {Kind::kEnd, {}};
            const char c = text_[pos_];
            if (c == '{' || c == '}') {
                ++pos_;
                return {c == '{' ? Kind::kOpen : Kind::kClose, {}};
            }
            Token word = c == '"' ? quoted() : bare();
            // A condition for one platform after an entry: it holds on all here.
            if (word.kind == Kind::kWord && c == '[' && word.text.size() > 1 &&
                word.text.back() == ']')
                continue;
            return word;
        }
    }

    Token quoted() {
        std::string text;
        const int firstLine = line_;
        // The ++pos_ steps over the opening quote.
        for (++pos_; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return {Kind::kWord, std::move(text)};
            }
            if (c == '\n')
                ++line_;
            if (c == '\\' && pos_ + 1 < text_.size()) {
                const char escaped = text_[++pos_];
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                if (escaped == '\n')
                    ++line_;
            }
            text.push_back(c);
        }
        // Points the error at the line where the word opened, not where the text ran out.
        line_ = firstLine;
        fail("a quoted word has no closing quote");
        return {Kind::kBad, {}};
    }

    // Stops before a brace or a quote without taking it, so key{ reads as the word key followed by
    // an opening brace.
    Token bare() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != '{' &&
               text_[pos_] != '}' && text_[pos_] != '"')
            ++pos_;
        return {Kind::kWord, std::string(text_.substr(start, pos_ - start))};
    }

    // The entries of `section` up to its closing brace (depth > 0) or the end of the text.
    bool entries(VdfNode& section, std::size_t depth) {
        for (;;) {
            Token key = next();
            switch (key.kind) {
            case Kind::kBad:
                return false;
            case Kind::kEnd:
                // At depth 0 the end of the text is the normal finish; inside a section it is an
                // error.
                return depth == 0 || fail("the file ends inside a section");
            case Kind::kClose:
                // A closing brace ends this section; the caller's loop then goes on with its own
                // entries.
                return depth > 0 || fail("a closing brace closes nothing");
            case Kind::kOpen:
                // A brace stands where a key should be.
                return fail("a section has no name");
            case Kind::kWord:
                break;
            }
            // The count covers the whole file, not one section: 100,001 entries spread over any
            // number of sections are refused.
            if (++count_ > kMaxVdfEntries)
                return fail("more than " + std::to_string(kMaxVdfEntries) + " entries");
            VdfNode node;
            node.key = std::move(key.text);
            Token value = next();
            if (value.kind == Kind::kWord) {
                node.value = std::move(value.text);
            } else if (value.kind == Kind::kOpen) {
                // The root's entries are at depth 0, so sections nest at most 31 levels below it;
                // opening a 32nd is refused.
                if (depth + 1 >= kMaxVdfDepth)
                    return fail("sections nested deeper than " + std::to_string(kMaxVdfDepth));
                node.section = true;
                if (!entries(node, depth + 1))
                    return false;
            } else {
                // After a kBad token the message is already set; only an end of text or a brace
                // after a key is reported here.
                if (value.kind != Kind::kBad)
                    fail("'" + node.key + "' has neither a value nor a section");
                return false;
            }
            // A node is added only once its whole section has been read.
            section.children.push_back(std::move(node));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t count_ = 0;
    std::string error_;
};

} // namespace

// The first match wins, so a later entry with the same key is never returned.
const VdfNode* VdfNode::child(std::string_view childKey) const {
    for (const VdfNode& node : children)
        if (namesEqual(node.key, childKey))
            return &node;
    return nullptr;
}

std::string_view VdfNode::valueOf(std::string_view childKey) const {
    const VdfNode* node = child(childKey);
    // An entry that is a section gives the same empty view as a missing key or an empty value.
    return node && !node->section ? std::string_view(node->value) : std::string_view();
}

Result<VdfNode> parseVdf(std::string_view text) {
    return VdfParser(text).parse();
}

} // namespace zantor
