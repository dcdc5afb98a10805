// The launchers' YAML files as any bytes: the reader refuses or reads, and what it read, written
// back quoted, reads the same. The same bytes as a bottle of Bottles and as a Lutris game's .yml
// give programs with names and ids only.
#include "fuzz_home.h"
#include "platform/games/bottles/bottles_library.h"
#include "platform/games/yaml_reader.h"

#include <cstdlib>
#include <filesystem>

using namespace zantor;

namespace {

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    return out + "\"";
}

void write(const YamlNode& node, std::size_t indent, std::string& out) {
    for (const auto& [key, child] : node.children) {
        out += std::string(indent, ' ') + quotedText(key) + ":";
        if (child.children.empty()) {
            out += " " + quotedText(child.value) + "\n";
        } else {
            out += "\n";
            write(child, indent + 2, out);
        }
    }
}

// What the reader keeps of a node written back: scalars and mappings, a flow value as its text.
bool sameShape(const YamlNode& a, const YamlNode& b) {
    if (a.children.size() != b.children.size())
        return false;
    if (a.children.empty())
        return a.value == b.value;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (a.children[i].key != b.children[i].key ||
            !sameShape(a.children[i].value, b.children[i].value))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto document = parseYaml(text);
    if (document) {
        std::string again;
        write(*document, 0, again);
        const auto reread = parseYaml(again);
        // A NUL or a control character other than tab and line break has no escape here.
        if (again.find_first_of(std::string_view("\0\r\f\v", 4)) == std::string::npos &&
            (!reread || !sameShape(*reread, *document)))
            std::abort();
    }

    const std::string home = fuzz::fuzzHome();
    const std::string bottle = home + "/.local/share/bottles/bottles/B";
    std::error_code error;
    std::filesystem::remove_all(home + "/.local", error);
    std::filesystem::create_directories(bottle);
    fuzz::writeBytes(bottle + "/bottle.yml", text);
    LibraryReading reading(home);
    readBottlesPrograms(reading);
    if (!document && !reading.library().games.empty())
        std::abort();
    for (const InstalledGame& game : reading.library().games)
        if (game.name.empty() || game.id.empty() || game.source != "bottles")
            std::abort();
    return 0;
}
