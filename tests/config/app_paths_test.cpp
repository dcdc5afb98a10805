#include "config/app_paths.h"
#include "platform/path.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zantor {
namespace {

TEST(AppPaths, FilesLiveInAndBelowTheHomeFolder) {
    const AppPaths paths{"/opt/z"};
    EXPECT_EQ(paths.configFile(), "/opt/z/skins/config/config.ini");
    EXPECT_EQ(paths.maskFile(), "/opt/z/skins/main_mask.jpg");
    EXPECT_EQ(paths.macroFile(1), "/opt/z/Macro_EN.dat");
    EXPECT_EQ(paths.macroFile(2), "/opt/z/Macro_EN.dat");
    EXPECT_EQ(paths.macroFile(0), "/opt/z/Macro_CN.dat");
    EXPECT_EQ(paths.constMacroFile(), "/opt/z/constMacro.dat");
}

TEST(AppPaths, ExecutableFolder) {
    EXPECT_EQ(folderOf("/usr/bin/zantor"), "/usr/bin");
    EXPECT_EQ(folderOf("/zantor"), "/");
    EXPECT_EQ(folderOf("zantor"), ".") << "a bare name is in the current folder";
    EXPECT_EQ(AppPaths::homeFor("/x/y/zantor", "/tmp/h/").exeDir, "/tmp/h");
    EXPECT_FALSE(AppPaths::runningExecutable().empty());
}

TEST(AppPaths, AnInstalledProgramReadsItsDataWhereInstalledAndSeedsOnlyTheUsersFiles) {
    test::TempDir root;
    const std::string share = root.file("usr/share/zantor");
    test::writeFile(share + "/defaults/skins/config/config.ini", "[Init]\nCurConfig=1\n");
    test::writeFile(share + "/defaults/Macro_EN.dat", "[Macros]\nmacroNum=0\n");
    test::writeFile(share + "/defaults/Macro_CN.dat", "[Macros]\nmacroNum=0\n");
    test::writeFile(share + "/constMacro.dat", "[Macros]\nmacroNum=8\n");
    test::writeFile(share + "/skins/main_mask.jpg", "new mask");
    std::filesystem::create_directories(root.file("usr/bin"));
    // A home seeded by an older version, with its own copy of the skin.
    test::writeFile(root.file("data/zantor/Macro_EN.dat"), "[Macros]\nmacroNum=1\n");
    test::writeFile(root.file("data/zantor/skins/main_mask.jpg"), "old mask");
    ::setenv("XDG_DATA_HOME", root.file("data").c_str(), 1);

    const AppPaths paths = AppPaths::homeFor(root.file("usr/bin/zantor"), "");
    EXPECT_EQ(paths.exeDir, root.file("data/zantor"));
    EXPECT_EQ(test::readFile(paths.configFile()), "[Init]\nCurConfig=1\n") << "seeded";
    EXPECT_EQ(test::readFile(paths.macroFile(1)), "[Macros]\nmacroNum=1\n") << "never overwritten";
    EXPECT_EQ(test::readFile(paths.macroFile(0)), "[Macros]\nmacroNum=0\n") << "seeded";
    EXPECT_EQ(paths.maskFile(), share + "/skins/main_mask.jpg") << "an upgrade's skin is used";
    EXPECT_EQ(paths.constMacroFile(), share + "/constMacro.dat");
    EXPECT_FALSE(std::filesystem::exists(root.file("data/zantor/constMacro.dat")));

    test::writeFile(paths.configFile(), "[Init]\nCurConfig=4\n");
    EXPECT_EQ(test::readFile(AppPaths::homeFor(root.file("usr/bin/zantor"), "").configFile()),
              "[Init]\nCurConfig=4\n")
        << "a later start keeps the user's file";
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace zantor
