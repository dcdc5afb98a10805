/*
 * Tests setLanguage, which records the chosen language as VER_SEL in the [Init] section of the
 * configuration file and reloads the user macros from that language's own macro file. Switching to
 * the same language again still reloads, so any unsaved in-memory macro edits are dropped.
 */
#include "config/language.h"

#include "config/app_paths.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "macro/macro_codec.h"
#include "platform/message/user_messages.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

// Builds a one-macro [Macros] library whose single macro carries the given name, so a test can
// tell which file was loaded.
std::string library(const char* name) {
    macro::MacroRecord m;
    m.setName(name);
    return "[Macros]\nmacroNum=1\n0=" + macro::encodeMacro(m) + "\n";
}

TEST(Language, SwitchRecordsTheChoiceAndLoadsThatLibrary) {
    test::TempDir home;
    const AppPaths paths{home.path()};
    test::writeFile(paths.configFile(), "[Init]\nCurConfig=2\nVER_SEL=1\n");
    test::writeFile(paths.macroFile(kEnglish), library("Copy"));
    test::writeFile(paths.macroFile(kKorean), library("복사"));
    profile::ProfileStore profiles;
    CollectedMessages messages;
    Settings settings(profiles, messages);

    ASSERT_TRUE(setLanguage(settings, paths, kKorean));
    EXPECT_EQ(settings.language, kKorean);
    EXPECT_EQ(readLanguage(profiles, paths.configFile()), kKorean);
    EXPECT_EQ(settings.macros.userMacros[0].nameUtf8(), "복사");
    // Choosing kKorean writes VER_SEL=0 and leaves CurConfig and the key order as they were.
    EXPECT_EQ(test::readFile(paths.configFile()), "[Init]\nCurConfig=2\nVER_SEL=0\n");

    // The edit is made in memory only, and the reload below must throw it away.
    settings.macros.userMacros[0].setName("unsaved edit");
    ASSERT_TRUE(setLanguage(settings, paths, kKorean)); // the same language again reloads too
    EXPECT_EQ(settings.macros.userMacros[0].nameUtf8(), "복사");

    ASSERT_TRUE(setLanguage(settings, paths, kEnglish));
    EXPECT_EQ(settings.macros.userMacros[0].nameUtf8(), "Copy");
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
} // namespace zantor
