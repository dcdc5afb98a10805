// zantorctl set: every setting through the window's operations and rules, saved once.
#include "cli_test_home.h"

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

TEST_F(SetCommandTest, FunctionsByCodeNameOrMacro) {
    struct Case {
        const char* function;
        int code;
    } cases[] = {
        {"0", 0},
        {"54", 54},
        {"volume up", 24},
        {"DPI Cycle", 6},
        {"Play/Pause", 29},
        {"Open Terminal", 40},
        {"Triple jump", 43}, // a user macro
        {"Select All", 36},  // a built-in macro, by the menu's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        ASSERT_EQ(run({"set", "--config", "2", "button", "K2", c.function}), kExitOk) << err.str();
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
