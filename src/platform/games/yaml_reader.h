#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// The deepest nesting and the most entries a file may hold: the launchers' files stay far
// below; a damaged or hostile one is refused instead of taking the stack or the memory.
inline constexpr std::size_t kMaxYamlDepth = 32;
inline constexpr std::size_t kMaxYamlEntries = 100'000;

struct YamlEntry;

// One value of a YAML file as the launchers write them (block mappings of scalars).
struct YamlNode {
    std::string value; // a scalar's text; a flow collection's or a sequence's raw text
    std::vector<YamlEntry> children; // a mapping's entries, in order
    bool operator==(const YamlNode&) const;

    // The child of that key (exact); nullptr when none.
    const YamlNode* child(std::string_view key) const;
    // The scalar of that child; empty when none.
    std::string_view valueOf(std::string_view key) const;
};

struct YamlEntry {
    std::string key;
    YamlNode value;
    bool operator==(const YamlEntry&) const = default;
};

// The block mappings of a YAML document: `key: value` lines nested by indentation, plain,
// 'single-' and "double-quoted" scalars (also over several lines, as a writer wraps long ones),
// | and > block scalars, comments and a leading ---. Sequences and flow collections are kept
// as their text, unread. Tabs in indentation, a mapping line where a scalar continues, or more
// than the limits above are refused with the line where they are.
Result<YamlNode> parseYaml(std::string_view text);

} // namespace zantor
