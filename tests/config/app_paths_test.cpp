#include "config/app_paths.h"
#include "platform/path.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace zantor {
namespace {

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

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

    // The user's settings and recorded keystrokes are nobody else's to read.
    const std::string home = paths.exeDir;
    for (const std::string& folder : {home, home + "/skins", home + "/skins/config"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const std::string& file : {paths.configFile(), paths.macroFile(0), paths.macroFile(1)})
        EXPECT_EQ(modeOf(file), 0600u) << file;

    test::writeFile(paths.configFile(), "[Init]\nCurConfig=4\n");
    EXPECT_EQ(test::readFile(AppPaths::homeFor(root.file("usr/bin/zantor"), "").configFile()),
              "[Init]\nCurConfig=4\n")
        << "a later start keeps the user's file";
    ::unsetenv("XDG_DATA_HOME");
}

// A home that an earlier version left readable by everyone is made private at the next start;
// a folder the user named with --home keeps the modes its owner gave it.
TEST(AppPaths, AnExistingHomeIsMadePrivateAtStartAndAChosenFolderIsLeftAlone) {
    test::TempDir root;
    test::writeFile(root.file("usr/share/zantor/defaults/Macro_EN.dat"), "[Macros]\nmacroNum=0\n");
    std::filesystem::create_directories(root.file("usr/bin"));
    const std::string home = root.file("data/zantor");
    for (const char* file : {"skins/config/config.ini", "Macro_EN.dat", "autoprofile.ini",
                             "history/entry-1", ".autoprofile.ini.lock"})
        test::writeFile(home + "/" + file, "[S]\nk=1\n");
    ASSERT_EQ(::symlink("/etc/hostname", (home + "/link").c_str()), 0);
    for (const char* folder : {"", "/skins", "/skins/config", "/history"})
        ASSERT_EQ(::chmod((home + folder).c_str(), 0755), 0);
    for (const char* file : {"/skins/config/config.ini", "/Macro_EN.dat", "/autoprofile.ini"})
        ASSERT_EQ(::chmod((home + file).c_str(), 0644), 0);
    const unsigned linked = modeOf("/etc/hostname");
    ::setenv("XDG_DATA_HOME", root.file("data").c_str(), 1);
    ASSERT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), "").exeDir, home);
    ::unsetenv("XDG_DATA_HOME");
    for (const char* folder : {"", "/skins", "/skins/config", "/history"})
        EXPECT_EQ(modeOf(home + folder), 0700u) << folder;
    for (const char* file : {"/skins/config/config.ini", "/Macro_EN.dat", "/autoprofile.ini",
                             "/history/entry-1", "/.autoprofile.ini.lock"})
        EXPECT_EQ(modeOf(home + file), 0600u) << file;
    EXPECT_EQ(modeOf("/etc/hostname"), linked) << "a link is not followed";

    const std::string chosen = root.file("chosen");
    test::writeFile(chosen + "/Macro_EN.dat", "[Macros]\nmacroNum=0\n");
    ASSERT_EQ(::chmod((chosen + "/Macro_EN.dat").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(chosen.c_str(), 0755), 0);
    EXPECT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), chosen).exeDir, chosen);
    EXPECT_EQ(modeOf(chosen), 0755u);
    EXPECT_EQ(modeOf(chosen + "/Macro_EN.dat"), 0644u);
}

} // namespace
// A --home folder holds the user's files and skins; what only the program ships is still found
// with the program: where it is installed, or beside it in a build tree.
TEST(AppPaths, AChosenHomeStillFindsTheProgramsOwnData) {
    test::TempDir root;
    const std::string share = root.file("usr/share/zantor");
    std::filesystem::create_directories(share);
    std::filesystem::create_directories(root.file("usr/bin"));
    const std::string chosen = root.file("chosen");
    EXPECT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), chosen).dataRoots(),
              (std::vector<std::string>{chosen, share}));

    const std::string build = root.file("build");
    test::writeFile(build + "/skins/config/config.ini", "[Init]\nCurConfig=1\n");
    EXPECT_EQ(AppPaths::homeFor(build + "/zantor", chosen).dataRoots(),
              (std::vector<std::string>{chosen, build}));
    EXPECT_EQ(AppPaths::homeFor(build + "/zantor", "").dataRoots(), std::vector<std::string>{build})
        << "the build folder is both";
}

} // namespace zantor
