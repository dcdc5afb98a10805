// zantorctl set: every setting through the window's operations and rules, saved once.
#include "cli_test_home.h"

#include "cli/setting_edits.h"
#include "platform/profile/profile_store.h"

#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace zantor::cli {
namespace {

using SetCommandTest = test::CliHome;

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
                   "dpi",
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
    EXPECT_EQ(out.str(), "configuration 3 saved\n");
    const nlohmann::json three = shown(3);
    EXPECT_EQ(three["buttonFunction"][4], 28);
    EXPECT_EQ(three["dpiStep"][1], 11);
    EXPECT_EQ(three["dpiEnabled"][5], false);
    EXPECT_EQ(three["dpiLevel"], 0);
    EXPECT_EQ(three["dpiColour"][0], (nlohmann::json{{"red", 0}, {"green", 0}, {"blue", 0}}));
    EXPECT_EQ(three["dpiColour"][1], (nlohmann::json{{"red", 15}, {"green", 15}, {"blue", 15}}));
    EXPECT_EQ(three["dpiDisplayColour"][1], 0x0F0F0F);
    EXPECT_EQ(three["ledType"], 1);
    EXPECT_EQ(three["ledCycleTime"], 5);
    EXPECT_EQ(three["cycleColourOn"], (nlohmann::json{0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(three["cycleColourMask"], 0x12);
    EXPECT_EQ(three["pointerSpeed"], 0);
    EXPECT_EQ(three["wheelSpeed"], 9);
    EXPECT_EQ(three["pollingRate"], 0);
    EXPECT_EQ(three["fireTime"], 300);
    EXPECT_EQ(three["wheelStatus"], 1);
    EXPECT_EQ(shown(1), before) << "only configuration 3 changes";
}

// What set takes, get prints and show --json gives are one vocabulary: for every setting, get
// prints a value set takes (setting it again changes nothing), and show --json holds the same.
TEST_F(SetCommandTest, GetAndShowJsonGiveBackWhatSetTook) {
    struct Case {
        Arguments set;
        Arguments get;
        const char* printed;
    };
    // clang-format off
    const Case cases[] = {
        {{"button", "back", "Mute"}, {"button", "back"}, "Mute"},
        {{"button", "K2", "Triple jump"}, {"button", "middle"}, "Triple jump"}, // a user macro
        {{"button", "forward", "Select All"}, {"button", "forward"}, "Select All"},
        {{"dpi", "2", "4800"}, {"dpi", "2"}, "4800 on"},
        {{"dpi", "6", "3200", "dpi", "6", "off"}, {"dpi", "6"}, "3200 off"},
        {{"dpi-active", "4"}, {"dpi-active"}, "4"},
        // In the mouse's 16 steps a channel, as the window shows it.
        {{"dpi-colour", "3", "#FF0000"}, {"dpi-colour", "3"}, "#FF0F0F"},
        {{"lighting", "color-cycle"}, {"lighting"}, "Color cycle"},
        {{"lighting-speed", "6"}, {"lighting-speed"}, "6"},
        {{"cycle-colours", "red,Blue"}, {"cycle-colours"}, "Blue,Red"},
        {{"cycle-colours", "all"}, {"cycle-colours"}, "all"},
        {{"pointer-speed", "10"}, {"pointer-speed"}, "10"},
        {{"scroll-lines", "7"}, {"scroll-lines"}, "7"},
        {{"polling-rate", "1000"}, {"polling-rate"}, "1000"},
        {{"fire-interval", "120"}, {"fire-interval"}, "120"},
        {{"wheel", "alternate"}, {"wheel"}, "alternate"},
    };
    // clang-format on
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set[0] + " " + c.set[1]);
        covered.insert(c.set[0]);
        Arguments set{"set", "--config", "2"};
        set.insert(set.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(run(set), kExitOk) << err.str();
        Arguments get{"get", "--config", "2"};
        get.insert(get.end(), c.get.begin(), c.get.end());
        ASSERT_EQ(run(get), kExitOk) << err.str();
        EXPECT_EQ(out.str(), std::string(c.printed) + "\n");

        // Given back to set, what get printed means what it meant (a DPI level's two words one
        // at a time).
        const std::string config = configFile();
        std::vector<std::string> values{c.printed};
        if (c.get[0] == "dpi")
            values = {values[0].substr(0, values[0].find(' ')),
                      values[0].substr(values[0].find(' ') + 1)};
        for (const std::string& value : values) {
            Arguments again{"set", "--config", "2"};
            again.insert(again.end(), c.get.begin(), c.get.end());
            again.push_back(value);
            ASSERT_EQ(run(again), kExitOk) << err.str();
        }
        EXPECT_EQ(configFile(), config);

        const nlohmann::json json = said(2);
        const nlohmann::json& value = c.get.size() == 2 ? json[c.get[0]][c.get[1]] : json[c.get[0]];
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (c.get[0] == "dpi") {
            EXPECT_EQ(value["resolution"].dump() + (value["on"] ? " on" : " off"), c.printed);
        } else if (c.get[0] == "cycle-colours") {
            EXPECT_EQ(value.size(), std::string(c.printed) == "all" ? 7u : 2u);
        } else {
            EXPECT_EQ(text, c.printed);
        }
    }
    for (const SettingEdit& edit : settingEdits())
        EXPECT_TRUE(covered.contains(std::string(edit.name))) << edit.name << " is not covered";

    // The names of set, not the file's numbers, in every command (as measured before).
    ASSERT_EQ(
        run({"set", "--config", "3", "pointer-speed", "10", "scroll-lines", "7", "polling-rate",
             "1000", "dpi", "2", "1600", "dpi-active", "4", "lighting-speed", "6"}),
        kExitOk)
        << err.str();
    const nlohmann::json three = said(3);
    EXPECT_EQ(three["pointer-speed"], 10);
    EXPECT_EQ(three["scroll-lines"], 7);
    EXPECT_EQ(three["polling-rate"], 1000);
    EXPECT_EQ(three["dpi"]["2"]["resolution"], 1600);
    EXPECT_EQ(three["dpi-active"], 4);
    EXPECT_EQ(three["lighting-speed"], 6);
    ASSERT_EQ(run({"profiles", "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())["profiles"][2]["dpi-active"], 4);
}

TEST_F(SetCommandTest, GetRefusesWhatIsNotASetting) {
    EXPECT_EQ(run({"get", "colour"}), kExitUsage);
    EXPECT_NE(err.str().find("'colour' is not a setting; valid: button dpi"), std::string::npos)
        << err.str();
    EXPECT_EQ(run({"get", "button"}), kExitUsage);
    EXPECT_NE(err.str().find("button needs a BUTTON"), std::string::npos) << err.str();
    EXPECT_EQ(run({"get", "dpi", "7"}), kExitUsage);
    EXPECT_EQ(run({"get", "wheel", "1"}), kExitUsage);
}

TEST_F(SetCommandTest, FunctionsByCodeNameOrMacro) {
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
        ASSERT_EQ(run({"set", "--config", "2", "button", "K2", c.function}), kExitOk) << err.str();
        EXPECT_EQ(err.str(), c.note);
        EXPECT_EQ(shown(2)["buttonFunction"][2], c.code);
    }
}

TEST_F(SetCommandTest, TheWindowsRulesHoldAndAreTold) {
    // K0 has the only left click: it moves to the next button.
    ASSERT_EQ(run({"set", "button", "left", "Mute"}), kExitOk) << err.str();
    EXPECT_NE(err.str().find("the left click moved to K1 (right)"), std::string::npos);
    EXPECT_EQ(shown(1)["buttonFunction"], (nlohmann::json{28, 1, 3, 5, 4, 6}));
    // On K5, the last button, the left click stays.
    ASSERT_EQ(run({"set", "button", "K1", "2", "button", "dpi", "1", "button", "K2", "3", "button",
                   "dpi", "Mute"}),
              kExitOk);
    EXPECT_NE(err.str().find("K5 (dpi) keeps the left click"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["buttonFunction"][5], 1);

    // Turning off the active level moves it on, wrapping; the only level on stays on.
    ASSERT_EQ(run({"set", "dpi-active", "6", "dpi", "6", "off"}), kExitOk);
    EXPECT_NE(err.str().find("the active level moved to DPI 1"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["dpiLevel"], 0);
    ASSERT_EQ(run({"set", "dpi", "2", "off", "dpi", "3", "off", "dpi", "4", "off", "dpi", "5",
                   "off", "dpi", "1", "off"}),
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
        {{"colour", "red"}, "'colour' is not a setting; valid: button, dpi, dpi-active"},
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
        {{"lighting", "4"}, "valid: Breathing, Color cycle, Steady, Off, 0 to 3"},
        {{"lighting-speed", "0"}, "'0' is not a lighting speed; valid: 1 to 6"},
        {{"cycle-colours", "red,,blue"},
         "'' is not a cycle colour; valid: all, or names of Yellow"},
        {{"pointer-speed", "11"}, "valid: 1 to 10"},
        {{"scroll-lines", "x"}, "'x' is not a number of scroll lines"},
        {{"polling-rate", "2000"}, "valid: 125, 250, 500, 1000 (Hz)"},
        {{"fire-interval", "-1"}, "valid: 0 to 300 (ms)"},
        {{"wheel", "1"}, "valid: standard, alternate"},
        {{"dpi", "2"}, "'dpi' needs LEVEL RESOLUTION|on|off"},
        // A good setting before a bad one is not saved either.
        {{"pointer-speed", "3", "fire-interval", "301"}, "'301' is not a fire interval"},
    };
    const std::string before = configFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Arguments args{"set"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(run(args), kExitUsage);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("nothing was saved"), std::string::npos);
    }
    EXPECT_EQ(run({"set", "--config", "6", "wheel", "standard"}), kExitUsage);
    EXPECT_NE(err.str().find("configuration 6 is the tray's scratch configuration; choose 1 to 5"),
              std::string::npos);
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
        profile::ProfileStore window; // the other program's own INI layer
        ASSERT_TRUE(window.write(file, "Init", "CurConfig", "1"));
        const std::string one = level1(1), two = level1(2);
        std::optional<profile::ProfileStore::Hold> switching;
        {
            auto hold = window.hold(file);
            ASSERT_TRUE(hold) << hold.error().message;
            switching.emplace(std::move(*hold));
        }
        std::vector<std::string> args{"--home", home.path(), "--simulate"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        std::ostringstream out, err;
        int status = -1;
        std::thread zantorctl([&] { status = runZantorctl(args, out, err); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the command is under way
        ASSERT_TRUE(window.write(file, "Init", "CurConfig", "2"));   // the switch, under its lock
        switching.reset();
        zantorctl.join();
        EXPECT_EQ(status, kExitOk) << err.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        profile::ProfileStore fresh;
        EXPECT_EQ(fresh.read(file, "Init", "CurConfig", 16), "2") << "the switch was undone";
        EXPECT_EQ(level1(1), one) << "the configuration current before the switch was edited";
        if (c.command[0] == "set") {
            EXPECT_NE(level1(2), two);
        }
    }
}

TEST_F(SetCommandTest, PushesOnlyTheCurrentConfigurationToAMouseThatIsThere) {
    ASSERT_EQ(run({"--simulate", "--trace", "set", "--config", "2", "fire-interval", "99"}),
              kExitOk);
    EXPECT_EQ(err.str().find(" > 07 "), std::string::npos) << "configuration 2 is not current";
    EXPECT_EQ(shown(2)["fireTime"], 99);

    ASSERT_EQ(run({"--simulate", "--trace", "set", "fire-interval", "120"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("configuration 1 saved and applied to the mouse"), std::string::npos)
        << out.str();
    EXPECT_NE(err.str().find("> 07 12 00 0F"), std::string::npos) << err.str();
    EXPECT_EQ(shown(1)["fireTime"], 120);

    ASSERT_EQ(run({"set", "fire-interval", "7"}), kExitOk);
    EXPECT_NE(out.str().find("the mouse was not updated"), std::string::npos);
    EXPECT_NE(err.str().find("zantorctl: no ZANTOR mouse found"), std::string::npos);
    EXPECT_EQ(shown(1)["fireTime"], 7);
}

} // namespace
} // namespace zantor::cli
