// Steam's key-value files as any bytes: the reader refuses or reads, and what it read, written
// back quoted, reads the same. The same bytes as an app manifest and as libraryfolders.vdf of a
// Steam folder give games with app ids only, and never a game of a refused manifest.
#include "fuzz_home.h"
#include "platform/games/steam/steam_library.h"
#include "platform/games/steam/vdf_reader.h"

#include <cstdlib>
#include <filesystem>

using namespace zantor;

namespace {

std::string quotedWord(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

void write(const VdfNode& section, std::string& out) {
    for (const VdfNode& node : section.children) {
        out += quotedWord(node.key);
        if (node.section) {
            out += "\n{\n";
            write(node, out);
            out += "}\n";
        } else {
            out += "\t" + quotedWord(node.value) + "\n";
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto document = parseVdf(text);
    if (document) {
        std::string again;
        write(*document, again);
        const auto reread = parseVdf(again);
        if (!reread || !(*reread == *document))
            std::abort();
    }

    const std::string root = fuzz::fuzzHome() + "/.local/share/Steam";
    std::error_code error;
    std::filesystem::remove_all(root, error);
    std::filesystem::create_directories(root + "/steamapps");
    fuzz::writeBytes(root + "/steamapps/appmanifest_1.acf", text);
    fuzz::writeBytes(root + "/steamapps/libraryfolders.vdf", text);
    LibraryReading reading(fuzz::fuzzHome());
    readSteamGames(reading);
    const GameLibrary& library = reading.library();
    if (!document && !library.games.empty())
        std::abort();
    for (const InstalledGame& game : library.games)
        if (!isSteamAppId(game.id) || game.name.empty())
            std::abort();
    return 0;
}
