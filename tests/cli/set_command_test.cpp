// zantorctl set: every setting through the window's operations and rules, saved once.
#include "cli_test_home.h"

#include "cli/setting_edits.h"
#include "platform/profile/profile_store.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace zantor::cli {
namespace {

using SetCommandTest = test::CliHome;

// Sets every kind of setting on configuration 3 in one command, then checks that the window's form
// shows each value as it is stored. Configuration 1 is read before and after to show the edits
// touched no other configuration.
TEST_F(SetCommandTest, ChangesEverySettingAsTheWindowShowsIt) {
    const nlohmann::json before = shown(1);
    ASSERT_EQ(run({"set",
                   "--config",
                   "3",
                   "button",
                   "back",
                   "Mute",
                   "dpi",
                   "2",
                   "4800",
                   "dpi-on",
                   "6",
                   "off",
                   "dpi-active",
                   "1",
                   "dpi-colour",
                   "1",
                   "#FFFFFF",
                   "dpi-colour",
                   "2",
                   "000000",
                   "lighting",
                   "color-cycle",
                   "lighting-speed",
                   "6",
                   "cycle-colours",
                   "red,Blue",
                   "pointer-speed",
                   "1",
                   "scroll-lines",
                   "10",
                   "polling-rate",
                   "125",
                   "fire-interval",
                   "300",
                   "wheel",
                   "alternate"}),
              kExitOk)
        << err.str();
    // One command with many settings still gives one save and one message, naming the
    // configuration given by --config.
    EXPECT_EQ(out.str(), "configuration 3 saved\n");
    const nlohmann::json three = shown(3);
    // "back" lands at index 4 of buttonFunction. "Mute" is code 28, the same code that the
    // window-rules test sees when the left button is set to Mute.
    EXPECT_EQ(three["buttonFunction"][4], 28);
    // Resolutions are stored as their index in the list 200, 400, …, 4800 (see the cases below),
    // so 4800, the twelfth entry, is stored as 11. The level is 1-based on the command line and
    // 0-based here, so level 2 is index 1.
    EXPECT_EQ(three["dpiStep"][1], 11);
    EXPECT_EQ(three["dpiEnabled"][5], false);
    // dpi-active 1 is stored as dpiLevel 0. Levels are 1-based for set and 0-based in the file.
    EXPECT_EQ(three["dpiLevel"], 0);
    // These are the values the test expects: #FFFFFF given for level 1 is kept as 0,0,0, and
    // 000000 given for level 2 is kept as 15,15,15, each channel in 16 steps. The "#" is optional,
    // as the level 2 value shows.
    EXPECT_EQ(three["dpiColour"][0], (nlohmann::json{{"red", 0}, {"green", 0}, {"blue", 0}}));
    EXPECT_EQ(three["dpiColour"][1], (nlohmann::json{{"red", 15}, {"green", 15}, {"blue", 15}}));
    EXPECT_EQ(three["dpiDisplayColour"][1], 0x0F0F0F);
    // Modes are numbered in the order Breathing, Color-cycle, Steady, Off, so color-cycle is 1.
    // The cycle-colours test later shows "lighting 0" printing Breathing.
    EXPECT_EQ(three["ledType"], 1);
    EXPECT_EQ(three["ledCycleTime"], 5);
    EXPECT_EQ(three["cycleColourOn"], (nlohmann::json{0, 1, 0, 0, 1, 0, 0}));
    // red and Blue set flags 1 and 4 of the seven, and the mask holds the same bits: 2 + 16 = 18 =
    // 0x12. The names match regardless of case.
    EXPECT_EQ(three["cycleColourMask"], 0x12);
    EXPECT_EQ(three["pointerSpeed"], 0);
    EXPECT_EQ(three["wheelSpeed"], 9);
    EXPECT_EQ(three["pollingRate"], 0);
    EXPECT_EQ(three["fireTime"], 300);
    EXPECT_EQ(three["wheelStatus"], 1);
    EXPECT_EQ(shown(1), before) << "only configuration 3 changes";
}

// What set takes, get prints and show --json gives are one vocabulary: for every setting and
// each of its values, get prints what set takes back (setting it again changes nothing), in one
// word but for a function's name, and show --json holds the same.
TEST_F(SetCommandTest, GetPrintsWhatSetTakesBackForEveryValueOfEverySetting) {
    // A function whose name set would take for another code: the menu's "Mute", with a user
    // macro of that name.
    ASSERT_EQ(run({"macro", "new", "Mute", "A:down", "A:up"}), kExitOk) << err.str();

    // One set command per case. The last word of set is the value, and the words before it name
    // what get reads.
    struct Case {
        Arguments set;       // setting, its BUTTON or LEVEL, the value
        std::string printed; // what get prints, empty: the value as given
    };
    std::vector<Case> cases;
    // Every function code from 0 to 54 is covered. For buttons only the round trip is checked, not
    // the printed text, because get prints function names that may hold spaces.
    for (int code = 0; code <= 54; ++code)
        cases.push_back({{"button", "forward", std::to_string(code)}, ""});
    for (const int dpi : {200, 400, 600, 800, 1000, 1200, 1600, 2000, 2400, 3200, 4000, 4800})
        cases.push_back({{"dpi", "2", std::to_string(dpi)}, ""});
    for (const char* onOff : {"off", "on"})
        cases.push_back({{"dpi-on", "3", onOff}, ""});
    for (int level = 1; level <= 6; ++level)
        cases.push_back({{"dpi-active", std::to_string(level)}, ""});
    // In the mouse's 16 steps a channel, as the window shows it.
    cases.push_back({{"dpi-colour", "3", "#FF0000"}, "#FF0F0F"});
    cases.push_back({{"dpi-colour", "5", "#000000"}, "#0F0F0F"});
    for (const char* colour : {"#FFFFFF", "#8F4F1F"})
        cases.push_back({{"dpi-colour", "5", colour}, ""});
    for (const char* mode : {"Breathing", "Color-cycle", "Steady", "Off"})
        cases.push_back({{"lighting", mode}, ""});
    // Other spellings are accepted on input but printed in one canonical form: "color cycle" →
    // "Color-cycle", and the number 0 → "Breathing".
    cases.push_back({{"lighting", "color cycle"}, "Color-cycle"});
    cases.push_back({{"lighting", "0"}, "Breathing"});
    for (int speed = 1; speed <= 6; ++speed)
        cases.push_back({{"lighting-speed", std::to_string(speed)}, ""});
    // Names are printed capitalised and in the tool's own order, so "red,Blue" comes back as
    // "Blue,Red".
    cases.push_back({{"cycle-colours", "red,Blue"}, "Blue,Red"});
    cases.push_back({{"cycle-colours", "White"}, ""});
    cases.push_back({{"cycle-colours", "all"}, ""});
    for (int step = 1; step <= 10; ++step) {
        cases.push_back({{"pointer-speed", std::to_string(step)}, ""});
        cases.push_back({{"scroll-lines", std::to_string(step)}, ""});
    }
    for (const char* hz : {"125", "250", "500", "1000"})
        cases.push_back({{"polling-rate", hz}, ""});
    for (const char* ms : {"0", "1", "7", "120", "299", "300"})
        cases.push_back({{"fire-interval", ms}, ""});
    for (const char* wheel : {"standard", "alternate"})
        cases.push_back({{"wheel", wheel}, ""});

    // Gathers the setting names used, so the loop's end can check them against settingEdits().
    std::set<std::string> covered;
    for (const Case& c : cases) {
        const std::string& setting = c.set[0];
        SCOPED_TRACE(setting + " " + c.set[1] + (c.set.size() > 2 ? " " + c.set[2] : ""));
        covered.insert(setting);
        // For "dpi 2 1600" this is "dpi 2", and for "lighting Steady" it is just "lighting".
        const Arguments which(c.set.begin(), c.set.end() - 1); // the setting and its BUTTON|LEVEL
        Arguments set{"set", "--config", "2"};
        set.insert(set.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(run(set), kExitOk) << err.str();
        Arguments get{"get", "--config", "2"};
        get.insert(get.end(), which.begin(), which.end());
        ASSERT_EQ(run(get), kExitOk) << err.str();
        ASSERT_FALSE(out.str().empty());
        // Strips the one trailing character. The next line checks that character is the newline,
        // so the output is exactly one line.
        const std::string printed = out.str().substr(0, out.str().size() - 1);
        EXPECT_EQ(out.str(), printed + "\n");
        // Buttons are skipped here: their printed form is a name such as "Volume Up", not the code
        // the case set.
        if (setting != "button") {
            EXPECT_EQ(printed, c.printed.empty() ? c.set.back() : c.printed);
            EXPECT_EQ(printed.find(' '), std::string::npos) << "not one word: " << printed;
        }

        // Given back to set, what get printed means what it meant.
        const std::string config = configFile();
        Arguments again{"set", "--config", "2"};
        again.insert(again.end(), which.begin(), which.end());
        again.push_back(printed);
        ASSERT_EQ(run(again), kExitOk) << err.str();
        // Giving the printed value back must leave config.ini byte for byte the same. A value that
        // meant something else would rewrite the file.
        EXPECT_EQ(configFile(), config) << printed << " set something else";

        // In the JSON, settings with a BUTTON or LEVEL are objects keyed by that word, e.g.
        // json["dpi"]["2"]. The rest are plain values.
        const nlohmann::json json = said(2);
        const nlohmann::json& value = which.size() == 2 ? json[setting][which[1]] : json[setting];
        if (setting == "cycle-colours") {
            // "all" means all seven colours. Otherwise one entry per name, counted by commas plus
            // one: "Blue,Red" → 2.
            EXPECT_EQ(value.size(),
                      printed == "all"
                          ? 7u
                          : std::size_t(1 + std::count(printed.begin(), printed.end(), ',')));
        } else {
            // Strings must equal the printed word. Numbers are compared by their JSON text, so
            // 1600 must print as "1600".
            EXPECT_EQ(value.is_string() ? value.get<std::string>() : value.dump(), printed);
        }
    }
    // Fails for any setting in settingEdits() that has no case above, so adding a setting without
    // a case is caught.
    for (const SettingEdit& edit : settingEdits())
        EXPECT_TRUE(covered.contains(std::string(edit.name))) << edit.name << " is not covered";

    // The menus' names where they name the function alone; a code where a name is ambiguous.
    const auto button = [&](const char* function) {
        // Sets and then reads back the forward button, returning get's whole output including the
        // newline.
        EXPECT_EQ(run({"set", "--config", "2", "button", "forward", function}), kExitOk)
            << err.str();
        EXPECT_EQ(run({"get", "--config", "2", "button", "forward"}), kExitOk) << err.str();
        return out.str();
    };
    // Menu names with spaces are printed as the menu shows them.
    EXPECT_EQ(button("Volume Up"), "Volume Up\n");
    EXPECT_EQ(button("Triple jump"), "Triple jump\n");
    // Code 28 is printed as a number: its menu name "Mute" would now pick the user macro created
    // at the test's start, so set would not take it back as 28.
    EXPECT_EQ(button("28"), "28\n") << "the user's macro Mute would take the name";
    // Given by its exact name, the user macro wins over the menu's function of the same name.
    EXPECT_EQ(button("Mute"), "Mute\n") << "the user's macro, by its exact name";

    // The names of set, not the file's numbers, in every command.
    ASSERT_EQ(run({"set",    "--config",
                   "3",      "pointer-speed",
                   "10",     "scroll-lines",
                   "7",      "polling-rate",
                   "1000",   "dpi",
                   "2",      "1600",
                   "dpi-on", "5",
                   "off",    "dpi-active",
                   "4",      "lighting-speed",
                   "6",      "lighting",
                   "1"}),
              kExitOk)
        << err.str();
    // show reports settings in set's own names and units: polling-rate 1000 rather than the file's
    // number, and the "1" given for lighting as "Color-cycle".
    const nlohmann::json three = said(3);
    EXPECT_EQ(three["pointer-speed"], 10);
    EXPECT_EQ(three["scroll-lines"], 7);
    EXPECT_EQ(three["polling-rate"], 1000);
    EXPECT_EQ(three["dpi"]["2"], 1600);
    EXPECT_EQ(three["dpi-on"]["5"], "off");
    EXPECT_EQ(three["dpi-active"], 4);
    EXPECT_EQ(three["lighting-speed"], 6);
    EXPECT_EQ(three["lighting"], "Color-cycle");
    // profiles lists configurations from index 0, so index 2 is configuration 3 and carries the
    // same vocabulary.
    ASSERT_EQ(run({"profiles", "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())["profiles"][2]["dpi-active"], 4);
    EXPECT_EQ(nlohmann::json::parse(out.str())["profiles"][2]["lighting"], "Color-cycle");
}

// get refuses an unknown setting, a missing or superfluous BUTTON/LEVEL, and a level out of 1–6,
// each with the usage exit code.
TEST_F(SetCommandTest, GetRefusesWhatIsNotASetting) {
    EXPECT_EQ(run({"get", "colour"}), kExitUsage);
    EXPECT_NE(err.str().find("'colour' is not a setting; valid: button dpi"), std::string::npos)
        << err.str();
    EXPECT_EQ(run({"get", "button"}), kExitUsage);
    EXPECT_NE(err.str().find("button needs a BUTTON"), std::string::npos) << err.str();
    EXPECT_EQ(run({"get", "dpi", "7"}), kExitUsage);
    // wheel takes no LEVEL, so a fourth word is refused rather than ignored.
    EXPECT_EQ(run({"get", "wheel", "1"}), kExitUsage);
    EXPECT_EQ(run({"get", "dpi", "1", "2"}), kExitUsage);
    ASSERT_EQ(run({"get", "--help"}), kExitOk);
    EXPECT_NE(out.str().find("Usage: zantorctl get [OPTIONS] SETTING [BUTTON|LEVEL]\n"),
              std::string::npos)
        << out.str();
}

TEST_F(SetCommandTest, FunctionsByCodeNameOrMacro) {
    // The note for spellings that differ from the user macro's only in case: the mouse's function
    // 11 is chosen, and the user is told how to get the macro.
    const std::string byExactName = "zantorctl: K2 (middle) gets the mouse's function (code 11); "
                                    "the user macro 'Rapid fire' is chosen by its exact name\n";
    struct Case {
        const char* function;
        int code;
        std::string note;
    } cases[] = {
        {"0", 0, ""},
        {"54", 54, ""},
        {"volume up", 24, ""},
        {"DPI Cycle", 6, ""},
        {"Play/Pause", 29, ""},
        {"Open Terminal", 40, ""},
        {"Triple jump", 43, ""}, // a user macro
        {"Select All", 36, ""},  // a built-in macro, by the menu's name
        // A user macro and the mouse's function 11 share a name: the exact spelling decides.
        {"Rapid fire", 42,
         "zantorctl: K2 (middle) plays the user macro 'Rapid fire'; the mouse's function of "
         "that name is code 11\n"},
        {"Rapid Fire", 11, byExactName},
        {"rapid fire", 11, byExactName},
        {"11", 11, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Each case sets K2 and checks both the stored code and the note on stderr; an empty note
        // means nothing is printed there.
        ASSERT_EQ(run({"set", "--config", "2", "button", "K2", c.function}), kExitOk) << err.str();
        EXPECT_EQ(err.str(), c.note);
        EXPECT_EQ(shown(2)["buttonFunction"][2], c.code);
    }
}

// The window's rules applied in order within one set command: the left click may not vanish, and
// an active or only DPI level may not be turned off. Each adjustment is reported on stderr.
TEST_F(SetCommandTest, TheWindowsRulesHoldAndAreTold) {
    // K0 has the only left click: it moves to the next button.
    ASSERT_EQ(run({"set", "button", "left", "Mute"}), kExitOk) << err.str();
    EXPECT_NE(err.str().find("the left click moved to K1 (right)"), std::string::npos);
    // The left click (code 1) moves from K0 to the next button, K1, which is why K1 holds 1
    // afterwards.
    EXPECT_EQ(shown(1)["buttonFunction"], (nlohmann::json{28, 1, 3, 5, 4, 6}));
    // On K5, the last button, the left click stays.
    ASSERT_EQ(run({"set", "button", "K1", "2", "button", "dpi", "1", "button", "K2", "3", "button",
                   "dpi", "Mute"}),
              kExitOk);
    EXPECT_NE(err.str().find("K5 (dpi) keeps the left click"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["buttonFunction"][5], 1);

    // Turning off the active level moves it on, wrapping; the only level on stays on.
    ASSERT_EQ(run({"set", "dpi-active", "6", "dpi-on", "6", "off"}), kExitOk);
    EXPECT_NE(err.str().find("the active level moved to DPI 1"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["dpiLevel"], 0);
    // Level 6 is already off from the previous command. After 2 to 5 are turned off, level 1 is
    // the only one on, so "dpi-on 1 off" is refused with a note.
    ASSERT_EQ(run({"set", "dpi-on", "2", "off", "dpi-on", "3", "off", "dpi-on", "4", "off",
                   "dpi-on", "5", "off", "dpi-on", "1", "off"}),
              kExitOk);
    EXPECT_NE(err.str().find("DPI 1 stays on: it is the only level on"), std::string::npos);
    EXPECT_EQ(shown(1)["dpiEnabled"], (nlohmann::json{true, false, false, false, false, false}));
    // A level that is off cannot become active.
    ASSERT_EQ(run({"set", "dpi-active", "4"}), kExitOk);
    EXPECT_NE(err.str().find("DPI 4 is off"), std::string::npos);
    EXPECT_EQ(shown(1)["dpiLevel"], 0);
}

TEST_F(SetCommandTest, RefusesWhatIsNotAValueAndSavesNothing) {
    struct Case {
        Arguments words;
        const char* message;
    } cases[] = {
        {{"colour", "red"}, "'colour' is not a setting; valid: button, dpi, dpi-on, dpi-active"},
        {{"button", "thumb", "1"}, "'thumb' is not a button; valid: left, right, middle"},
        {{"button", "K6", "1"}, "'K6' is not a button"},
        {{"button", "left", "55"},
         "'55' is not a function; valid: a code 0 to 54, or one of: "
         "Left Click, Right Click"},
        {{"button", "left", "Nothing"}, "Rapid fire"},
        {{"dpi", "0", "800"}, "'0' is not a DPI level; valid: 1 to 6"},
        {{"dpi", "2", "700"}, "valid: 200, 400, 600, 800"},
        {{"dpi-active", "7"}, "'7' is not a DPI level"},
        {{"dpi-colour", "1", "#FFF"}, "'#FFF' is not a colour; valid: #RRGGBB"},
        {{"dpi-colour", "1", "#GG0000"}, "is not a colour"},
        {{"lighting", "4"}, "valid: Breathing, Color-cycle, Steady, Off, 0 to 3"},
        {{"lighting-speed", "0"}, "'0' is not a lighting speed; valid: 1 to 6"},
        {{"cycle-colours", "red,,blue"},
         "'' is not a cycle colour; valid: all, or names of Yellow"},
        {{"pointer-speed", "11"}, "valid: 1 to 10"},
        {{"scroll-lines", "x"}, "'x' is not a number of scroll lines"},
        {{"polling-rate", "2000"}, "valid: 125, 250, 500, 1000 (Hz)"},
        {{"fire-interval", "-1"}, "valid: 0 to 300 (ms)"},
        {{"wheel", "1"}, "valid: standard, alternate"},
        {{"dpi", "2"}, "'dpi' needs LEVEL RESOLUTION"},
        {{"dpi", "2", "off"},
         "'off' is not a resolution; valid: 200, 400, 600, 800, 1000, 1200, "
         "1600, 2000, 2400, 3200, 4000, 4800; dpi-on LEVEL on|off turns a "
         "level on or off"},
        {{"dpi-on", "2", "1600"}, "'1600' is not on or off; valid: on, off"},
        {{"dpi-on", "7", "on"}, "'7' is not a DPI level"},
        // A good setting before a bad one is not saved either.
        {{"pointer-speed", "3", "fire-interval", "301"}, "'301' is not a fire interval"},
    };
    // Read once: none of the commands below may change config.ini at all.
    const std::string before = configFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Arguments args{"set"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        // Every refusal uses the usage exit code and says that nothing was saved.
        EXPECT_EQ(run(args), kExitUsage);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing was saved"), std::string::npos);
    }
    // Configuration 6 cannot be chosen with --config; only 1 to 5 can.
    EXPECT_EQ(run({"set", "--config", "6", "wheel", "standard"}), kExitUsage);
    EXPECT_NE(err.str().find("configuration 6 is the tray's scratch configuration; choose 1 to 5"),
              std::string::npos);
    // set with no setting at all is also a usage error.
    EXPECT_EQ(run({"set"}), kExitUsage);
    EXPECT_EQ(configFile(), before);
}

// The window's (or listen's) automatic switch holds config.ini's lock from its load to its push's
// last save. A set that starts meanwhile waits and then edits the configuration current after the
// switch; reading CurConfig first and pushing that configuration afterwards would undo the
// switch (a rule's switch back lost, the mouse left on the rule's configuration).
// A set or an apply of the current configuration while another program switches: the command
// works on the configuration switched to, and the switch stays.
TEST_F(SetCommandTest, ASetOrApplyDuringAnotherProgramsSwitchTakesTheConfigurationSwitchedTo) {
    const std::string file = home.file("skins/config/config.ini");
    const auto level1 = [&](int n) {
        profile::ProfileStore fresh;
        return fresh.read(file, "Config" + std::to_string(n), "DPI_SET0", 16);
    };
    struct Case {
        std::vector<std::string> command;
        const char* said;
    } const cases[] = {
        {{"set", "dpi", "1", "4800"}, "configuration 2 saved and applied to the mouse\n"},
        {{"apply"}, "configuration 2 applied to the mouse\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        // Stands for the other program. begin() takes config.ini's lock, and the lock is held
        // until commit() at the switch.
        profile::ProfileStore window; // the other program's own INI layer
        window.setHome(home.path());
        ASSERT_TRUE(window.write(file, "Init", "CurConfig", "1"));
        // Level-1 resolutions of configurations 1 and 2 before the command, to tell which
        // configuration it edited.
        const std::string one = level1(1), two = level1(2);
        std::optional<profile::ProfileStore::Change> switching;
        {
            auto change = window.begin("window: switch");
            ASSERT_TRUE(change) << change.error().message;
            switching.emplace(std::move(*change));
        }
        std::vector<std::string> args{"--home", home.path(), "--simulate"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        std::ostringstream out, err;
        int status = -1;
        // The command runs in-process on its own thread, so it can block on the lock while this
        // thread performs the switch.
        std::thread zantorctl([&] { status = runZantorctl(args, out, err); });
        // The 300 ms lets the command reach the lock and wait before CurConfig changes. A command
        // that had already read CurConfig as 1 would then act on configuration 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the command is under way
        ASSERT_TRUE(window.write(file, "Init", "CurConfig", "2"));   // the switch, under its lock
        // Committing ends the switch and releases the lock the command has been waiting on.
        // reset() then drops the Change.
        ASSERT_TRUE(switching->commit());
        switching.reset();
        zantorctl.join();
        EXPECT_EQ(status, kExitOk) << err.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        profile::ProfileStore fresh;
        EXPECT_EQ(fresh.read(file, "Init", "CurConfig", 16), "2") << "the switch was undone";
        EXPECT_EQ(level1(1), one) << "the configuration current before the switch was edited";
        // Only set edits the resolution, so configuration 2 must differ; apply only pushes.
        if (c.command[0] == "set") {
            EXPECT_NE(level1(2), two);
        }
    }
}

TEST_F(SetCommandTest, PushesOnlyTheCurrentConfigurationToAMouseThatIsThere) {
    // With --trace the device traffic goes to stderr. Configuration 2 is not current (CurConfig is
    // 1 in a fresh home), so nothing starting with 07 is sent, yet the file is saved.
    ASSERT_EQ(run({"--simulate", "--trace", "set", "--config", "2", "fire-interval", "99"}),
              kExitOk);
    EXPECT_EQ(err.str().find(" > 07 "), std::string::npos) << "configuration 2 is not current";
    EXPECT_EQ(shown(2)["fireTime"], 99);

    // Without --config the current configuration, 1, is edited, and it is both saved and pushed.
    ASSERT_EQ(run({"--simulate", "--trace", "set", "fire-interval", "120"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("configuration 1 saved and applied to the mouse"), std::string::npos)
        << out.str();
    EXPECT_NE(err.str().find("> 07 12 00 0F"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["fireTime"], 120);

    // Without --simulate no mouse is found: the change is still saved, and the output says the
    // mouse was not updated.
    ASSERT_EQ(run({"set", "fire-interval", "7"}), kExitOk);
    EXPECT_NE(out.str().find("the mouse was not updated"), std::string::npos);
    EXPECT_NE(err.str().find("zantorctl: no ZANTOR mouse found"), std::string::npos);
    EXPECT_EQ(shown(1)["fireTime"], 7);
}

} // namespace
} // namespace zantor::cli
