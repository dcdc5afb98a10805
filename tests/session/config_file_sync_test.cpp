// The window's record against config.ini and the macro library that another program changes.
#include "session/config_file_sync.h"

#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "macro/macro_files.h"
#include "platform/message/user_messages.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zantor {
namespace {

using Outcome = ConfigFileSync::Outcome;

// One side: its own INI layer and record, as a separate program has.
struct Side {
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings{profiles, messages};

    void load(const AppPaths& paths) {
        settings.currentConfig = readCurrentConfig(profiles, paths.configFile());
        ASSERT_TRUE(
            loadConfig(settings, paths.configFile(), settings.currentConfig, ConfigSource::Saved));
        macro::loadMacroLibrary(settings.macroFiles(), paths.macroFile(1), settings.macros);
    }
    void save(const AppPaths& paths) {
        ASSERT_TRUE(
            saveConfig(settings, paths.configFile(), settings.currentConfig, MacroCopy::Leave));
        ASSERT_TRUE(macro::saveMacroLibrary(profiles, paths.macroFile(1), settings.macros));
    }
    void addMacro(const char* name) {
        auto& m = settings.macros;
        m.userMacros[m.userMacroCount].setName(name);
        ++m.userMacroCount;
    }
};

class ConfigFileSyncTest : public ::testing::Test {
protected:
    test::TempDir dir;
    AppPaths paths{dir.path()};
    Side window, other;
    ConfigFileSync sync;

    void SetUp() override {
        std::filesystem::create_directories(dir.path() + "/skins/config");
        Side setup;
        setup.settings.config.loadFactoryDefaults();
        for (int n = 1; n <= 3; ++n) {
            setup.settings.config.setPointerSpeed(n);
            setup.settings.currentConfig = n;
            setup.save(paths);
        }
        ASSERT_TRUE(setup.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "1"));
        ASSERT_TRUE(setup.profiles.write(paths.configFile(), kInitSection, kLanguageKey, "1"));
        window.load(paths);
        sync.takeBaseline(window.settings, paths, 1);
        other.load(paths);
    }
    std::string stored(const char* key, int n = 1) {
        return other.profiles.read(paths.configFile(), configSection(n), key, 16);
    }
};

TEST_F(ConfigFileSyncTest, WithoutEditsTheRecordFollowsTheFiles) {
    other.settings.config.setButtonFunction(3, 44);
    other.addMacro("Reload");
    other.save(paths);

    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Followed);
    EXPECT_EQ(window.settings.config.buttonFunction[3], 44);
    EXPECT_EQ(window.settings.macros.userMacroCount, other.settings.macros.userMacroCount);
    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Unchanged);
}

TEST_F(ConfigFileSyncTest, AnotherCurrentConfigurationIsLoadedAsAtStart) {
    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "2"));

    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Followed);
    EXPECT_EQ(window.settings.currentConfig, 2);
    EXPECT_EQ(window.settings.config.pointerSpeed, 2);
}

TEST_F(ConfigFileSyncTest, OwnEditsStayAndTheRestTakesTheFilesValues) {
    window.settings.config.setWheelSpeed(7); // unsaved edit in the window
    window.addMacro("Mine");
    other.settings.config.setButtonFunction(3, 44);
    other.settings.config.setWheelSpeed(2);
    other.addMacro("Theirs");
    other.save(paths);

    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Merged);
    EXPECT_EQ(window.settings.config.buttonFunction[3], 44);
    EXPECT_EQ(window.settings.config.wheelSpeed, 7);
    EXPECT_EQ(
        window.settings.macros.userMacros[window.settings.macros.userMacroCount - 1].nameUtf8(),
        "Mine");

    // The window's next save keeps what the other program wrote.
    window.save(paths);
    EXPECT_EQ(stored("K3"), "44");
    EXPECT_EQ(stored("WHEEL_SPEED"), "7");
}

TEST_F(ConfigFileSyncTest, TheWindowsOwnSaveChangesNothing) {
    window.settings.config.setButtonFunction(2, 9);
    window.save(paths);
    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Unchanged);
    EXPECT_EQ(window.settings.config.buttonFunction[2], 9);

    // Later changes of others still arrive: the baseline moved with the save.
    other.load(paths);
    other.settings.config.setPollingRate(1);
    other.save(paths);
    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Followed);
    EXPECT_EQ(window.settings.config.pollingRate, 1);
    EXPECT_EQ(window.settings.config.buttonFunction[2], 9);
}

// A configuration chosen in the window and not applied shows its section as the files hold it;
// what another program makes current later is followed.
TEST_F(ConfigFileSyncTest, AChosenButUnappliedConfigurationFollowsItsSectionAndLaterSwitches) {
    window.settings.currentConfig = 2; // chosen in the window, not applied
    ASSERT_TRUE(loadConfig(window.settings, paths.configFile(), 2, ConfigSource::Saved));
    sync.takeBaseline(window.settings, paths, 2);
    ASSERT_TRUE(other.profiles.write(paths.configFile(), configSection(2), "DPI_SPEED", "9"));

    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Followed);
    EXPECT_EQ(window.settings.currentConfig, 2);
    EXPECT_EQ(window.settings.config.pointerSpeed, 9);

    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "1"));
    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "2"));
    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Unchanged) << "2 is shown already";
}

// An unsaved edit keeps the window on its configuration while another program switches; once
// the edit is saved, the next switch is followed (the edit no longer holds it back).
TEST_F(ConfigFileSyncTest, AfterAnEditIsSavedTheNextSwitchIsFollowed) {
    window.settings.config.setWheelSpeed(7);
    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "2"));
    sync.sync(window.settings, paths);
    EXPECT_EQ(window.settings.currentConfig, 1);
    EXPECT_EQ(window.settings.config.wheelSpeed, 7);

    window.save(paths); // Save: the section, no CurConfig
    sync.sync(window.settings, paths);
    EXPECT_EQ(window.settings.currentConfig, 1);
    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kCurrentConfigKey, "3"));
    EXPECT_EQ(sync.sync(window.settings, paths), Outcome::Followed);
    EXPECT_EQ(window.settings.currentConfig, 3);
    EXPECT_EQ(window.settings.config.pointerSpeed, 3);
}

// The language another program chose is followed, and with it that language's macro library,
// whatever the record had of the other one.
TEST_F(ConfigFileSyncTest, TheLanguageIsFollowedWithItsLibrary) {
    Side korean;
    korean.settings.language = 0;
    korean.addMacro("Korean");
    ASSERT_TRUE(
        macro::saveMacroLibrary(korean.profiles, paths.macroFile(0), korean.settings.macros));
    window.addMacro("English, unsaved");
    ASSERT_TRUE(other.profiles.write(paths.configFile(), kInitSection, kLanguageKey, "0"));

    EXPECT_NE(sync.sync(window.settings, paths), Outcome::Unchanged);
    EXPECT_EQ(window.settings.language, 0);
    ASSERT_EQ(window.settings.macros.userMacroCount, 1);
    EXPECT_EQ(window.settings.macros.userMacros[0].nameUtf8(), "Korean");
}

} // namespace
} // namespace zantor
