#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// The deepest nesting and the most entries a file may hold: Steam's own files stay far below;
// a damaged or hostile one is refused instead of taking the stack or the memory.
inline constexpr std::size_t kMaxVdfDepth = 32;
inline constexpr std::size_t kMaxVdfEntries = 100'000;

// One entry of a text key-value file as Steam writes them ("key" "value", or "key" { … }).
struct VdfNode {
    std::string key;
    std::string value;             // of an entry with a value
    std::vector<VdfNode> children; // of a section
    bool section = false;
    bool operator==(const VdfNode&) const = default;

    // The first child of that key, in any case; nullptr when none.
    const VdfNode* child(std::string_view childKey) const;
    // The value of that child, empty when none or a section.
    std::string_view valueOf(std::string_view childKey) const;
};

// The file's entries as the children of a nameless section. Quoted and bare words, the escapes
// \" \\ \n \t, // comments and [$CONDITION] marks (ignored) are read; anything else, an
// unbalanced brace, or more than the limits above, is refused with the line where it is.
Result<VdfNode> parseVdf(std::string_view text);

} // namespace zantor
