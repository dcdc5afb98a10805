#include "platform/games/lutris/lutris_library.h"

#include "platform/games/lutris/lutris_database.h"
#include "platform/games/yaml_reader.h"
#include "platform/read_all.h"

#include <array>
#include <filesystem>

namespace zantor {
namespace {

constexpr std::string_view kSource = "lutris";

// Where one installation keeps its database and its games' .yml files: the data folder, then
// the configuration folder (older versions kept both there).
struct LutrisInstall {
    std::string_view data;
    std::string_view config;
};
constexpr std::array<LutrisInstall, 2> kInstalls = {{
    {".local/share/lutris", ".config/lutris"},
    {".var/app/net.lutris.Lutris/data/lutris", ".var/app/net.lutris.Lutris/config/lutris"},
}};

// The game: section of a game's .yml: its executable and Wine prefix.
struct LutrisConfig {
    std::string exe;
    std::string prefix;
};

std::optional<LutrisConfig> readConfig(const std::array<std::string, 2>& folders,
                                       const std::string& configPath, LibraryReading& reading) {
    if (configPath.empty() || configPath.find('/') != std::string::npos || configPath == "..")
        return std::nullopt;
    for (const std::string& folder : folders) {
        const std::string file = folder + "/games/" + configPath + ".yml";
        if (!std::filesystem::exists(file))
            continue;
        const auto document = reading.readParsed(file, kMaxLutrisConfigBytes, parseYaml);
        if (!document)
            return std::nullopt;
        const YamlNode* game = document->child("game");
        if (!game)
            return LutrisConfig{};
        return LutrisConfig{std::string(game->valueOf("exe")),
                            std::string(game->valueOf("prefix"))};
    }
    return std::nullopt;
}

// An executable's host path: as written, or under the game's folder.
std::string hostPathOf(const std::string& exe, const std::string& directory) {
    if (exe.empty() || exe.starts_with('/'))
        return exe;
    return directory.empty() ? std::string() : directory + "/" + exe;
}

void readInstall(const LutrisInstall& install, LibraryReading& reading) {
    const std::array<std::string, 2> folders = {reading.home() + "/" + std::string(install.data),
                                                reading.home() + "/" + std::string(install.config)};
    for (const std::string& folder : folders) {
        const std::string database = folder + "/pga.db";
        reading.note(database);
        if (!reading.firstVisit(database))
            continue;
        // SQLite would wait on a FIFO put in its place.
        if (auto file = openRegularFile(database); !file) {
            reading.problem(database, file.error().message);
            continue;
        }
        auto rows = readLutrisDatabase(database);
        if (!rows) {
            reading.problem(database, rows.error().message + "; not read");
            continue;
        }
        if (rows->size() > kMaxLutrisGames) {
            reading.problem(database, database + ": more than " + std::to_string(kMaxLutrisGames) +
                                          " games; the rest not read");
            rows->resize(kMaxLutrisGames);
        }
        for (const LutrisRow& row : *rows) {
            if (row.slug.empty() || row.name.empty())
                continue;
            const auto config = readConfig(folders, row.configPath, reading);
            const std::string exe = hostPathOf(config ? config->exe : std::string(), row.directory);
            // The .exe's folder where it is known: a Wine game's directory is often its prefix,
            // which may hold other programs.
            const std::string folder =
                exe.empty() ? row.directory : std::filesystem::path(exe).parent_path().string();
            reading.add(InstalledGame{std::string(kSource), row.slug, row.name, folder,
                                      config ? config->prefix : std::string(), exe});
        }
    }
}

} // namespace

void readLutrisGames(LibraryReading& reading) {
    for (const LutrisInstall& install : kInstalls)
        readInstall(install, reading);
}

} // namespace zantor
