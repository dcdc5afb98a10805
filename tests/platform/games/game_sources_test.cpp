// The launchers' libraries, from stand-ins written in their own formats under a home of the
// test's, and the games' processes recognised by where their programs lie.
#include "platform/games/bottles/bottles_library.h"
#include "platform/games/game_library_cache.h"
#include "platform/games/game_source.h"
#include "platform/games/heroic/heroic_library.h"
#include "platform/games/lutris/lutris_database.h"
#include "platform/games/lutris/lutris_library.h"
#include "platform/games/wine_path.h"
#include "platform/games/yaml_reader.h"
#include "platform/process/game_matcher.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace zantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A home with the launchers' folders as they lay them out.
class LauncherHome {
public:
    // Every path the tests build lies under this folder, and gamesOf shortens it to "~" in the
    // expected lines.
    std::string home() const { return dir_.path(); }
    // The full path of a file under the home, as the TempDir gives it.
    std::string path(const std::string& under) const { return dir_.file(under); }
    void write(const std::string& under, const std::string& text) const {
        // Parent folders are made first, so a deep launcher path such as .config/heroic/... can be
        // written into an empty home.
        fs::create_directories(fs::path(path(under)).parent_path());
        test::writeFile(path(under), text);
    }
    // Lutris's pga.db with the columns of its games table that matter here, and the rows.
    struct Row {
        const char* slug;
        const char* name;
        const char* runner;
        const char* directory;
        const char* configPath;
        int installed;
    };
    // Builds one SQL script, the CREATE TABLE followed by one INSERT per row, and runs it with a
    // single exec. Values go between single quotes as they are, so no row here holds a quote. An
    // empty rows list gives an empty games table.
    void lutrisDatabase(const std::string& under, const std::vector<Row>& rows) const {
        fs::create_directories(fs::path(path(under)).parent_path());
        sqlite3* db = nullptr;
        // A failed ASSERT here returns from this helper only, not from the test that called it.
        ASSERT_EQ(sqlite3_open(path(under).c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, sortname TEXT, "
                          "slug TEXT, installer_slug TEXT, parent_slug TEXT, platform TEXT, "
                          "runner TEXT, executable TEXT, directory TEXT, updated DATETIME, "
                          "lastplayed INTEGER, installed INTEGER, installed_at INTEGER, "
                          "year INTEGER, configpath TEXT, hidden INTEGER, playtime REAL);";
        for (const Row& row : rows)
            sql += std::string("INSERT INTO games (slug, name, runner, directory, configpath, "
                               "installed) VALUES ('") +
                   row.slug + "', '" + row.name + "', '" + row.runner + "', '" + row.directory +
                   "', '" + row.configPath + "', " + std::to_string(row.installed) + ");";
        // On failure, SQLite's message is printed with the assertion.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        // Closed before the library under test opens the file.
        sqlite3_close(db);
    }

private:
    // Owns the home; every path of a LauncherHome lies under it.
    test::TempDir dir_;
};

// "<source> <id> | <name> | <folder> | <prefix> | <exe>", by name.
std::vector<std::string> gamesOf(const GameLibrary& library, const std::string& home) {
    // Swaps the home's prefix for "~", so the expected lines do not depend on the temporary
    // folder. With home "/tmp/h", "/tmp/h/Games/a" becomes "~/Games/a", "/opt/q" stays as it is,
    // and an empty path stays empty.
    const auto local = [&](const std::string& path) {
        return path.starts_with(home) ? "~" + path.substr(home.size()) : path;
    };
    std::vector<std::string> games;
    for (const InstalledGame& g : library.games)
        games.push_back(g.source + " " + g.id + " | " + g.name + " | " + local(g.folder) + " | " +
                        local(g.prefix) + " | " + local(g.executable));
    return games;
}

// Runs one reader, such as readLutrisGames, on a fresh LibraryReading of the home and returns what
// it collected: games and problems together.
template <class Read> GameLibrary readWith(const LauncherHome& home, Read read) {
    LibraryReading reading(home.home());
    read(reading);
    return reading.library();
}

TEST(YamlReader, ReadsWhatTheLaunchersWrite) {
    // As PyYAML writes a bottle: sequences at the key's indentation, a long value wrapped.
    const auto document = parseYaml(R"(---
Name: Gaming
Path: Gaming # where
Environment: gaming
DLLs: []
Installed_Dependencies:
- vcredist2019
- dotnet48
External_Programs:
  1c6b-44:
    executable: Game.exe
    name: 'It''s a Game'
    path: /home/u/.local/share/bottles/bottles/Gaming/drive_c/Program Files/A very long
      folder name/Game.exe
  "2d7c":
    name: "Tab\there"
    removed: true
    notes: |
      first
      second
Versioning: false
)");
    ASSERT_TRUE(document) << document.error().message;
    // The "# where" comment after a plain value is dropped.
    EXPECT_EQ(document->valueOf("Name"), "Gaming");
    EXPECT_EQ(document->valueOf("Path"), "Gaming");
    // A sequence's value is its lines joined by newlines, with the dashes kept.
    EXPECT_EQ(document->valueOf("Installed_Dependencies"), "- vcredist2019\n- dotnet48");
    const YamlNode* programs = document->child("External_Programs");
    ASSERT_NE(programs, nullptr);
    ASSERT_EQ(programs->children.size(), 2u);
    // Children keep file order, so the first is 1c6b-44.
    const YamlNode& first = programs->children[0].value;
    // Inside single quotes, a doubled quote reads as one quote.
    EXPECT_EQ(first.valueOf("name"), "It's a Game");
    // The wrapped plain value is joined with one space: "A very long" followed by "folder name".
    EXPECT_EQ(first.valueOf("path"), "/home/u/.local/share/bottles/bottles/Gaming/drive_c/"
                                     "Program Files/A very long folder name/Game.exe");
    // A double-quoted key loses its quotes.
    EXPECT_EQ(programs->children[1].key, "2d7c");
    // The raw text holds a backslash and a t; the double-quoted value decodes that escape into a
    // real tab.
    EXPECT_EQ(programs->children[1].value.valueOf("name"), "Tab\there");
    // A "|" block keeps its line breaks, and the value has no newline after "second".
    EXPECT_EQ(programs->children[1].value.valueOf("notes"), "first\nsecond");
    // Values are kept as text; "false" is not turned into a boolean.
    EXPECT_EQ(document->valueOf("Versioning"), "false");
}

TEST(YamlReader, RefusesMalformedFilesSayingWhere) {
    // Makes kMaxYamlDepth + 1 keys, each indented one space deeper than the one before, then a
    // value below the last key: one level more than the parser allows.
    std::string nested;
    for (std::size_t i = 0; i <= kMaxYamlDepth; ++i)
        nested += std::string(i, ' ') + "k:\n";
    nested += std::string(kMaxYamlDepth + 1, ' ') + "v: 1\n";
    // Makes kMaxYamlEntries + 1 top-level entries, k0 through kN.
    std::string many;
    for (std::size_t i = 0; i <= kMaxYamlEntries; ++i)
        many += "k" + std::to_string(i) + ": v\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"game:\n\texe: x\n", "line 2: a tab in indentation"},
        {"game:\n  exe: 'open\n", "line 2: a quoted scalar has no closing quote"},
        {"a: 1\n  b: 2\nc: 3\n", ""}, // a plain scalar's continuation, not an error
        {"game:\n    exe: x\n  prefix: y\n", "line 3: indented more than the entry before it"},
        {"just text\n", "line 1: no 'key: value'"},
        {"- a\n- b\n", "line 1: a sequence where a mapping's entries are"},
        {nested, "nested deeper than"},
        {many, "more than 100000 entries"},
    };
    for (const auto& c : cases) {
        const auto document = parseYaml(c.text);
        // An empty message marks the only case that must parse.
        if (c.message.empty()) {
            ASSERT_TRUE(document) << document.error().message;
            // "  b: 2", indented under a plain value, continues that value and joins it with a
            // space.
            EXPECT_EQ(document->valueOf("a"), "1 b: 2");
            continue;
        }
        // Only the first 60 characters are shown, since the nested and many texts are long.
        ASSERT_FALSE(document) << c.text.substr(0, 60);
        // The message only has to contain the expected text, so line prefixes and the limit's
        // figure are checked where given.
        EXPECT_NE(document.error().message.find(c.message), std::string::npos)
            << document.error().message;
    }
}

TEST(WinePath, WindowsPathsOnTheHost) {
    LauncherHome home;
    const std::string prefix = home.path("pfx");
    // The prefix holds only dosdevices; drive_c itself is never created, since hostPathOf is
    // checked here on paths that need not exist.
    fs::create_directories(prefix + "/dosdevices");
    // An absolute link: D: resolves to /mnt/games.
    fs::create_directory_symlink("/mnt/games", prefix + "/dosdevices/d:");
    // A relative link, resolved from dosdevices, so E: lands on the prefix's drive_c.
    fs::create_directory_symlink("../drive_c", prefix + "/dosdevices/e:");
    // C: maps to drive_c in either case and with either slash. Z: maps to the host root. A drive
    // with no link, a bare "C:", a digit drive or a relative path gives "". An empty prefix falls
    // back to ~/.wine. A host path is returned unchanged.
    const struct {
        const char* path;
        std::string prefix;
        std::string host;
    } cases[] = {
        {"C:\\Games\\Hollow Knight\\hollow_knight.exe", prefix,
         prefix + "/drive_c/Games/Hollow Knight/hollow_knight.exe"},
        {"c:/windows/explorer.exe", prefix, prefix + "/drive_c/windows/explorer.exe"},
        {"Z:\\home\\u\\Games\\celeste.exe", prefix, "/home/u/Games/celeste.exe"},
        {"D:\\Steam\\game.exe", prefix, "/mnt/games/Steam/game.exe"},
        {"E:\\x.exe", prefix, prefix + "/drive_c/x.exe"},
        {"F:\\x.exe", prefix, ""}, // no such drive
        {"C:\\x.exe", "", home.home() + "/.wine/drive_c/x.exe"},
        {"/opt/game/game", prefix, "/opt/game/game"},
        {"./bg3", prefix, ""},
        {"C:", prefix, ""},
        {"1:\\x", prefix, ""},
    };
    // The case's Windows path is printed on failure.
    for (const auto& c : cases)
        EXPECT_EQ(hostPathOf(c.path, c.prefix, home.home()), c.host) << c.path;
}

// Two databases, native and flatpak, with configs in both the newer and the older config folders.
// A game shows only when installed is 1.
TEST(LutrisLibrary, InstalledGamesWithTheirPrefixAndExeNativeAndFlatpak) {
    LauncherHome home;
    const std::string games = home.path("Games");
    // Each c_str() points into a temporary string that lives until this call returns, because the
    // whole statement is one full expression.
    home.lutrisDatabase(
        ".local/share/lutris/pga.db",
        {{"hollow-knight", "Hollow Knight", "wine", (games + "/hollow-knight").c_str(),
          "hollow-knight-1700000000", 1},
         {"celeste", "Celeste", "linux", (games + "/celeste").c_str(), "celeste-1700000001", 1},
         {"gone", "Uninstalled Game", "wine", "", "gone-1", 0}});
    // The config's file name is the row's configpath plus ".yml", and its exe and prefix are
    // absolute.
    home.write(".local/share/lutris/games/hollow-knight-1700000000.yml",
               "game:\n  exe: " + games +
                   "/hollow-knight/drive_c/Program Files/Hollow Knight/hollow_knight.exe\n"
                   "  prefix: " +
                   games +
                   "/hollow-knight\n"
                   "game_slug: hollow-knight\nname: Hollow Knight\nrunner: wine\nslug: "
                   "hollow-knight-1700000000\nwine:\n  version: lutris-GE-Proton8-26-x86_64\n");
    // Relative to the game's folder, in the older configuration folder.
    home.write(".config/lutris/games/celeste-1700000001.yml", "game:\n  exe: Celeste.bin.x86_64\n");
    // The flatpak database lists a game with no config file, so that game has neither a prefix nor
    // an exe.
    home.lutrisDatabase(".var/app/net.lutris.Lutris/data/lutris/pga.db",
                        {{"quake", "Quake", "linux", "/opt/quake", "", 1}});

    const GameLibrary library = readWith(home, readLutrisGames);
    // Hollow Knight's folder is its exe's folder inside the prefix, not the database's directory.
    // The native games come before the flatpak one.
    EXPECT_EQ(
        gamesOf(library, home.home()),
        (std::vector<std::string>{
            "lutris hollow-knight | Hollow Knight | ~/Games/hollow-knight/drive_c/Program "
            "Files/Hollow Knight | ~/Games/hollow-knight | ~/Games/hollow-knight/drive_c/"
            "Program Files/Hollow Knight/hollow_knight.exe",
            "lutris celeste | Celeste | ~/Games/celeste |  | ~/Games/celeste/Celeste.bin.x86_64",
            "lutris quake | Quake | /opt/quake |  | ",
        }));
    // gtest evaluates the streamed front() only when the expectation fails, which is when problems
    // is not empty.
    EXPECT_TRUE(library.problems.empty()) << library.problems.front();
}

TEST(LutrisLibrary, ADamagedOrLockedDatabaseIsReportedOnceOrReadWithoutWaiting) {
    LauncherHome home;
    home.lutrisDatabase(".local/share/lutris/pga.db",
                        {{"quake", "Quake", "linux", "/opt/q", "", 1}});
    // 4096 bytes of 'x' are not a SQLite file; SQLite refuses the file as "not a database".
    home.write(".var/app/net.lutris.Lutris/data/lutris/pga.db", std::string(4096, 'x'));
    // Lutris writing: another connection holds the write lock.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(home.path(".local/share/lutris/pga.db").c_str(), &writer), SQLITE_OK);
    // An uncommitted rename held under an exclusive lock by another connection.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; UPDATE games SET name = 'Quake 2';", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    // Timed around the read alone.
    const GameLibrary library = readWith(home, readLutrisGames);
    const auto took = std::chrono::steady_clock::now() - start;
    // Rolled back after the read, so "Quake 2" is never committed.
    sqlite3_exec(writer, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(gamesOf(library, home.home()),
              std::vector<std::string>{"lutris quake | Quake | /opt/q |  | "})
        << "the committed name, read past the lock";
    EXPECT_LT(took, std::chrono::seconds(5)) << "a lock is waited on for a moment only";
    // The locked database is not reported; only the damaged one is.
    ASSERT_EQ(library.problems.size(), 1u);
    EXPECT_NE(library.problems[0].find(home.path(".var/app/net.lutris.Lutris/data/lutris/pga.db")),
              std::string::npos)
        << library.problems[0];
    EXPECT_NE(library.problems[0].find("not a database"), std::string::npos) << library.problems[0];
}

TEST(LutrisLibrary, AHugeLibraryIsCutAndSaysSo) {
    LauncherHome home;
    // The table exists but has no rows.
    home.lutrisDatabase(".local/share/lutris/pga.db", {});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(home.path(".local/share/lutris/pga.db").c_str(), &db), SQLITE_OK);
    // A recursive CTE inserts kMaxLutrisGames + 5 rows, g1 upward, in one statement. With a limit
    // of 10 this would make 15 rows, of which 10 are read.
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kMaxLutrisGames + 5) +
        ") INSERT INTO games (slug, name, runner, directory, configpath, installed) "
        "SELECT 'g' || i, 'Game ' || i, 'linux', '/g/' || i, '', 1 FROM n;";
    ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const GameLibrary library = readWith(home, readLutrisGames);
    EXPECT_EQ(library.games.size(), kMaxLutrisGames);
    ASSERT_EQ(library.problems.size(), 1u);
    // The problem names the file and the limit.
    EXPECT_EQ(library.problems[0], home.path(".local/share/lutris/pga.db") + ": more than " +
                                       std::to_string(kMaxLutrisGames) +
                                       " games; the rest not read");
}

TEST(HeroicLibrary, EpicGogAndAmazonGamesNativeAndFlatpak) {
    LauncherHome home;
    const std::string games = home.path("Games/Heroic");
    // Epic's installed.json is keyed by app name; the DLC entry has the same install_path and is
    // expected to be left out.
    home.write(".config/heroic/legendaryConfig/legendary/installed.json",
               json{{"Salt",
                     {{"app_name", "Salt"},
                      {"title", "Celeste"},
                      {"install_path", games + "/Celeste"},
                      {"executable", "Celeste.exe"},
                      {"platform", "Windows"},
                      {"is_dlc", false}}},
                    {"SaltDlc",
                     {{"app_name", "SaltDlc"},
                      {"title", "Celeste Farewell"},
                      {"install_path", games + "/Celeste"},
                      {"is_dlc", true}}}}
                   .dump(2));
    // The prefix comes from GamesConfig/<app_name>.json, again keyed by the app name.
    home.write(".config/heroic/GamesConfig/Salt.json",
               json{{"Salt", {{"winePrefix", home.path("Games/Heroic/Prefixes/default/Celeste")}}}}
                   .dump());
    // GOG, under the flatpak config, as a list under "installed". The second entry has a trailing
    // slash and no entry in library.json.
    home.write(".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json",
               json{{"installed",
                     {{{"platform", "linux"},
                       {"appName", "1207658924"},
                       {"install_path", games + "/Hollow Knight"},
                       {"is_dlc", false}},
                      {{"platform", "windows"},
                       {"appName", "1456460669"},
                       {"install_path", games + "/Untitled/"}}}}}
                   .dump());
    // Titles come from library.json by app_name.
    home.write(".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/library.json",
               json{{"games", {{{"app_name", "1207658924"}, {"title", "Hollow Knight"}}}}}.dump());
    // Amazon as a bare array of id and path, with titles in library.json under product.title.
    home.write(
        ".config/heroic/nile_config/nile/installed.json",
        json::array(
            {{{"id", "amzn1.adg.product.1"}, {"path", games + "/Amazon/Quake"}, {"version", "1"}}})
            .dump());
    home.write(
        ".config/heroic/nile_config/nile/library.json",
        json::array({{{"id", "amzn1.adg.product.1"}, {"product", {{"title", "Quake"}}}}}).dump());

    // Three readers add to one LibraryReading; the expected lines follow the order of the calls.
    LibraryReading reading(home.home());
    readEpicGames(reading);
    readGogGames(reading);
    readAmazonGames(reading);
    EXPECT_EQ(gamesOf(reading.library(), home.home()),
              (std::vector<std::string>{
                  "epic Salt | Celeste | ~/Games/Heroic/Celeste | "
                  "~/Games/Heroic/Prefixes/default/Celeste | ~/Games/Heroic/Celeste/Celeste.exe",
                  "gog 1207658924 | Hollow Knight | ~/Games/Heroic/Hollow Knight |  | ",
                  "gog 1456460669 | Untitled | ~/Games/Heroic/Untitled/ |  | ",
                  "amazon amzn1.adg.product.1 | Quake | ~/Games/Heroic/Amazon/Quake |  | ",
              }));
    EXPECT_TRUE(reading.library().problems.empty()) << reading.library().problems.front();
}

TEST(HeroicLibrary, ABrokenFileIsReportedAndTheOtherStoresRead) {
    LauncherHome home;
    // Cut off mid-object, so not JSON.
    home.write(".config/heroic/legendaryConfig/legendary/installed.json", "{\"Salt\": {");
    // Valid JSON, but with no "installed" list.
    home.write(".config/heroic/gog_store/installed.json", "[1, 2]");
    home.write(".config/heroic/nile_config/nile/installed.json",
               json::array({{{"id", "a"}, {"path", "/g/Quake"}}, 7, {{"path", "/g/x"}}}).dump());
    LibraryReading reading(home.home());
    readEpicGames(reading);
    readGogGames(reading);
    readAmazonGames(reading);
    EXPECT_EQ(gamesOf(reading.library(), home.home()),
              std::vector<std::string>{"amazon a | Quake | /g/Quake |  | "});
    const auto& problems = reading.library().problems;
    // Two problems: Amazon's bad entries are not counted.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], home.path(".config/heroic/legendaryConfig/legendary/installed.json") +
                               ": not JSON; not read");
    EXPECT_EQ(problems[1], home.path(".config/heroic/gog_store/installed.json") +
                               ": no list of installed games; not read");
}

TEST(BottlesLibrary, ProgramsOfEveryBottleNativeAndFlatpak) {
    LauncherHome home;
    const std::string bottle = home.path(".local/share/bottles/bottles/Gaming");
    // A game's id is "<bottle name>/<program name>". The bottle's folder serves as its prefix. A
    // program marked removed is left out, and a Windows path is mapped into the bottle's drive_c.
    home.write(".local/share/bottles/bottles/Gaming/bottle.yml",
               "Name: Gaming\nPath: Gaming\nExternal_Programs:\n"
               "  0b1c:\n    executable: Game.exe\n    name: Diablo II\n    path: " +
                   bottle +
                   "/drive_c/Games/Diablo II/Game.exe\n"
                   "  9f00:\n    executable: setup.exe\n    name: Setup\n    path: " +
                   bottle +
                   "/drive_c/setup.exe\n    removed: true\n"
                   "  c0de:\n    name: Winamp\n    path: C:\\Program Files\\Winamp\\winamp.exe\n");
    // A flatpak bottle whose program is a host path.
    home.write(
        ".var/app/com.usebottles.bottles/data/bottles/bottles/Apps/bottle.yml",
        "Name: Apps\nExternal_Programs:\n  a1:\n    name: Quake\n    path: /opt/quake/quake\n");
    // A bottle.yml with an unterminated quote is one problem and stops no other bottle.
    home.write(".local/share/bottles/bottles/Broken/bottle.yml", "Name: 'Broken\n");

    const GameLibrary library = readWith(home, readBottlesPrograms);
    // The Gaming bottle, relative to the home.
    const std::string local = ".local/share/bottles/bottles/Gaming";
    EXPECT_EQ(
        gamesOf(library, home.home()),
        (std::vector<std::string>{
            "bottles Gaming/Diablo II | Diablo II | ~/" + local + "/drive_c/Games/Diablo II | ~/" +
                local + " | ~/" + local + "/drive_c/Games/Diablo II/Game.exe",
            "bottles Gaming/Winamp | Winamp | ~/" + local + "/drive_c/Program Files/Winamp | ~/" +
                local + " | ~/" + local + "/drive_c/Program Files/Winamp/winamp.exe",
            "bottles Apps/Quake | Quake | /opt/quake | ~/.var/app/com.usebottles.bottles/data/"
            "bottles/bottles/Apps | /opt/quake/quake",
        }));
    ASSERT_EQ(library.problems.size(), 1u);
    EXPECT_NE(library.problems[0].find("Broken/bottle.yml: line 1: a quoted scalar"),
              std::string::npos)
        << library.problems[0];
}

// A process is a game's by its environment, by its binary in the game's folder, or by the
// Windows program Wine runs in the game's prefix; folders holding the home are no game's.
TEST(GameMatcher, ProcessesByTheirGamesFolders) {
    // Everything's folder, /home, holds the matcher's home /home/u.
    const std::vector<InstalledGame> games = {
        {"lutris", "hollow-knight", "Hollow Knight", "/g/hk/drive_c/Program Files/Hollow Knight",
         "/g/hk", ""},
        {"gog", "1", "Dead Cells", "/g/Dead Cells/", "", ""},
        {"bottles", "b/x", "Everything", "/home", "", ""},
        {"steam", "2", "Nowhere", "", "", ""},
    };
    // The matcher is given pointers into games, which lives until the test ends.
    std::vector<const InstalledGame*> list;
    for (const InstalledGame& game : games)
        list.push_back(&game);
    const GameMatcher matcher(list, "/home/u");
    // The executable is the name after the last '/'. With no slash, rfind gives npos, and npos + 1
    // wraps to 0, so the whole path is used.
    const auto process = [](std::string exePath, std::string commandPath, std::string prefix,
                            std::vector<std::string> keys = {}) {
        RunningProcess p;
        p.executablePath = exePath;
        p.executable = exePath.substr(exePath.rfind('/') + 1);
        p.commandPath = std::move(commandPath);
        p.winePrefix = std::move(prefix);
        p.gameKeys = std::move(keys);
        return p;
    };
    const struct {
        const char* what;
        RunningProcess process;
        std::vector<std::string> keys;
    } cases[] = {
        {"Wine's C: in the prefix",
         process("/opt/wine/bin/wine64-preloader",
                 "C:\\Program Files\\Hollow Knight\\hollow_knight.exe", "/g/hk"),
         {"lutris:hollow-knight"}},
        {"another prefix",
         process("/opt/wine/bin/wine64-preloader",
                 "C:\\Program Files\\Hollow Knight\\hollow_knight.exe", "/g/o"),
         {}},
        {"a native binary, in any case", process("/G/DEAD CELLS/deadcells", "", ""), {"gog:1"}},
        {"the folder's name alone is no match", process("/g/Dead Cells2/x", "", ""), {}},
        {"a folder holding the home", process("/home/u/bin/tool", "", ""), {}},
        {"the environment first",
         process("/g/Dead Cells/x", "", "", {"steam:9"}),
         {"steam:9", "gog:1"}},
    };
    // Keys have the form "<source>:<id>". Hollow Knight matches through its prefix's C:, while the
    // other prefix, /g/o, matches nothing. Matching ignores case, and "Dead Cells2" is a different
    // folder from "Dead Cells". A binary under a folder that holds the home is ignored. A key from
    // the environment comes before folder matches.
    for (const auto& c : cases)
        EXPECT_EQ(matcher.gameKeysOf(c.process), c.keys) << c.what;
    GameLibrary library;
    library.games = games;
    // Keys for several processes follow the processes' order.
    EXPECT_EQ(runningGameKeys(library, {cases[0].process, cases[2].process}, "/home/u"),
              (std::vector<std::string>{"lutris:hollow-knight", "gog:1"}));
}

// The libraries are read again only when a file they came from changed; a broken file is told
// at the reading that meets it, not at every look.
TEST(GameLibraryCache, ReadsAgainOnlyAfterAChange) {
    LauncherHome home;
    GameLibraryCache cache(home.home());
    // The first refresh always reads, even from an empty home.
    EXPECT_TRUE(cache.refresh());
    EXPECT_TRUE(cache.library().games.empty());
    // False: nothing changed, so nothing was read.
    EXPECT_FALSE(cache.refresh());

    home.write(".config/heroic/nile_config/nile/installed.json",
               json::array({{{"id", "a"}, {"path", "/g/Quake"}}}).dump());
    EXPECT_TRUE(cache.refresh()) << "a launcher installed";
    EXPECT_EQ(gamesOf(cache.library(), home.home()),
              std::vector<std::string>{"amazon a | Quake | /g/Quake |  | "});
    EXPECT_FALSE(cache.refresh());

    // Broken JSON: the next refresh reads it and reports one problem.
    home.write(".config/heroic/nile_config/nile/installed.json", "[{\"id\": ");
    EXPECT_TRUE(cache.refresh());
    EXPECT_EQ(cache.library().problems.size(), 1u);
    EXPECT_FALSE(cache.refresh()) << "told once";
}

TEST(GameSources, EveryRowIsReadAndKeysNameTheirSource) {
    for (const GameSource& source : gameSources()) {
        SCOPED_TRACE(std::string(source.key));
        // Every row's key looks up that same row.
        EXPECT_EQ(gameSourceOf(source.key), &source);
        EXPECT_NE(source.read, nullptr);
        EXPECT_FALSE(source.name.empty());
    }
    EXPECT_EQ(gameKeyOfEnvironmentEntry("SteamAppId=620"), "steam:620");
    // An app id of 0 is no game.
    EXPECT_EQ(gameKeyOfEnvironmentEntry("SteamAppId=0"), std::nullopt);
    EXPECT_EQ(gameKeyOfEnvironmentEntry("HOME=/home/u"), std::nullopt);
    EXPECT_EQ(gameKeyOfName("Steam_App_620"), "steam:620");
    // The source prefix is matched in any case, and the whole key is lowercased, id included.
    EXPECT_EQ(gameKeyOfName("LUTRIS:Celeste"), "lutris:celeste");
    EXPECT_EQ(gameKeyOfName("nosuch:1"), std::nullopt);
    EXPECT_EQ(gameKeyOfName("Celeste"), std::nullopt);
}

} // namespace
} // namespace zantor
