/*
 * Tests the exchange of a whole configuration through a separate file, and the factory reset of
 * the main configuration file. exportConfig writes the current settings and macros into [Config7]
 * of the exchange file and leaves its other sections alone. importConfig reads that section back,
 * but refuses the whole import with a reason as soon as a value falls outside what the editors can
 * give. resetToFactory rebuilds Config1 to Config5 from built-in defaults and the CfgReset
 * sections, then calls its reload callback and after that its push callback.
 */
#include "config/exchange.h"

#include "config/config_file.h"
#include "config/settings.h"
#include "macro/macro_files.h"
#include "platform/message/user_messages.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace zantor {
namespace {

using test::readFile;
using test::writeFile;

// The config.ini path is kept so that tests can show that export and import never create it.
class ExchangeTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string configFile = dir.file("config.ini");
    std::string exchangeFile = dir.file("backup.ini");
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};

    // Changes one setting of each kind away from the defaults, so a round trip that dropped any of
    // them would show.
    void editSomething() {
        MouseConfig& c = settings.config;
        c.loadFactoryDefaults();
        c.setButtonFunction(3, 44);
        c.setDpiStep(4, 1);
        c.toggleDpiEnabled(0);
        c.setDpiColourFromScreen(5, ScreenColour::fromBgr(0x123456));
        // Clearing bit 2 of the factory mask 0x7F leaves 0x7B, which the import must restore.
        c.toggleCycleColour(2);
        c.setLedType(3);
        c.fireTime = 120;
        c.macroMode2 = 9;
        settings.macros.userMacros[0].setName("Burst");
        settings.macros.userMacros[0].eventCount = 1;
        settings.macros.userMacroCount = 1;
    }
};

TEST_F(ExchangeTest, ExportThenImportRestoresEverything) {
    editSomething();
    // The [Other] section must survive the export, and the stale K0=99 in [Config7] must be
    // replaced by the exported value 1.
    writeFile(exchangeFile, "[Other]\nkeep=1\n[Config7]\nK0=99\n");
    ASSERT_TRUE(exportConfig(settings, exchangeFile));
    EXPECT_TRUE(readFile(exchangeFile).starts_with("[Other]\nkeep=1\n[Config7]\nK0=1\n"));

    const MouseConfig exported = settings.config;
    const auto exportedMacro = settings.macros.userMacros[0];
    // Both the configuration and the macro table are reset before the import, so every restored
    // value has to come from the file.
    settings.config.loadFactoryDefaults();
    settings.macros = {};
    ASSERT_TRUE(importConfig(settings, exchangeFile));

    const MouseConfig& c = settings.config;
    for (int b = 0; b < kButtonCount; ++b)
        EXPECT_EQ(c.buttonFunction[b], exported.buttonFunction[b]);
    EXPECT_EQ(c.dpiStep, exported.dpiStep);
    EXPECT_EQ(c.dpiEnabled, exported.dpiEnabled);
    EXPECT_EQ(c.dpiColour, exported.dpiColour);
    EXPECT_EQ(c.dpiDisplayColour, exported.dpiDisplayColour);
    EXPECT_EQ(c.dpiStepCell, exported.dpiStepCell);
    EXPECT_EQ(c.cycleColourOn, exported.cycleColourOn);
    EXPECT_EQ(c.cycleColourMask, 0x7B);
    EXPECT_EQ(c.ledType, 3);
    EXPECT_EQ(c.fireTime, 120);
    EXPECT_EQ(c.macroMode2, 9);
    ASSERT_EQ(settings.macros.userMacroCount, 1);
    EXPECT_EQ(settings.macros.userMacros[0], exportedMacro);
    EXPECT_FALSE(std::filesystem::exists(configFile)) << "config.ini is not touched";
}

// A file with no exported configuration, or one holding a value no editor could give, is
// refused with the reason: the record and its macros stay as they were.
TEST_F(ExchangeTest, AnImportThatWouldStoreWhatNoEditorGivesChangesNothing) {
    // clang-format off
    struct Case { const char* name; std::string text; const char* message; } cases[] = {
        {"no section", "[Config1]\nK0=1\n", "holds no exported configuration (no [Config7] section)"},
        {"missing", "", "No such file or directory"},
        {"function -214", "[Config7]\nK0=1\nK3=-214\n", "K3=-214 is outside 0 to 54"},
        {"function 9999", "[Config7]\nK0=9999\n", "K0=9999 is outside 0 to 54"},
        {"led type 99", "[Config7]\nK0=1\nLED_TYPE=99\n", "LED_TYPE=99 is outside 0 to 3"},
        {"polling rate 99", "[Config7]\nK0=1\nUSB_SPEED=99\n", "USB_SPEED=99 is outside 0 to 3"},
        {"wheel -1", "[Config7]\nK0=1\nWHEEL_SPEED=-1\n", "WHEEL_SPEED=255 is outside 0 to 9"},
        {"dpi step 255", "[Config7]\nK0=1\nDPI_SET2=255\n", "DPI_SET2=255 is outside 0 to 11"},
        {"colour", "[Config7]\nK0=1\nDPI1_G=214748364\n", "DPI1_G=214748364 is outside 0 to 15"},
        {"fire time", "[Config7]\nK0=1\nFIRE_TIME=301\n", "FIRE_TIME=301 is outside 0 to 300"},
        {"dpi level", "[Config7]\nK0=1\nDPI_LEVEL=6\n", "DPI_LEVEL=6 is outside 0 to 5"},
    };
    // clang-format on
    editSomething();
    // The values and macros are captured once. Every refused case must leave them exactly like
    // this.
    const auto values = configValues(settings.config);
    const auto macros = settings.macros.userMacros;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed on every pass so that the "missing" case really finds no file.
        std::filesystem::remove(exchangeFile);
        if (!c.text.empty())
            writeFile(exchangeFile, c.text);
        const Status imported = importConfig(settings, exchangeFile);
        ASSERT_FALSE(imported);
        EXPECT_NE(imported.error().message.find(c.message), std::string::npos)
            << imported.error().message;
        // The range checks must run before anything is stored, because even the first bad key
        // leaves all the earlier ones unapplied.
        EXPECT_EQ(configValues(settings.config), values);
        EXPECT_EQ(settings.macros.userMacroCount, 1);
        EXPECT_EQ(settings.macros.userMacros, macros);
    }
    // A refused import reports only through its Status and posts no user message.
    EXPECT_TRUE(messages.messages.empty());
}

// Each [ConfigN] gets MACRO_MODE2 = 10 + n, FIRE_TIME = n and one macro. Factory sections exist
// only for 2, 3 and 5, plus the English form of 5.
TEST_F(ExchangeTest, FactoryResetRebuildsTheFiveConfigurationsInOrder) {
    const std::string macros = "macroNum=1\n0=066\n";
    std::string ini = "[Init]\nCurConfig=5\nVER_SEL=1\n";
    for (int n = 1; n <= 6; ++n)
        ini += "[Config" + std::to_string(n) + "]\nK0=1\nMACRO_MODE2=" + std::to_string(10 + n) +
               "\nFIRE_TIME=" + std::to_string(n) + "\n" + macros;
    ini += "[CfgReset2]\nFIRE_TIME=200\nMACRO_MODE2=2\n[CfgReset3]\nFIRE_TIME=201\n"
           "[CfgReset5]\nFIRE_TIME=205\n[CfgReset_EN5]\nFIRE_TIME=255\n";
    writeFile(configFile, ini);

    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        settings.language = language;
        settings.currentConfig = 5;
        // Configuration 5 is loaded first, so the MACRO_MODE2 it carries (15) is the value the
        // reset must copy into Config1.
        ASSERT_TRUE(loadConfig(settings, configFile, 5, ConfigSource::Saved));
        const std::string macroModeBefore = std::to_string(settings.config.macroMode2);
        std::vector<std::string> calls;
        ASSERT_TRUE(resetToFactory(settings, configFile, dir.file("Macro.dat"),
                                   {[&] { calls.push_back("reload"); },
                                    [&] {
                                        calls.push_back("push");
                                        return Status(Ok{});
                                    }}));
        // The reload callback must run before the push callback.
        EXPECT_EQ(calls, (std::vector<std::string>{"reload", "push"}));

        auto snapshot = profiles.snapshot(configFile);
        // Config1 takes the built-in defaults rather than any section, so its FIRE_TIME is 50.
        // Config4 has no factory section and becomes zeros.
        EXPECT_EQ(snapshot.read("Config1", "FIRE_TIME", 5), "50") << "built-in defaults";
        EXPECT_EQ(snapshot.read("Config1", "MACRO_MODE2", 5), macroModeBefore)
            << "the current configuration's MACRO_MODE2";
        EXPECT_EQ(snapshot.read("Config2", "FIRE_TIME", 5), "200");
        EXPECT_EQ(snapshot.read("Config2", "MACRO_MODE2", 5), "2");
        EXPECT_EQ(snapshot.read("Config3", "FIRE_TIME", 5), "201");
        EXPECT_EQ(snapshot.read("Config4", "FIRE_TIME", 5), "0") << "missing factory section";
        // Language 1 reads CfgReset_EN5 (255), and language 0 reads CfgReset5 (205).
        EXPECT_EQ(snapshot.read("Config5", "FIRE_TIME", 5), language == 1 ? "255" : "205");
        EXPECT_EQ(snapshot.read("Config6", "FIRE_TIME", 5), "6") << "not touched";
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(snapshot.read("Config" + std::to_string(n), "0", 10), "066")
                << "macro keys kept";
        // The current configuration 5 is reloaded from the rewritten file, and its macro count
        // comes back as 1.
        EXPECT_EQ(settings.config.fireTime, language == 1 ? 255 : 205) << "current reloaded";
        EXPECT_EQ(settings.macros.userMacroCount, 1);
        // The macros also end up in the [Macros] section of Macro.dat.
        EXPECT_EQ(profiles.read(dir.file("Macro.dat"), "Macros", "macroNum", 5), "1");
        EXPECT_EQ(snapshot.read("Init", "VER_SEL", 5), "1");
    }
}

} // namespace
} // namespace zantor
