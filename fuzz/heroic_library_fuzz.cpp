// Heroic's JSON files as any bytes, as each store's installed list and library at once: games
// come only with an id, a name and a folder, and nothing crashes or hangs.
#include "fuzz_home.h"
#include "platform/games/heroic/heroic_library.h"

#include <cstdlib>
#include <filesystem>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const std::string home = fuzz::fuzzHome();
    const std::string root = home + "/.config/heroic";
    std::error_code error;
    std::filesystem::remove_all(root, error);
    for (const char* file :
         {"/legendaryConfig/legendary/installed.json", "/gog_store/installed.json",
          "/gog_store/library.json", "/nile_config/nile/installed.json",
          "/nile_config/nile/library.json"}) {
        std::filesystem::create_directories(std::filesystem::path(root + file).parent_path());
        fuzz::writeBytes(root + file, text);
    }
    LibraryReading reading(home);
    readEpicGames(reading);
    readGogGames(reading);
    readAmazonGames(reading);
    for (const InstalledGame& game : reading.library().games)
        if (game.id.empty() || game.name.empty() || game.folder.empty())
            std::abort();
    return 0;
}
