// The programs the Game profiles dialog offers: the user's own, by their full names.
#include "platform/process/user_programs.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zantor {
namespace {

namespace fs = std::filesystem;

// Lays out a /proc-like tree in a temporary folder, one directory per pid with cmdline, comm and
// an optional exe link, so that userPrograms can be pointed at its root.
class ProcTree {
public:
    // A process with `cmdline` (zero-separated) and, unless empty, an executable link.
    void add(int pid, const std::string& cmdline, const std::string& exe,
             uid_t owner = ::getuid()) {
        const fs::path dir = fs::path(dir_.path()) / std::to_string(pid);
        fs::create_directories(dir);
        std::ofstream(dir / "cmdline", std::ios::binary) << cmdline;
        // comm keeps only the first 15 bytes, as the kernel's short process name does, so full
        // names such as at-spi-bus-launcher cannot come from it.
        std::ofstream(dir / "comm") << cmdline.substr(0, 15) << "\n";
        if (!exe.empty())
            fs::create_symlink(exe, dir / "exe");
        // The folder's owner is changed only when it differs from the caller's uid; giving a
        // folder to another uid needs root.
        if (owner != ::getuid()) {
            ASSERT_EQ(::chown(dir.c_str(), owner, owner), 0);
        }
    }
    const std::string& root() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

TEST(UserPrograms, OwnProgramsByFullNameWithWindowsFirst) {
    ProcTree proc;
    proc.add(2, "", "");  // kthreadd
    proc.add(30, "", ""); // cpuhp/0: no command line
    // The length is passed explicitly so the zeros between arguments are kept; a plain C string
    // would stop at the first one.
    proc.add(41, std::string("/usr/libexec/at-spi-bus-launcher\0--launch", 42),
             "/usr/libexec/at-spi-bus-launcher");
    proc.add(52, std::string("bash\0-l", 7), "/usr/bin/bash");
    proc.add(53, std::string("bash\0", 5), "/usr/bin/bash"); // once
    // The link's " (deleted)" suffix is dropped, so the name is quake.
    proc.add(60, std::string("quake\0", 6), "/opt/quake/quake (deleted)");
    proc.add(70, std::string("/home/u/bin/Zebra-Editor\0", 25), ""); // exe unreadable: argv[0]
    // This directory belongs to another uid, so Xorg is absent from the result.
    proc.add(80, std::string("Xorg\0", 5), "/usr/bin/Xorg", ::getuid() + 1000);
    // A memfd link names no program file, so the name falls back to the last path part of argv[0].
    proc.add(90, std::string("/usr/bin/runner\0", 16), "/memfd:sealed-1 (deleted)");
    // Pid 60 is passed as having a window; 999 matches no directory and adds nothing.
    const std::vector<UserProgram> programs = userPrograms(::getuid(), {60, 999}, proc.root());
    std::vector<std::string> names;
    for (const UserProgram& p : programs)
        names.push_back(p.name);
    // Windowed programs come first, then the rest by name ignoring case (Zebra-Editor after
    // runner); pids 2 and 30 drop out, and the two bash processes give one entry.
    EXPECT_EQ(names, (std::vector<std::string>{"quake", "at-spi-bus-launcher", "bash", "runner",
                                               "Zebra-Editor"}));
    ASSERT_FALSE(programs.empty());
    EXPECT_TRUE(programs[0].hasWindow);
    EXPECT_FALSE(programs[1].hasWindow);
    EXPECT_TRUE(userPrograms(::getuid(), {}, proc.root() + "/missing").empty());
}

// Windows programs under Wine's loader by their .exe.
TEST(UserPrograms, WindowsProgramsByTheirExe) {
    using namespace std::literals;
    ProcTree proc;
    // argv[0] is a Windows path here, so the name is its part after the last separator rather than
    // the loader's name.
    proc.add(10, "Z:\\games\\Cyberpunk 2077\\bin\\x64\\Cyberpunk2077.exe\0"s,
             "/opt/proton/files/bin/wine64-preloader");
    proc.add(11, "C:/windows/system32/wineserver.exe\0"s, "/opt/proton/files/bin/wineserver");
    proc.add(12, "bg3\0"s, "/games/bg3/bin/bg3");
    proc.add(13, "\0"s, "/opt/proton/files/bin/wine64"); // no argv[0]: the loader's name
    std::vector<std::string> names;
    for (const UserProgram& p : userPrograms(::getuid(), {}, proc.root()))
        names.push_back(p.name);
    // Ordered ignoring case, so Cyberpunk2077.exe follows bg3.
    EXPECT_EQ(names,
              (std::vector<std::string>{"bg3", "Cyberpunk2077.exe", "wine64", "wineserver"}));
}

} // namespace
} // namespace zantor
