// Any bytes as Lutris's pga.db: SQLite refuses or reads it read-only, and the games come with a
// slug and a name; the file is never changed.
#include "fuzz_home.h"
#include "platform/games/lutris/lutris_library.h"
#include "platform/read_all.h"

#include <cstdlib>
#include <filesystem>

using namespace zantor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const std::string home = fuzz::fuzzHome();
    const std::string lutris = home + "/.local/share/lutris";
    std::error_code error;
    std::filesystem::remove_all(lutris, error);
    std::filesystem::create_directories(lutris + "/games");
    fuzz::writeBytes(lutris + "/pga.db", text);
    LibraryReading reading(home);
    readLutrisGames(reading);
    for (const InstalledGame& game : reading.library().games)
        if (game.id.empty() || game.name.empty())
            std::abort();
    const auto after = readRegularFile(lutris + "/pga.db", size + 1);
    if (!after || *after != text)
        std::abort();
    return 0;
}
