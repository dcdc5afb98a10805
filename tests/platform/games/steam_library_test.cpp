/*
 * Tests that Steam's libraries are read. The VDF parser is fed the text Steam writes and must
 * refuse malformed text, saying which line is at fault. SteamFixture writes app manifests and
 * libraryfolders.vdf under a temporary home, and readSteamGames is run there through a
 * LibraryReading. Each test then checks the games found and the problems reported: every root and
 * listed library folder is read once, a Proton runtime is left out, and each broken file is
 * reported once.
 */
#include "platform/games/game_source.h"
#include "platform/games/steam/steam_library.h"
#include "platform/games/steam/vdf_reader.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zantor {
namespace {

namespace fs = std::filesystem;

TEST(VdfReader, ReadsWhatSteamWrites) {
    const auto document = parseVdf(R"(// written by Steam
"AppState"
{
	"appid"		"1091500"
	"name"		"Cyberpunk \"2077\" \\ edition"
	"UserConfig"
	{
		"language"		"english" [$LINUX]
	}
	bare	word
}
)");
    ASSERT_TRUE(document) << document.error().message;
    // Keys are looked up in any case: "appstate" finds "AppState".
    const VdfNode* state = document->child("appstate");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->valueOf("APPID"), "1091500");
    EXPECT_EQ(state->valueOf("name"), "Cyberpunk \"2077\" \\ edition");
    // An unquoted word is taken as a key or a value.
    EXPECT_EQ(state->valueOf("bare"), "word");
    ASSERT_NE(state->child("UserConfig"), nullptr);
    // The [$LINUX] condition after a value is skipped.
    EXPECT_EQ(state->child("UserConfig")->valueOf("language"), "english");
    EXPECT_EQ(state->valueOf("UserConfig"), "") << "a section has no value";
}

TEST(VdfReader, RefusesMalformedFilesSayingWhere) {
    const std::string deep = std::string(kMaxVdfDepth, '{');
    // kMaxVdfDepth + 1 sections are opened and none is closed, so the depth check fires before the
    // file ends.
    std::string nested;
    for (std::size_t i = 0; i < kMaxVdfDepth + 1; ++i)
        nested += "\"k\" {\n";
    std::string many;
    // kMaxVdfEntries + 1 lines, each one unquoted key and value.
    for (std::size_t i = 0; i <= kMaxVdfEntries; ++i)
        many += "a b\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"\"AppState\"\n{\n\"name\" \"open", "line 3: a quoted word has no closing quote"},
        {"\"AppState\" {\n\"appid\" \"1\"\n", "line 3: the file ends inside a section"},
        {"\"a\" \"b\"\n}", "line 2: a closing brace closes nothing"},
        {"{ \"a\" \"b\" }", "line 1: a section has no name"},
        {"\"AppState\" { \"appid\" }", "line 1: 'appid' has neither a value nor a section"},
        {"\"key\"", "line 1: 'key' has neither a value nor a section"},
        {nested, "nested deeper than"},
        {many, "more than 100000 entries"},
    };
    for (const auto& c : cases) {
        const auto document = parseVdf(c.text);
        // The first 60 characters are shown, since the nested and many texts are long.
        ASSERT_FALSE(document) << c.text.substr(0, 60);
        EXPECT_NE(document.error().message.find(c.message), std::string::npos)
            << document.error().message;
    }
}

// Steam folders as Steam lays them out, under a home of the test's.
class SteamFixture {
public:
    std::string home() const { return dir_.path(); }
    std::string root(const std::string& under) const { return dir_.file(under); }
    // Writes steamapps/appmanifest_<id>.acf for an app whose StateFlags is 4; installdir may be
    // left empty.
    void manifest(const std::string& library, const std::string& appId, const std::string& name,
                  const std::string& installDir = "") {
        write(library + "/steamapps/appmanifest_" + appId + ".acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"" + name +
                  "\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" + installDir + "\"\n}\n");
    }
    // Newer layout: numbered sections, each with a path and an empty apps section.
    void libraryFolders(const std::string& root, const std::vector<std::string>& folders) {
        std::string text = "\"libraryfolders\"\n{\n";
        for (std::size_t i = 0; i < folders.size(); ++i)
            text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + folders[i] +
                    "\"\n\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n";
        write(root + "/steamapps/libraryfolders.vdf", text + "}\n");
    }
    // Parent folders are made first.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        test::writeFile(path, text);
    }

private:
    test::TempDir dir_;
};

// Runs the Steam reader alone over the home.
GameLibrary readSteam(const std::string& home) {
    LibraryReading reading(home);
    readSteamGames(reading);
    return reading.library();
}

std::vector<std::string> namesOf(const GameLibrary& library) {
    std::vector<std::string> names;
    for (const InstalledGame& game : library.games)
        names.push_back(game.id + " " + game.name);
    // Sorted, so the tests do not depend on the order in which roots are read.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SteamLibrary, EveryRootAndLibraryFolderOnceAndNoTools) {
    SteamFixture steam;
    const std::string native = steam.root(".local/share/Steam");
    const std::string second = steam.root("games/SteamLibrary");
    const std::string flatpak = steam.root(".var/app/com.valvesoftware.Steam/.local/share/Steam");
    steam.manifest(native, "1091500", "Cyberpunk 2077", "Cyberpunk 2077");
    steam.manifest(native, "1493710", "Proton Experimental");
    steam.manifest(second, "1086940", "Baldur's Gate 3");
    steam.manifest(flatpak, "1245620", "ELDEN RING");
    // The native root lists itself and the second library; ~/.steam/steam is a link to it.
    steam.libraryFolders(native, {native, second});
    fs::create_directories(steam.root(".steam"));
    fs::create_directory_symlink(native, steam.root(".steam/steam"));
    // Older files list a folder as a value.
    steam.write(flatpak + "/steamapps/libraryfolders.vdf",
                "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n\t\"1\"\t\"" + second +
                    "\"\n}\n");

    const GameLibrary library = readSteam(steam.home());
    EXPECT_EQ(namesOf(library),
              (std::vector<std::string>{"1086940 Baldur's Gate 3", "1091500 Cyberpunk 2077",
                                        "1245620 ELDEN RING"}));
    EXPECT_TRUE(library.problems.empty()) << library.problems.front();
    // byName matches regardless of case.
    ASSERT_NE(library.byName("elden ring"), nullptr);
    EXPECT_EQ(library.byName("elden ring")->id, "1245620");
    // The Proton runtime's manifest does not become a game.
    EXPECT_EQ(library.byName("Proton Experimental"), nullptr);
    ASSERT_NE(library.byName("Cyberpunk 2077"), nullptr);
    // A game's folder is <library>/steamapps/common/<installdir>.
    EXPECT_EQ(library.byName("Cyberpunk 2077")->folder,
              native + "/steamapps/common/Cyberpunk 2077");
}

TEST(SteamLibrary, ABadFileIsRefusedAndTheRestRead) {
    SteamFixture steam;
    const std::string native = steam.root(".local/share/Steam");
    steam.manifest(native, "1091500", "Cyberpunk 2077");
    // An unterminated quote.
    steam.write(native + "/steamapps/appmanifest_1.acf", "\"AppState\"\n{\n\"name\" \"open\n");
    // A manifest with a name but no appid.
    steam.write(native + "/steamapps/appmanifest_2.acf", "\"AppState\" { \"name\" \"No id\" }");
    // One byte over kMaxSteamManifestBytes, made of spaces.
    steam.write(native + "/steamapps/appmanifest_3.acf",
                std::string(kMaxSteamManifestBytes + 1, ' '));
    // A folder named like a manifest.
    fs::create_directory(native + "/steamapps/appmanifest_4.acf");
    steam.write(native + "/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" {");

    // ~/.steam/steam is the same folder: its broken files are told once.
    fs::create_directories(steam.root(".steam"));
    fs::create_directory_symlink(native, steam.root(".steam/steam"));

    const GameLibrary library = readSteam(steam.home());
    EXPECT_EQ(namesOf(library), std::vector<std::string>{"1091500 Cyberpunk 2077"});
    // Five problems, though the native root is reached twice.
    EXPECT_EQ(library.problems.size(), 5u) << "each broken file once";
    const auto said = [&](const std::string& file, const std::string& why) {
        return std::any_of(library.problems.begin(), library.problems.end(), [&](auto& p) {
            return p.find(file) != std::string::npos && p.find(why) != std::string::npos;
        });
    };
    EXPECT_TRUE(said("appmanifest_1.acf", "no closing quote"));
    EXPECT_TRUE(said("appmanifest_2.acf", "no app id or name"));
    EXPECT_TRUE(said("appmanifest_3.acf", "larger than"));
    EXPECT_TRUE(said("appmanifest_4.acf", "not a regular file"));
    EXPECT_TRUE(said("libraryfolders.vdf", "ends inside a section"));
}

TEST(SteamLibrary, NoSteamNoGames) {
    test::TempDir home;
    const GameLibrary library = readSteam(home.path());
    EXPECT_TRUE(library.games.empty());
    // A home with no Steam yields no games and no problems.
    EXPECT_TRUE(library.problems.empty());
}

} // namespace
} // namespace zantor
