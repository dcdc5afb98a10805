#include "config/app_paths.h"
#include "platform/path.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(AppPaths::homeFor("/x/y/zantor", "/tmp/h/")->exeDir, "/tmp/h");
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

    const auto home = AppPaths::homeFor(root.file("usr/bin/zantor"), "");
    ASSERT_TRUE(home) << home.error().message;
    const AppPaths& paths = *home;
    EXPECT_EQ(paths.exeDir, root.file("data/zantor"));
    EXPECT_EQ(test::readFile(paths.configFile()), "[Init]\nCurConfig=1\n") << "seeded";
    EXPECT_EQ(test::readFile(paths.macroFile(1)), "[Macros]\nmacroNum=1\n") << "never overwritten";
    EXPECT_EQ(test::readFile(paths.macroFile(0)), "[Macros]\nmacroNum=0\n") << "seeded";
    EXPECT_EQ(paths.maskFile(), share + "/skins/main_mask.jpg") << "an upgrade's skin is used";
    EXPECT_EQ(paths.constMacroFile(), share + "/constMacro.dat");
    EXPECT_FALSE(std::filesystem::exists(root.file("data/zantor/constMacro.dat")));

    // The user's settings and recorded keystrokes are nobody else's to read.
    const std::string& dir = paths.exeDir;
    for (const std::string& folder : {dir, dir + "/skins", dir + "/skins/config"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const std::string& file : {paths.configFile(), paths.macroFile(0), paths.macroFile(1)})
        EXPECT_EQ(modeOf(file), 0600u) << file;

    test::writeFile(paths.configFile(), "[Init]\nCurConfig=4\n");
    EXPECT_EQ(test::readFile(AppPaths::homeFor(root.file("usr/bin/zantor"), "")->configFile()),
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
    ASSERT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), "")->exeDir, home);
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
    EXPECT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), chosen)->exeDir, chosen);
    EXPECT_EQ(modeOf(chosen), 0755u);
    EXPECT_EQ(modeOf(chosen + "/Macro_EN.dat"), 0644u);
}

// A home kept among the user's dotfiles is a link the user made: the folder it leads to is made
// private and used; a link inside that folder is still not followed.
TEST(AppPaths, AHomeBehindTheUsersOwnLinkIsMadePrivateToo) {
    test::TempDir root;
    test::writeFile(root.file("usr/share/zantor/defaults/Macro_CN.dat"), "[Macros]\nmacroNum=0\n");
    std::filesystem::create_directories(root.file("usr/bin"));
    const std::string dotfiles = root.file("dotfiles/zantor");
    for (const char* file : {"skins/config/config.ini", "Macro_EN.dat"})
        test::writeFile(dotfiles + "/" + file, "[S]\nk=1\n");
    ASSERT_EQ(::symlink("/etc/hostname", (dotfiles + "/link").c_str()), 0);
    for (const char* folder : {"", "/skins", "/skins/config"})
        ASSERT_EQ(::chmod((dotfiles + folder).c_str(), 0755), 0);
    for (const char* file : {"/skins/config/config.ini", "/Macro_EN.dat"})
        ASSERT_EQ(::chmod((dotfiles + file).c_str(), 0644), 0);
    std::filesystem::create_directories(root.file("data"));
    ASSERT_EQ(::symlink(dotfiles.c_str(), root.file("data/zantor").c_str()), 0);
    const unsigned linked = modeOf("/etc/hostname");

    ::setenv("XDG_DATA_HOME", root.file("data").c_str(), 1);
    const auto paths = AppPaths::homeFor(root.file("usr/bin/zantor"), "");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(paths) << paths.error().message;
    EXPECT_EQ(paths->exeDir, std::filesystem::canonical(dotfiles).string());
    for (const char* folder : {"", "/skins", "/skins/config"})
        EXPECT_EQ(modeOf(dotfiles + folder), 0700u) << folder;
    for (const char* file : {"/skins/config/config.ini", "/Macro_EN.dat", "/Macro_CN.dat"})
        EXPECT_EQ(modeOf(dotfiles + file), 0600u) << file;
    EXPECT_EQ(modeOf("/etc/hostname"), linked) << "a link inside is not followed";
    EXPECT_TRUE(std::filesystem::is_symlink(root.file("data/zantor"))) << "the link stays";
}

// A home that is another user's folder, or leads to one, or a link another user put where only
// the user should, is not used: the start is refused, saying whose it is, and nothing of the
// other user's changes. A link another user made in the user's own folder is the user's to keep.
TEST(AppPaths, AHomeOfAnotherUserIsRefusedAndLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user (chown) needs root";
    constexpr uid_t kOther = 4242; // no user of this machine need have it
    struct Case {
        const char* name;
        bool plainFolder;    // the home is the folder itself, no link
        bool linkIsOthers;   // the link's owner
        bool holderIsOthers; // the owner of the folder the home is in
        bool targetIsOthers; // the owner of the folder with the files
        const char* refusal; // what the error says; null: the home is used
    };
    // clang-format off
    const Case cases[] = {
        {"the user's link to another user's folder",     false, false, false, true,
         "belongs to another user (uid 4242)"},
        {"another user's folder itself",                 true,  false, false, true,
         "belongs to another user (uid 4242)"},
        {"another user's link in another user's folder", false, true,  true,  false,
         "is a link made by another user (uid 4242)"},
        {"another user's link in the user's folder",     false, true,  false, false, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        test::writeFile(root.file("usr/share/zantor/defaults/Macro_CN.dat"),
                        "[Macros]\nmacroNum=0\n");
        std::filesystem::create_directories(root.file("usr/bin"));
        const std::string data = root.file("data"), home = data + "/zantor";
        const std::string target = c.plainFolder ? home : root.file("elsewhere/zantor");
        test::writeFile(target + "/Macro_EN.dat", "[Macros]\nmacroNum=0\n");
        ASSERT_EQ(::chmod(target.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((target + "/Macro_EN.dat").c_str(), 0644), 0);
        if (c.targetIsOthers) {
            for (const std::string& path : {target, target + "/Macro_EN.dat"})
                ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
        }
        if (!c.plainFolder) {
            std::filesystem::create_directories(data);
            ASSERT_EQ(::symlink(target.c_str(), home.c_str()), 0);
            if (c.linkIsOthers) {
                ASSERT_EQ(::lchown(home.c_str(), kOther, kOther), 0);
            }
        }
        if (c.holderIsOthers) {
            ASSERT_EQ(::chown(data.c_str(), kOther, kOther), 0);
        }

        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        const auto paths = AppPaths::homeFor(root.file("usr/bin/zantor"), "");
        ::unsetenv("XDG_DATA_HOME");
        if (!c.refusal) {
            ASSERT_TRUE(paths) << paths.error().message;
            EXPECT_EQ(paths->exeDir, std::filesystem::canonical(target).string());
            EXPECT_EQ(modeOf(target), 0700u);
            continue;
        }
        ASSERT_FALSE(paths) << "used " << paths->exeDir;
        EXPECT_NE(paths.error().message.find(c.refusal), std::string::npos)
            << paths.error().message;
        EXPECT_NE(paths.error().message.find(c.linkIsOthers ? home : target), std::string::npos)
            << paths.error().message << ": the folder is named";
        EXPECT_EQ(modeOf(target), 0755u);
        EXPECT_EQ(modeOf(target + "/Macro_EN.dat"), 0644u);
        EXPECT_FALSE(std::filesystem::exists(target + "/Macro_CN.dat")) << "seeded there";
    }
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
    EXPECT_EQ(AppPaths::homeFor(root.file("usr/bin/zantor"), chosen)->dataRoots(),
              (std::vector<std::string>{chosen, share}));

    const std::string build = root.file("build");
    test::writeFile(build + "/skins/config/config.ini", "[Init]\nCurConfig=1\n");
    EXPECT_EQ(AppPaths::homeFor(build + "/zantor", chosen)->dataRoots(),
              (std::vector<std::string>{chosen, build}));
    EXPECT_EQ(AppPaths::homeFor(build + "/zantor", "")->dataRoots(),
              std::vector<std::string>{build})
        << "the build folder is both";
}

} // namespace zantor
