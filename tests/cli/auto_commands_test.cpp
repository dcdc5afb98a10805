// zantorctl auto and notifications, on a fresh home.
#include "cli_test_home.h"
#include "support/spawned_process.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace zantor::cli {
namespace {

// Runs zantorctl against a fresh home with the environment pinned, so the focus source and the
// launcher libraries that are found depend only on what each test sets up.
class AutoCommandsTest : public test::CliHome {
protected:
    // HOME points into the test home, so only the launcher folders a test creates are found; the
    // old HOME and DISPLAY are kept for TearDown.
    void SetUp() override {
        CliHome::SetUp();
        // An X11 session without a display, whatever runs the tests: the focus line depends on
        // it (the e2e test has the X server).
        ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SWAYSOCK");
        // A Steam library of the test's: none, unless a test makes one.
        if (const char* was = std::getenv("HOME"))
            savedHome_ = was;
        ::setenv("HOME", home.file("user").c_str(), 1);
        if (const char* display = std::getenv("DISPLAY"))
            display_ = display;
        ::unsetenv("DISPLAY");
    }
    // Restores HOME, or unsets it if it was unset before; DISPLAY is put back only if there was
    // one.
    void TearDown() override {
        if (savedHome_)
            ::setenv("HOME", savedHome_->c_str(), 1);
        else
            ::unsetenv("HOME");
        if (display_)
            ::setenv("DISPLAY", display_->c_str(), 1);
        CliHome::TearDown();
    }
    // The values from before SetUp, left empty when the variable was unset.
    std::optional<std::string> savedHome_;
    std::optional<std::string> display_;

    // Runs auto list --json, expects success and shows stderr on failure, then parses stdout as
    // JSON.
    nlohmann::json listed() {
        EXPECT_EQ(run({"auto", "list", "--json"}), kExitOk) << err.str();
        return nlohmann::json::parse(out.str());
    }
};

TEST_F(AutoCommandsTest, RulesDefaultAndNotificationsAreKeptInTheHome) {
    EXPECT_EQ(listed(), nlohmann::json::parse(R"({"rules": [], "default": "previous",
                                                  "notifications": true,
                                                  "focus": {"source": "no focus source: following running programs",
                                                            "advice": "this session has no display; a program that runs switches its configuration, the focused window does not"}})"));
    ASSERT_EQ(run({"auto", "add", "quake", "3"}), kExitOk) << err.str();
    ASSERT_EQ(run({"auto", "add", "Steam Game", "2"}), kExitOk);
    // A name that differs only in case replaces the existing rule: the listing keeps the first
    // position and the spelling quake, but the rule now has configuration 5.
    ASSERT_EQ(run({"auto", "add", "QUAKE", "5"}), kExitOk);
    ASSERT_EQ(run({"auto", "default", "4"}), kExitOk);
    ASSERT_EQ(run({"notifications", "off"}), kExitOk);
    EXPECT_EQ(listed(), nlohmann::json::parse(
                            R"({"rules": [{"program": "quake", "config": 5, "game": null},
                                                            {"program": "Steam Game", "config": 2,
                                                             "game": null}],
                                                  "default": 4, "notifications": false,
                                                  "focus": {"source": "no focus source: following running programs",
                                                            "advice": "this session has no display; a program that runs switches its configuration, the focused window does not"}})"));
    // The text form numbers rules from 1, then prints the default, notifications as on or off, and
    // the focus line with its advice indented by two spaces.
    ASSERT_EQ(run({"auto", "list"}), kExitOk);
    EXPECT_EQ(out.str(), "1. quake -> configuration 5\n2. Steam Game -> configuration 2\n"
                         "when no rule matches: 4\nnotifications: off\n"
                         "focused window: no focus source: following running programs\n"
                         "  this session has no display; a program that runs switches its "
                         "configuration, the focused window does not\n");

    // Removal also ignores case: the lower-case name removes the rule that was added with
    // capitals.
    ASSERT_EQ(run({"auto", "remove", "steam game"}), kExitOk) << err.str();
    ASSERT_EQ(run({"auto", "default", "previous"}), kExitOk);
    const auto after = listed();
    EXPECT_EQ(after["rules"].size(), 1u);
    EXPECT_EQ(after["default"], "previous");
}

// A DISPLAY without a server is no focus source either: listen follows running programs only.
// So on another Wayland desktop that offers no toplevel list and whose XWayland does not answer.
TEST_F(AutoCommandsTest, ADisplayThatDoesNotAnswerIsNoFocusSource) {
    // The empty entry is an X11 session with only DISPLAY set; the other also sets a Wayland
    // socket name that nothing serves.
    for (const char* wayland : {"", "wayland-zantor-none"}) {
        SCOPED_TRACE(wayland);
        ::setenv("XDG_CURRENT_DESKTOP", *wayland ? "Hyprland" : "XFCE", 1);
        if (*wayland)
            ::setenv("WAYLAND_DISPLAY", wayland, 1);
        ::setenv("DISPLAY", ":4711", 1);
        // Both variables are cleared right after the listing, so the next round and the next test
        // start without them.
        const auto focus = listed()["focus"];
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        EXPECT_EQ(focus["source"], "no focus source: following running programs");
        EXPECT_EQ(focus["advice"], "the display :4711 does not answer; a program that runs "
                                   "switches its configuration, the focused window does not");
    }
}

// The extension counts as installed because its folder and metadata file exist under
// XDG_DATA_HOME; with no shell to confirm it runs, the listing falls back to running programs and
// prints the command that enables it.
TEST_F(AutoCommandsTest, OnGnomeTheListSaysHowToEnableTheExtension) {
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    const std::string data = home.file("data");
    std::filesystem::create_directories(data +
                                        "/gnome-shell/extensions/zantor-focus@zantor.github.io");
    zantor::test::writeFile(
        data + "/gnome-shell/extensions/zantor-focus@zantor.github.io/metadata.json", "{}");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // No GNOME Shell here to say it runs the extension, and its settings list nothing.
    ASSERT_EQ(run({"auto", "list"}), kExitOk);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("WAYLAND_DISPLAY");
    // The match is a substring that ends at the opening parenthesis, so the reason that follows it
    // is not checked.
    EXPECT_NE(out.str().find("focused window: running programs only (GNOME Shell does not run "
                             "the extension)\n  GNOME Shell did not say whether it runs the "
                             "extension zantor-focus@zantor.github.io ("),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("run once: gnome-extensions enable zantor-focus@zantor.github.io"),
              std::string::npos)
        << out.str();
}

// Each wrong call must exit with the given status, print the given message on stderr, and leave
// the rules file exactly as the one valid add wrote it.
TEST_F(AutoCommandsTest, WrongArgumentsSayWhatIsWrongAndChangeNothing) {
    ASSERT_EQ(run({"auto", "add", "quake", "3"}), kExitOk);
    const std::string before = zantor::test::readFile(home.file("autoprofile.ini"));
    struct Case {
        Arguments args;
        int status;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {{"auto"}, kExitUsage, "A subcommand is required"},
        {{"auto", "add", "quake"}, kExitUsage, "N is required"},
        {{"auto", "add", "quake", "6"}, kExitUsage, "'6' is not a configuration (1 to 5)"},
        {{"auto", "add", "quake", "2x"}, kExitUsage, "'2x' is not a configuration"},
        {{"auto", "add", "", "2"}, kExitUsage, "is not a program name"},
        {{"auto", "add", "a\nb", "2"}, kExitUsage, "is not a program name"},
        {{"auto", "add", " quake", "2"}, kExitUsage, "is not a program name"},
        {{"auto", "add", std::string(300, 'q'), "2"}, kExitUsage, "longer than 255 bytes"},
        {{"auto", "remove", "doom"}, kExitError, "no rule for 'doom'"},
        {{"auto", "default", "0"}, kExitUsage, "'0' is not a configuration (1 to 5) or previous"},
        {{"auto", "list", "--xml"}, kExitUsage, "not expected: --xml"},
        {{"notifications", "maybe"}, kExitUsage, "expected on or off"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The trace names the subcommand, or auto when that is the only argument.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // This also covers remove of an absent rule, which fails with kExitError rather than a
        // usage error but still writes nothing.
        EXPECT_EQ(zantor::test::readFile(home.file("autoprofile.ini")), before);
    }
}

// A stored rule whose configuration is outside 1 to 5 is reported on stderr by number and program
// name and left out of the list, while the valid rule stays.
TEST_F(AutoCommandsTest, ADamagedRuleIsNamedAndDroppedOnTheNextChange) {
    zantor::test::writeFile(
        home.file("autoprofile.ini"),
        "[Rules]\nCount=2\nProgram1=quake\nConfig1=9\nProgram2=doom\nConfig2=2\n");
    ASSERT_EQ(run({"auto", "list"}), kExitOk);
    EXPECT_NE(err.str().find("rule 1 (quake) names configuration 9, not 1 to 5; left out"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("quake"), std::string::npos);
    // After an unrelated change, the JSON listing holds only the valid rule.
    ASSERT_EQ(run({"notifications", "on"}), kExitOk);
    EXPECT_EQ(listed()["rules"], nlohmann::json::parse(R"([{"program": "doom", "config": 2,
                                                              "game": null}])"));
}

// Rules naming installed games, by their launcher's name or by key, say which game; games of
// every launcher list by name with their launcher, a running one marked.
TEST_F(AutoCommandsTest, RulesForGamesSaySoAndGamesListWithTheirLauncher) {
    const std::string apps = home.file("user/.local/share/Steam/steamapps");
    std::filesystem::create_directories(apps);
    zantor::test::writeFile(apps + "/appmanifest_1086940.acf",
                            "\"AppState\"\n{\n\t\"appid\"\t\"1086940\"\n"
                            "\t\"name\"\t\"Baldur's Gate 3\"\n}\n");
    // Heroic's Epic store, with a native game that runs now.
    const std::string celeste = home.file("user/Games/Heroic/Celeste");
    std::filesystem::create_directories(celeste);
    // A process started from a binary inside the game's install folder; it lives while running is
    // in scope, and it is what marks that game as running.
    zantor::test::SpawnedProcess running(ZANTOR_WINE_LIKE, celeste + "/Celeste.bin",
                                         celeste + "/Celeste.bin");
    const std::string legendary = home.file("user/.config/heroic/legendaryConfig/legendary");
    std::filesystem::create_directories(legendary);
    // The installed list holds a game and an entry with is_dlc true; only the game appears in the
    // games output.
    zantor::test::writeFile(legendary + "/installed.json",
                            nlohmann::json{{"Salt",
                                            {{"app_name", "Salt"},
                                             {"title", "Celeste"},
                                             {"install_path", celeste},
                                             {"platform", "Linux"},
                                             {"is_dlc", false}}},
                                           {"SaltDlc",
                                            {{"app_name", "SaltDlc"},
                                             {"title", "Celeste DLC"},
                                             {"install_path", "/x"},
                                             {"is_dlc", true}}}}
                                .dump());
    ASSERT_EQ(run({"auto", "games"}), kExitOk) << err.str();
    // Each game prints its name and then its launcher in parentheses, with running added when its
    // process exists; --names prints the names alone.
    EXPECT_EQ(out.str(), "Baldur's Gate 3 (Steam)\nCeleste (Heroic (Epic), running)\n");
    ASSERT_EQ(run({"auto", "games", "--names"}), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "Baldur's Gate 3\nCeleste\n");
    // A rule finds its game by title, ignoring case, or by a launcher prefix and id, which is
    // taken as given even with no manifest; a name that matches nothing gets game null.
    ASSERT_EQ(run({"auto", "add", "baldur's gate 3", "3"}), kExitOk) << err.str();
    ASSERT_EQ(run({"auto", "add", "steam:1091500", "2"}), kExitOk);
    ASSERT_EQ(run({"auto", "add", "bg3", "4"}), kExitOk);
    ASSERT_EQ(run({"auto", "add", "CELESTE", "5"}), kExitOk);
    // A title match keeps the user's spelling as the program and records the launcher's own id,
    // such as the app_name Salt rather than the title.
    EXPECT_EQ(listed()["rules"], nlohmann::json::parse(R"json([
        {"program": "baldur's gate 3", "config": 3, "game": {"source": "Steam", "id": "1086940"}},
        {"program": "steam:1091500", "config": 2, "game": {"source": "Steam", "id": "1091500"}},
        {"program": "bg3", "config": 4, "game": null},
        {"program": "CELESTE", "config": 5, "game": {"source": "Heroic (Epic)", "id": "Salt"}}])json"));
    ASSERT_EQ(run({"auto", "list"}), kExitOk);
    // Only the numbered rule lines are compared, cut at the first "when"; each game rule ends with
    // its launcher and id.
    EXPECT_EQ(out.str().substr(0, out.str().find("when")),
              "1. baldur's gate 3 -> configuration 3 (Steam game 1086940)\n"
              "2. steam:1091500 -> configuration 2 (Steam game 1091500)\n"
              "3. bg3 -> configuration 4\n"
              "4. CELESTE -> configuration 5 (Heroic (Epic) game Salt)\n");
}

// A library file that cannot be read is named once, even where two paths reach it, and the rest
// is listed.
TEST_F(AutoCommandsTest, ABrokenLibraryFileIsNamedOnce) {
    const std::string steam = home.file("user/.local/share/Steam");
    std::filesystem::create_directories(steam + "/steamapps");
    // The library file stops inside a section, yet the manifest beside it is still listed.
    zantor::test::writeFile(steam + "/steamapps/libraryfolders.vdf",
                            "\"libraryfolders\" { \"0\" {");
    zantor::test::writeFile(steam + "/steamapps/appmanifest_620.acf",
                            "\"AppState\" { \"appid\" \"620\" \"name\" \"Portal 2\" }");
    std::filesystem::create_directories(home.file("user/.steam"));
    // The symlink is a second path to the same folder, and the error line must still appear only
    // once.
    std::filesystem::create_directory_symlink(steam, home.file("user/.steam/steam"));
    ASSERT_EQ(run({"auto", "games"}), kExitOk);
    EXPECT_EQ(out.str(), "Portal 2 (Steam)\n");
    EXPECT_EQ(err.str(), "zantorctl auto games: " + steam +
                             "/steamapps/libraryfolders.vdf: line 1: the file ends inside a "
                             "section; not read\n");
}

// Whatever bytes the names hold, --json prints valid JSON.
TEST_F(AutoCommandsTest, NamesThatAreNotUtf8StillListAsJson) {
    // Bytes that are not UTF-8 are accepted as a program name, and the JSON output still parses.
    ASSERT_EQ(run({"auto", "add", "\xff\xfe", "2"}), kExitOk) << err.str();
    const auto rules = listed()["rules"];
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]["program"], "\xEF\xBF\xBD\xEF\xBF\xBD"); // two U+FFFD
    EXPECT_EQ(rules[0]["config"], 2);
}

// A directory at the rules file's path makes the save fail, so the exit status is an error and the
// message names that path.
TEST_F(AutoCommandsTest, AFailedSaveIsReported) {
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directory(home.file("autoprofile.ini"));
    EXPECT_EQ(run({"auto", "add", "quake", "3"}), kExitError);
    EXPECT_NE(err.str().find("zantorctl auto add: cannot write " + home.file("autoprofile.ini")),
              std::string::npos)
        << err.str();
    // The reason must not be repeated within the message, and nothing goes to stdout.
    EXPECT_EQ(err.str().find("not saved: not saved"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace zantor::cli
