/*
 * Drives zantorctl in-process through runZantorctl against a temporary home that the data
 * generator fills before each test. Standard output and error are captured in string streams. The
 * fixture puts --home ahead of every argument list, so each test sees only its own home. Several
 * tests overwrite config.ini with a few lines to see how commands read partial files. The tests
 * cover show, profiles and macros in text and JSON, naming of buttons and languages, usage errors
 * with their exit codes, an unreadable config file, help and version, and option syntax.
 */
#include "cli/commands.h"

#include "support/file_modes_hold.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace zantor::cli {
namespace {

class ZantorctlTest : public ::testing::Test {
protected:
    // A home the generator cannot write stops the test here, before any command runs.
    void SetUp() override { ASSERT_TRUE(tools::writeShippedData(home.path())); }

    // Both streams are emptied first, so each check sees only this call's output; tests that need
    // no --home, or a late one, call runZantorctl directly.
    int run(Arguments args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--home", home.path()});
        return runZantorctl(args, out, err);
    }

    test::TempDir home;
    std::ostringstream out, err;
};

TEST_F(ZantorctlTest, ShowRawJsonHasEveryMemberOfTheLoadedConfiguration) {
    // With --raw the JSON carries the loaded configuration's members under these keys, plus the
    // shown and current configuration numbers, the language and the user macros.
    ASSERT_EQ(run({"show", "2", "--json", "--raw"}), kExitOk) << err.str();
    const auto json = nlohmann::json::parse(out.str());
    for (const char* key :
         {"buttonFunction", "dpiLevel", "wheelStatus",   "macroMode2",   "cycleColourMask",
          "cycleColourOn",  "dpiStep",  "dpiEnabled",    "dpiColour",    "dpiDisplayColour",
          "dpiStepCell",    "ledType",  "ledCycleTime",  "pointerSpeed", "wheelSpeed",
          "pollingRate",    "fireTime", "currentConfig", "shownConfig",  "language",
          "userMacros"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["shownConfig"], 2);
    EXPECT_EQ(json["currentConfig"], 1);
    EXPECT_EQ(json["fireTime"], 30);
    EXPECT_EQ(json["dpiColour"][0]["blue"], 15);
    EXPECT_EQ(json["userMacros"].size(), 6u);
    EXPECT_EQ(json["userMacros"][1]["name"], "Rapid fire");
    EXPECT_EQ(json["userMacros"][1]["lines"][0], "[↓]L-KEY");
}

TEST_F(ZantorctlTest, ShowDefaultsToTheCurrentConfiguration) {
    test::writeFile(home.file("skins/config/config.ini"),
                    "[Init]\nCurConfig=3\nVER_SEL=0\n[Config3]\nK0=1\nK1=44\nFIRE_TIME=12345\n");
    ASSERT_EQ(run({"show"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("Configuration 3, the current one (Korean interface)"),
              std::string::npos)
        << out.str();
    // The library's macro 4, as the window lists it whichever configuration it shows.
    EXPECT_NE(out.str().find("K1  right    44  \"gg 입력\" (user macro 4)"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Fire interval: 1234ms"), std::string::npos);

    // Given a number, JSON reports the requested configuration (6) apart from the file's current
    // one (3).
    ASSERT_EQ(run({"show", "6", "--json"}), kExitOk) << err.str();
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["current"], 3);
    EXPECT_EQ(json["config"], 6);
}

TEST_F(ZantorctlTest, ShowSpeaksTheWindowsLanguage) {
    // VER_SEL=1 selects the English interface, and DPI_LEVEL=1 makes the second level active,
    // shown as DPI 2. Stored speeds appear one higher: LED_CYC_TIME=5 reads as speed 6 of 6,
    // DPI_SPEED=9 as 10 of 10, and WHEEL_SPEED=0 as 1 scroll line.
    test::writeFile(home.file("skins/config/config.ini"),
                    "[Init]\nCurConfig=1\nVER_SEL=1\n[Config2]\nDPI_LEVEL=1\nDPI_SET1=4\n"
                    "DPI_SET_EN1=1\nDPI1_R=15\nDPI1_G=15\nDPI1_B=0\nDPI_SET2=40\nLED_TYPE=2\n"
                    "LED_CYC_TIME=5\nCYC_7COL_EN=5\nDPI_SPEED=9\nWHEEL_SPEED=0\nUSB_SPEED=3\n"
                    "WHEEL_STATUS=1\n");
    ASSERT_EQ(run({"show", "2"}), kExitOk) << err.str();
    for (const char* line : {
             "Configuration 2; the current one is 1 (English interface)",
             "DPI levels (active: DPI 2)",
             "  * DPI 2  1000 dpi  on  #0F0FFF\n",
             "    DPI 3   step 40  off #FFFFFF\n", // a step no table holds, from a file
             "Lighting: Steady, speed 6 of 6\n",
             "Cycle colours: Yellow Pink\n",
             "Pointer speed: 10 of 10\nScroll lines: 1\nWheel: alternate\nPolling rate: 1000 Hz",
         })
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
}

// In text the current configuration is marked with '*'. JSON lists exactly five profiles, so index
// 1 is configuration 2.
TEST_F(ZantorctlTest, ProfilesSummariseTheFiveConfigurations) {
    ASSERT_EQ(run({"profiles"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("  2  DPI 3 (800 dpi, 6 levels on)  Breathing  500 Hz  buttons: "
                             "mouse function 1, mouse function 2"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("* 1  DPI 2"), std::string::npos);

    ASSERT_EQ(run({"profiles", "--json"}), kExitOk) << err.str();
    const auto json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["current"], 1);
    ASSERT_EQ(json["profiles"].size(), 5u);
    EXPECT_EQ(json["profiles"][1]["config"], 2);
    // dpi-active counts levels from 1, as set and show --json do.
    EXPECT_EQ(json["profiles"][1]["dpi-active"], 3) << "as set and show --json count it";
    EXPECT_EQ(json["profiles"][1]["resolution"], 800);
    EXPECT_EQ(json["profiles"][1]["polling-rate"], 500);
    EXPECT_EQ(json["profiles"][1]["button"]["back"], "Rapid fire");
}

TEST_F(ZantorctlTest, ButtonFunctionsAreNamedAsTheWindowNamesThem) {
    // The source tree's skins are copied in so button functions can be named from them;
    // skip_existing keeps the generated config.ini instead of the committed one.
    std::filesystem::copy(std::string(ZANTOR_SOURCE_DIR) + "/resources/skins", home.file("skins"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_existing);
    ASSERT_EQ(run({"show", "4"}), kExitOk) << err.str();
    // The same button K4 is a media key in configuration 4 and user macro 2 in configuration 2,
    // each named with its function number.
    EXPECT_NE(out.str().find("K4  back     24  \"Volume Up\" (media key: Volume Increment)"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(run({"show", "2"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("K4  back     42  \"Rapid fire\" (user macro 2)"), std::string::npos)
        << out.str();
}

TEST_F(ZantorctlTest, MacrosOfEachSource) {
    // --builtin gives the 8 built-in macros; each carries its events with codes and its text
    // lines, where a delay is an indented line such as "    30ms".
    ASSERT_EQ(run({"macros", "--builtin", "--json"}), kExitOk) << err.str();
    const auto builtIns = nlohmann::json::parse(out.str());
    ASSERT_EQ(builtIns.size(), 8u);
    EXPECT_EQ(builtIns[0]["name"], "Copy");
    EXPECT_EQ(builtIns[0]["events"][0]["code"], 0xE0);
    EXPECT_EQ(builtIns[0]["lines"][1], "    30ms");

    // With only VER_SEL=0, macros reads Macro_CN.dat and names mouse buttons in language 0's
    // words.
    test::writeFile(home.file("skins/config/config.ini"), "[Init]\nVER_SEL=0\n");
    ASSERT_EQ(run({"macros"}), kExitOk) << err.str();
    EXPECT_NE(out.str().find("Macro_CN.dat"), std::string::npos);
    EXPECT_NE(out.str().find("\"더블 클릭\""), std::string::npos);
    EXPECT_NE(out.str().find("[↓]左键"), std::string::npos) << "mouse buttons named for language 0";

    // --file reads the named macro file whatever the language; entry 2 of the shipped English file
    // repeats 3 times.
    ASSERT_EQ(run({"macros", "--file", home.file("Macro_EN.dat"), "--json"}), kExitOk);
    EXPECT_EQ(nlohmann::json::parse(out.str())[2]["repeatCount"], 3);
}

TEST_F(ZantorctlTest, ErrorsSayWhatIsWrongAndFail) {
    // Each case gives arguments, a fragment the error output must contain, and the exit status:
    // kExitUsage for wrong usage, kExitError for an unreadable file.
    struct Case {
        const char* name;
        Arguments args;
        const char* message;
        int status;
    } cases[] = {
        {"no command", {}, "no command", kExitUsage},
        {"unknown command", {"frobnicate"}, "unknown command 'frobnicate'", kExitUsage},
        {"bad number", {"show", "0"}, "'0' is not a configuration number", kExitUsage},
        {"extra argument", {"show", "1", "2"}, "not expected: 2", kExitUsage},
        {"unknown option", {"show", "--xml"}, "not expected: --xml", kExitUsage},
        {"missing value", {"macros", "--file"}, "--file: 1 required PATH missing", kExitUsage},
        {"missing file", {"export"}, "FILE is required", kExitUsage},
        {"help of no command", {"help", "frobnicate"}, "unknown command 'frobnicate'", kExitUsage},
        {"help of no subcommand",
         {"help", "macro", "frob"},
         "unknown command 'frob' (see zantorctl macro --help)",
         kExitUsage},
        {"missing macro file",
         {"macros", "--file", "/nonexistent.dat"},
         "cannot read the macro file",
         kExitError},
        {"conflicting sources",
         {"macros", "--builtin", "--file", "x"},
         "--builtin excludes --file",
         kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // runZantorctl is called directly so --home names an empty folder; show then fails with
    // kExitError, not a usage status.
    Arguments noHome{"--home", home.file("nothing-here"), "show"};
    EXPECT_EQ(runZantorctl(noHome, out, err), kExitError);
    EXPECT_NE(err.str().find("no configuration file"), std::string::npos);
}

// A config.ini without read permission is told by its reason, never as a missing file.
TEST_F(ZantorctlTest, AnUnreadableConfigurationFileIsToldAsPermissionDenied) {
    const std::string file = home.file("skins/config/config.ini");
    // Mode 0 takes away read permission from the seeded config file.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    zantor::test::FileModesHold modes;
    // A reading command (show) and a writing one (set) must both report the system's reason and
    // must not fall back to the missing-file message.
    for (Arguments args : {Arguments{"show"}, Arguments{"set", "dpi", "1", "800"}}) {
        SCOPED_TRACE(args.front());
        EXPECT_EQ(run(args), kExitError);
        EXPECT_NE(err.str().find("Permission denied"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("no configuration file"), std::string::npos) << err.str();
    }
}

// Each form must print to standard output, exit with kExitOk and leave error output empty; this
// covers nested help, help after a command, and -h after a global option.
TEST_F(ZantorctlTest, HelpAndVersionAsLinuxToolsGiveThem) {
    struct Case {
        Arguments args;
        const char* shows;
    } cases[] = {
        {{"--help"}, "Usage: zantorctl [OPTIONS] [SUBCOMMAND]"},
        {{"-h"}, "Usage: zantorctl [OPTIONS] [SUBCOMMAND]"},
        {{"help"}, "Usage: zantorctl [OPTIONS] [SUBCOMMAND]"},
        {{"help", "export"}, "Usage: zantorctl export [OPTIONS] FILE [N]"},
        {{"help", "macro", "new"}, "Usage: zantorctl macro new [OPTIONS] NAME [EVENT...]"},
        {{"export", "--help"}, "Usage: zantorctl export [OPTIONS] FILE [N]"},
        {{"--simulate", "show", "-h"}, "--json"},
        {{"--version"}, "zantorctl 0.2.0\n"},
        {{"-V"}, "zantorctl 0.2.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(run(c.args), kExitOk) << err.str();
        EXPECT_NE(out.str().find(c.shows), std::string::npos) << out.str();
        EXPECT_EQ(err.str(), "");
    }
    // The message ties the absence of "Buttons" to a rule: plain help prints usage only and runs
    // no command.
    EXPECT_EQ(run({"help"}), kExitOk);
    EXPECT_EQ(out.str().find("Buttons"), std::string::npos) << "help runs no command";
}

TEST_F(ZantorctlTest, OptionValuesWithOrWithoutEquals) {
    // --file takes its value either as the next argument or after '='.
    for (const Arguments& args : {Arguments{"macros", "--file", home.file("Macro_EN.dat")},
                                  Arguments{"macros", "--file=" + home.file("Macro_EN.dat")}}) {
        ASSERT_EQ(run(args), kExitOk) << err.str();
        EXPECT_NE(out.str().find("Macro_EN.dat"), std::string::npos);
    }
    // Global options also after the command.
    Arguments late{"show", "--json", "--home=" + home.path(), "2"};
    // The global --home= is honoured after the command and among show's own options; run() is
    // bypassed so no second --home is added.
    ASSERT_EQ(runZantorctl(late, out, err), kExitOk) << err.str();
}

} // namespace
} // namespace zantor::cli
