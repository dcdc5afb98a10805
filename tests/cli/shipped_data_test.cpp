/*
 * Checks that the data generator writes byte-for-byte the resource files the repository commits,
 * and that what it writes loads cleanly. Both tests write into a fresh temporary home, so the
 * committed files are only read. The second test checks that each expected section exists and that
 * Init reads as configuration 1 and language 1. It then loads each of the six configurations as a
 * saved configuration.
 */
#include "tools/data/shipped_data.h"

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/message/user_messages.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// These four files are written by the generator and committed under resources; the first test
// compares each pair.
constexpr const char* kShippedFiles[] = {"skins/config/config.ini", "Macro_EN.dat", "Macro_CN.dat",
                                         "constMacro.dat"};

TEST(ShippedData, TheCommittedFilesAreWhatTheGeneratorWrites) {
    test::TempDir home;
    ASSERT_TRUE(tools::writeShippedData(home.path()));
    for (const char* name : kShippedFiles) {
        SCOPED_TRACE(name);
        const std::string committed =
            test::readFile(std::string(ZANTOR_SOURCE_DIR) + "/resources/" + name);
        ASSERT_FALSE(committed.empty());
        // The whole files are compared as strings, so any byte difference fails, and the failure
        // message names the command that regenerates the committed copies.
        EXPECT_TRUE(committed == test::readFile(home.file(name)))
            << "run build/tools/data/make_shipped_data resources";
    }
}

TEST(ShippedData, EverySectionIsThereAndLoadsSensibly) {
    test::TempDir home;
    ASSERT_TRUE(tools::writeShippedData(home.path()));
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings(profiles, messages);
    const std::string file = home.file("skins/config/config.ini");
    EXPECT_EQ(readCurrentConfig(profiles, file), 1);
    EXPECT_EQ(readLanguage(profiles, file), 1);

    // The factory defaults serve only as the reference for configuration 1's DPI step.
    MouseConfig factory;
    factory.loadFactoryDefaults();
    std::vector<std::int32_t> fireTimes;
    const auto snapshot = profiles.snapshot(file);
    for (const char* section :
         {"Config1", "Config2", "Config3", "Config4", "Config5", "Config6", "CfgReset2",
          "CfgReset3", "CfgReset4", "CfgReset5", "CfgReset_EN5"}) {
        SCOPED_TRACE(section);
        EXPECT_TRUE(snapshot.hasSection(section));
    }
    // Each of configurations 1 to 6 must have at least one button whose function is 1, must have
    // its active DPI level enabled, and must come with six user macros.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(loadConfig(settings, file, n, ConfigSource::Saved));
        const MouseConfig& c = settings.config;
        int primary = 0;
        for (const auto& f : c.buttonFunction)
            primary += f == 1;
        EXPECT_GE(primary, 1);
        EXPECT_TRUE(c.dpiEnabled[c.activeDpiLevel()]);
        EXPECT_EQ(settings.macros.userMacroCount, 6);
        if (n == 1) {
            EXPECT_EQ(c.dpiStep, factory.dpiStep);
        }
    }
    // Loading reports its problems through the collected messages, so an empty list means none of
    // the reads or loads complained.
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
} // namespace zantor
