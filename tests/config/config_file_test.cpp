/*
 * Tests how one numbered configuration section of an INI-style file is loaded into and saved from
 * a Settings object. loadConfig fills every MouseConfig member from a [ConfigN] section, or from a
 * factory section chosen by language, and takes or keeps the macro table depending on the call.
 * saveConfig writes the keys back in a fixed order, and MacroCopy decides whether the macroNum and
 * numbered macro keys are rewritten. Each test gets a fresh temporary folder, a ProfileStore and a
 * CollectedMessages, so the files and any message shown to the user can both be checked. The last
 * test walks configValues and readConfigValues together to prove that reading and writing cover
 * the same keys.
 */
#include "config/config_file.h"

#include "config/settings.h"
#include "macro/macro_codec.h"
#include "platform/message/user_messages.h"
#include "platform/profile/profile_store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace zantor {
namespace {

using test::readFile;
using test::writeFile;

// The keys of a fresh Config section, in the order a save writes them.
const std::string kFactorySection =
    "[Config2]\nK0=1\nK1=2\nK2=3\nK3=5\nK4=4\nK5=6\nDPI_LEVEL=1\nWHEEL_STATUS=0\nMACRO_MODE2=0\n"
    "CYC_7COL_EN=127\n"
    "DPI_SET0=2\nDPI_SET_EN0=1\nDPI0_R=0\nDPI0_G=0\nDPI0_B=15\n"
    "DPI_SET1=4\nDPI_SET_EN1=1\nDPI1_R=15\nDPI1_G=15\nDPI1_B=0\n"
    "DPI_SET2=5\nDPI_SET_EN2=1\nDPI2_R=0\nDPI2_G=15\nDPI2_B=0\n"
    "DPI_SET3=7\nDPI_SET_EN3=1\nDPI3_R=15\nDPI3_G=0\nDPI3_B=15\n"
    "DPI_SET4=9\nDPI_SET_EN4=1\nDPI4_R=0\nDPI4_G=15\nDPI4_B=15\n"
    "DPI_SET5=11\nDPI_SET_EN5=1\nDPI5_R=0\nDPI5_G=0\nDPI5_B=0\n"
    "LED_TYPE=1\nLED_CYC_TIME=2\nDPI_SPEED=4\nWHEEL_SPEED=2\nUSB_SPEED=2\nFIRE_TIME=50\n";

// Members are initialised in declaration order, so dir must come before file, and profiles and
// messages before the settings built on them.
class ConfigFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string file = dir.file("config.ini");
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};
};

// With no macros and MacroCopy::Leave, a save into an empty file writes only the Config keys, byte
// for byte as listed in kFactorySection.
TEST_F(ConfigFileTest, AFreshSectionListsEveryKeyInSaveOrder) {
    settings.config.loadFactoryDefaults();
    ASSERT_TRUE(saveConfig(settings, file, 2, MacroCopy::Leave));
    EXPECT_EQ(readFile(file), kFactorySection);
}

// Each odd value shows one conversion rule. "abc" gives 0, and " -7x" skips the space and stops at
// the x. A nonzero flag 5 becomes true, and CYC_7COL_EN=255 keeps only the seven colour bits,
// 0x7F. LED_TYPE=257 comes back as 1, and FIRE_TIME=12345 as 1234 because its 5-byte buffer passes
// four characters.
TEST_F(ConfigFileTest, LoadConvertsValuesLikeTheCLibrary) {
    writeFile(file, "[Config3]\nK0=1\nK2=abc\nK3= -7x\nDPI_SET_EN3=5\nCYC_7COL_EN=255\n"
                    "LED_TYPE=257\nFIRE_TIME=12345\nDPI_SET0=1234567890123\nDPI1_R=16\n"
                    "DPI_LEVEL=9\n");
    ASSERT_TRUE(loadConfig(settings, file, 3, ConfigSource::Saved));
    const MouseConfig& c = settings.config;
    EXPECT_EQ(c.buttonFunction[2], 0);
    EXPECT_EQ(c.buttonFunction[3], -7);
    EXPECT_TRUE(c.dpiEnabled[3]);
    EXPECT_FALSE(c.dpiEnabled[2]);
    EXPECT_EQ(c.cycleColourMask, 0x7F);
    EXPECT_EQ(c.cycleColourOn, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(c.ledType, 1);
    EXPECT_EQ(c.fireTime, 1234);
    // DPI_SET keys get a 10-byte buffer, so "123456789" is read and the step keeps its low byte.
    EXPECT_EQ(c.dpiStep[0], 123456789 & 0xFF) << "nine characters arrive, low 8 bits kept";
    EXPECT_EQ(c.dpiColour[1].red, 16);
    // The display channel is (15 − level) × 16 + 15, so level 16 gives −1, whose low 8 bits are
    // 0xFF.
    EXPECT_EQ(c.dpiDisplayColour[1].red(), 0xFF) << "computed on the low 8 bits";
    EXPECT_EQ(c.dpiLevel, 9) << "stored as read";

    // Saving writes flags back as 0 or 1 and the mask as its seven bits, while the out-of-range
    // DPI_LEVEL is kept.
    ASSERT_TRUE(saveConfig(settings, file, 3, MacroCopy::Leave));
    const auto saved = readFile(file);
    EXPECT_NE(saved.find("DPI_SET_EN3=1\n"), std::string::npos);
    EXPECT_NE(saved.find("CYC_7COL_EN=127\n"), std::string::npos);
    EXPECT_NE(saved.find("DPI_LEVEL=9\n"), std::string::npos);
}

// An [Init] section ahead of the Config section survives, and the re-saved keys land in the same
// order with the same values.
TEST_F(ConfigFileTest, ASavedFileIsStableByteForByte) {
    writeFile(file, "[Init]\nCurConfig=2\nVER_SEL=1\n" + kFactorySection);
    ASSERT_TRUE(loadConfig(settings, file, 2, ConfigSource::Saved));
    ASSERT_TRUE(saveConfig(settings, file, 2, MacroCopy::Leave));
    EXPECT_EQ(readFile(file), "[Init]\nCurConfig=2\nVER_SEL=1\n" + kFactorySection);
}

// macroMode2 is set to 5 first because loadFactoryDefaults leaves it alone. The load must still
// zero it, since a missing key reads as 0 rather than keeping the old value.
TEST_F(ConfigFileTest, LoadOverwritesEveryMemberAndMissingKeysGiveZero) {
    settings.config.loadFactoryDefaults();
    settings.config.macroMode2 = 5;
    writeFile(file, "[Config1]\nK0=1\n");
    ASSERT_TRUE(loadConfig(settings, file, 1, ConfigSource::Saved));
    const MouseConfig& c = settings.config;
    EXPECT_EQ(c.buttonFunction[0], 1);
    EXPECT_EQ(c.buttonFunction[1], 0);
    EXPECT_EQ(c.macroMode2, 0);
    EXPECT_EQ(c.dpiLevel, 0);
    EXPECT_EQ(c.dpiEnabled, (std::array<bool, 6>{}));
    EXPECT_EQ(c.cycleColourMask, 0);
    EXPECT_EQ(c.fireTime, 0);
    // A missing step reads as 0, and level 1 with step 0 gives cell 78. Every expected cell in
    // these tests fits 66 + 12 × level + step.
    EXPECT_EQ(c.dpiStepCell[1], 78);
}

// Language 1 reads CfgReset_EN5, while languages 0 and 2 read CfgReset5. A missing CfgReset4 gives
// zeros without any message. A factory load never takes the macroNum of [Config5], so the count
// stays 3.
TEST_F(ConfigFileTest, FactoryLoadsReadTheResetSectionsAndLeaveMacrosAlone) {
    writeFile(file, "[CfgReset5]\nFIRE_TIME=5\n[CfgReset_EN5]\nFIRE_TIME=6\n"
                    "[Config5]\nmacroNum=1\n0=065\n");
    settings.macros.userMacroCount = 3;
    struct Case {
        const char* name;
        int language, n, fireTime;
    } cases[] = {{"English set", 1, 5, 6},
                 {"Korean set", 0, 5, 5},
                 {"language 2", 2, 5, 5},
                 {"missing section", 1, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.language = c.language;
        ASSERT_TRUE(loadConfig(settings, file, c.n, ConfigSource::Factory));
        EXPECT_EQ(settings.config.fireTime, c.fireTime);
        EXPECT_EQ(settings.macros.userMacroCount, 3);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// A Saved load replaces the in-memory macro table with the section's macros.
// loadConfigKeepingMacros reads [Config6] but leaves the user's table and count as they were.
TEST_F(ConfigFileTest, ANormalLoadTakesTheSectionsMacroCopyTheTrayLoadKeepsTheTable) {
    macro::MacroRecord macro;
    macro.setName("Copy");
    writeFile(file, "[Config1]\nK0=1\nmacroNum=1\n0=" + macro::encodeMacro(macro) + "\n");
    ASSERT_TRUE(loadConfig(settings, file, 1, ConfigSource::Saved));
    ASSERT_EQ(settings.macros.userMacroCount, 1);
    EXPECT_EQ(settings.macros.userMacros[0].nameUtf8(), "Copy");
    EXPECT_TRUE(messages.messages.empty());

    // The send-to-tray load takes the settings and leaves the table the user has.
    writeFile(file, "[Config6]\nK0=3\nmacroNum=1\n0=" + macro::encodeMacro(macro) + "\n");
    settings.macros.userMacros[0].setName("Mine");
    settings.macros.userMacroCount = 2;
    ASSERT_TRUE(loadConfigKeepingMacros(settings, file, 6));
    EXPECT_EQ(settings.config.buttonFunction[0], 3);
    EXPECT_EQ(settings.macros.userMacroCount, 2);
    EXPECT_EQ(settings.macros.userMacros[0].nameUtf8(), "Mine");
}

// On a missing file the configuration is zeroed and the macro table emptied. The ENOENT status
// names the file, and exactly one "Error" message is posted.
TEST_F(ConfigFileTest, AMissingFileGivesZerosAndSaysError) {
    settings.config.loadFactoryDefaults();
    settings.macros.userMacroCount = 4;
    const Status loaded = loadConfig(settings, dir.file("missing.ini"), 1, ConfigSource::Saved);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ENOENT);
    EXPECT_NE(loaded.error().message.find("missing.ini"), std::string::npos);
    EXPECT_EQ(settings.config.buttonFunction[0], 0);
    EXPECT_EQ(settings.macros.userMacroCount, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error");
}

// Loading a folder fails just like an unreadable file. The status message carries the folder's
// path, and the configuration is still zeroed.
TEST_F(ConfigFileTest, AFileThatCannotBeReadLoadsAsZerosAndSaysWhy) {
    settings.config.loadFactoryDefaults();
    const Status loaded = loadConfig(settings, dir.path(), 1, ConfigSource::Factory);
    ASSERT_FALSE(loaded) << "a folder is not a configuration file";
    EXPECT_NE(loaded.error().message.find(dir.path()), std::string::npos);
    EXPECT_EQ(settings.config.buttonFunction[0], 0);
}

// With Leave, the existing macroNum and its keys stay ahead of the new K0. With Include and a
// count of 1, macroNum becomes 1 and key 0 is rewritten from the table, while key 1 is left in the
// file.
TEST_F(ConfigFileTest, SavingWithoutMacrosKeepsTheSectionsMacroKeys) {
    writeFile(file, "[Config1]\nmacroNum=2\n0=abc\n1=def\n");
    settings.config.loadFactoryDefaults();
    ASSERT_TRUE(saveConfig(settings, file, 1, MacroCopy::Leave));
    const auto text = readFile(file);
    EXPECT_NE(text.find("macroNum=2\n0=abc\n1=def\nK0=1\n"), std::string::npos) << text;

    settings.macros.userMacroCount = 1;
    ASSERT_TRUE(saveConfig(settings, file, 1, MacroCopy::Include));
    profile::ProfileStore::Snapshot after = profiles.snapshot(file);
    EXPECT_EQ(after.read("Config1", "macroNum", 5), "1");
    EXPECT_EQ(after.read("Config1", "0", 4000), macro::encodeMacro(settings.macros.userMacros[0]));
    EXPECT_EQ(after.read("Config1", "1", 10), "def") << "keys past the count stay";
}

// saveDpiLevel touches only DPI_LEVEL, so K0 and FIRE_TIME keep their values and their order.
TEST_F(ConfigFileTest, SaveDpiLevelWritesOnlyThatKey) {
    writeFile(file, "[Config4]\nK0=1\nDPI_LEVEL=0\nFIRE_TIME=9\n");
    settings.config.loadFactoryDefaults();
    settings.config.applyDeviceDpiLevel(3);
    ASSERT_TRUE(saveDpiLevel(settings, file, 4));
    EXPECT_EQ(readFile(file), "[Config4]\nK0=1\nDPI_LEVEL=3\nFIRE_TIME=9\n");
}

// A missing file reads as language 0. VER_SEL=257 reads as 1, the low byte of 257.
TEST_F(ConfigFileTest, StartUpValues) {
    EXPECT_EQ(readLanguage(profiles, file), 0) << "missing file";
    writeFile(file, "[Init]\nCurConfig=3\nVER_SEL=257\n");
    EXPECT_EQ(readLanguage(profiles, file), 1);
    EXPECT_EQ(readCurrentConfig(profiles, file), 3);
}

// The "_EN" form is used only for section 5 with language 1; section 2 keeps the plain name even
// in language 1.
TEST(ConfigSections, Names) {
    EXPECT_EQ(configSection(6), "Config6");
    EXPECT_EQ(factorySection(2, 1), "CfgReset2");
    EXPECT_EQ(factorySection(5, 1), "CfgReset_EN5");
    EXPECT_EQ(factorySection(5, 0), "CfgReset5");
}

// Reading and writing walk the same keys: each key written is read once, with the buffer its
// kind needs, and a value goes back out as it came in (flags as 0 or 1).
TEST(ConfigKeys, EveryKeyReadsBackAsWritten) {
    const ConfigValues names = configValues(MouseConfig{});
    // There are 6 button keys, 10 single keys, and 5 keys for each of the 6 DPI levels, which
    // gives 46.
    ASSERT_EQ(names.size(), 6u + 10u + 5u * 6u);
    std::map<std::string, std::int32_t> stored;
    std::int32_t next = 2; // distinct values, all below 128 so every member holds them whole
    for (const auto& [name, value] : names)
        stored[name] = next++;
    ASSERT_EQ(stored.size(), names.size()) << "no key is written twice";

    std::map<std::string, int> timesRead;
    MouseConfig config;
    readConfigValues(config, [&](const std::string& name, std::size_t buffer) {
        ++timesRead[name];
        // The per-level keys are DPI_SETn, DPI_SET_ENn and the six-character DPIn_X colour keys
        // such as DPI0_R. These get a 10-byte buffer, and every other key gets 5.
        const bool perLevel = name.starts_with("DPI_SET") ||
                              (name.starts_with("DPI") && name.size() == 6 && name[4] == '_');
        EXPECT_EQ(buffer, perLevel ? 10u : 5u) << name;
        const auto found = stored.find(name);
        // A key that is not in stored would read as an empty string. The timesRead check below
        // catches any such key.
        return found == stored.end() ? std::string() : std::to_string(found->second);
    });

    for (const auto& [name, value] : configValues(config)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(timesRead[name], 1);
        // The DPI_SET_EN values were written as 8 to 47, and being nonzero they come back as 1.
        EXPECT_EQ(value, name.starts_with("DPI_SET_EN") ? 1 : stored[name]);
    }
    EXPECT_EQ(timesRead.size(), stored.size()) << "nothing is read that is not written";
    EXPECT_EQ(config.dpiDisplayColour[2], MouseConfig::displayColourOf(config.dpiColour[2]))
        << "derived members follow the loaded ones";
    // Each cycleColourOn entry is one bit of the mask, and entry 0 is bit 0.
    EXPECT_EQ(config.cycleColourOn[0], config.cycleColourMask & 1);
}

} // namespace
} // namespace zantor
