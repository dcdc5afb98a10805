/*
 * Tests where the desktop settings keep the pointer speed (1 to 20) and the wheel scroll lines.
 * GNOME uses gsettings, KDE Plasma uses kreadconfig and kwriteconfig followed by a dbus-send
 * notice, and other X desktops use xinput for acceleration. The user's ini file holds whatever the
 * desktop does not keep, and a printing simulator stands in for all of them. Each test picks a
 * desktop through XDG_CURRENT_DESKTOP and DISPLAY, and replaces the desktop's tools with shell
 * scripts that log their arguments. It then compares the logged command lines exactly. Several
 * tests run under a comma decimal locale to check that numbers still travel as dot decimals with
 * six places.
 */
#include "platform/desktop/settings/desktop_settings.h"
#include "platform/desktop/settings/kde_settings.h"

#include "platform/desktop/desktop_table.h"
#include "support/fake_programs.h"
#include "support/result_value.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace zantor {
namespace {

using test::FakePrograms;
using test::ScopedEnv;

// The mapping is linear over 1..20 onto -1..1, in steps of 2/19, and speeds above 20 clamp to 1.0.
// Speed 10 gives -1 + 9·2/19 = -0.052632, and GNOME's 0.5 maps back to 15.25, which becomes 15.
TEST(DesktopSettings, GnomeSpeedMapsLinearly) {
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(1), -1.0);
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(20), 1.0);
    EXPECT_DOUBLE_EQ(gnomeSpeedOf(99), 1.0);
    // Every speed in range must survive the round trip unchanged, so rounding in speedOfGnome has
    // to land exactly on the original step.
    for (int speed = 1; speed <= 20; ++speed)
        EXPECT_EQ(speedOfGnome(gnomeSpeedOf(speed)), speed);
}

// With XFCE and no X display, neither gsettings nor xinput is asked, so both values go to the ini
// file.
TEST(DesktopSettings, OutsideGnomeTheValuesLiveInTheUsersFile) {
    test::TempDir dir;
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    ScopedEnv display("DISPLAY", ""); // no X server to ask either
    const std::string file = dir.file("cfg/zantor/desktop.ini");
    auto settings = makeDesktopSettings(file);
    // The file does not exist yet, so these are the defaults: speed 10 and 3 wheel lines.
    EXPECT_EQ(test::valueOf(settings->pointerSpeed()), 10);
    EXPECT_EQ(test::valueOf(settings->wheelLines()), 3);
    ASSERT_TRUE(settings->setPointerSpeed(18));
    ASSERT_TRUE(settings->setWheelLines(10));
    // The missing cfg/zantor folders are created on write, and both keys share one [Mouse]
    // section, Speed first.
    EXPECT_EQ(test::readFile(file), "[Mouse]\nSpeed=18\nWheelLines=10\n");
    // A fresh settings object reads 18 back, so the value lasts beyond the object that wrote it.
    EXPECT_EQ(test::valueOf(makeDesktopSettings(file)->pointerSpeed()), 18);
}

// A comma locale for the numeric category for one test: de_DE.UTF-8, built into a temporary
// folder when the system has not generated it.
class CommaLocale {
public:
    // The system's own de_DE.UTF-8 is tried first. Only when that fails is one compiled with
    // localedef into the temporary folder and tried again.
    CommaLocale() {
        if (tryIt())
            return;
        // The return value of std::system is -1 when no shell could be started at all, so it is
        // checked before WIFEXITED.
        const int built = std::system(
            ("localedef -i de_DE -f UTF-8 '" + dir_.file("de_DE.UTF-8") + "' >/dev/null 2>&1")
                .c_str());
        if (built != -1 && WIFEXITED(built) && WEXITSTATUS(built) <= 1) { // 1: warnings only
            // LOCPATH makes glibc's setlocale search the temporary folder. It is held in an
            // optional so the variable is changed only when a locale was built, and restored when
            // this object goes.
            path_.emplace("LOCPATH", dir_.path());
            tryIt();
        }
    }
    // The numeric locale goes back to "C" whether or not the comma locale ever took hold, so later
    // tests format numbers with a dot.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool active() const { return active_; }

private:
    // The locale counts only if it loads and localeconv really reports a comma. A locale that
    // loads but keeps a dot leaves active_ false.
    bool tryIt() {
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
        return active_;
    }
    // dir_ is declared before path_, so it is destroyed after it: LOCPATH is restored before the
    // compiled locale's folder is removed.
    test::TempDir dir_;
    std::optional<ScopedEnv> path_;
    bool active_ = false;
};

// This test fails rather than skips when no comma locale can be had, because the dot formatting is
// the point of the test.
TEST(DesktopSettings, GnomeGetsAndGivesNumbersWithADotUnderACommaLocale) {
    test::TempDir dir;
    const std::string log = dir.file("calls");
    const std::string gsettings = dir.file("bin/gsettings");
    // The fake gsettings appends "$*" to the log, answers every get with 0.5 and exits 0 for any
    // call.
    test::writeFile(gsettings, "#!/bin/sh\necho \"$*\" >> '" + log +
                                   "'\n[ \"$1\" = get ] && echo 0.5\nexit 0\n");
    ASSERT_EQ(::chmod(gsettings.c_str(), 0755), 0);
    // The fake's folder comes first on PATH, so it is the gsettings that gets run.
    ScopedEnv path("PATH", dir.file("bin") + ":/usr/bin:/bin");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no comma locale: install the package locales";

    auto settings = makeDesktopSettings(dir.file("desktop.ini"));
    EXPECT_EQ(test::valueOf(settings->pointerSpeed()), 15); // 0.5 on GNOME's -1…1
    ASSERT_TRUE(settings->setPointerSpeed(10));
    ASSERT_TRUE(settings->setPointerSpeed(20));
    // Both writes use a dot and six decimals: 10 gives -0.052632 and 20 gives 1.000000. The comma
    // locale alone would print "-0,052632".
    EXPECT_EQ(test::readFile(log), "get org.gnome.desktop.peripherals.mouse speed\n"
                                   "set org.gnome.desktop.peripherals.mouse speed -0.052632\n"
                                   "set org.gnome.desktop.peripherals.mouse speed 1.000000\n");
}

// Plasma's values go through its own tools, and every write is followed by a dbus-send notice.
TEST(DesktopSettings, KdePlasmaKeepsThemInItsConfigurationFiles) {
    FakePrograms programs;
    // The fake reader prints 5 for WheelScrollLines and 0.5 for any other key.
    programs.add("kreadconfig6", "case \"$*\" in *WheelScrollLines*) echo 5;; *) echo 0.5;; esac");
    // As the real one parses its arguments: a value starting with '-' is taken for an option.
    programs.add("kwriteconfig6", "while [ $# -gt 0 ]; do case \"$1\" in --) break;; "
                                  "--file|--group|--key) shift;; -?*) exit 1;; esac; shift; done");
    // The fake dbus-send does nothing and succeeds, so each notice can be checked in the call log.
    programs.add("dbus-send");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    CommaLocale comma;

    // The ini path is given but, as checked at the end, never created, because KDE keeps both
    // values in kcminputrc and kdeglobals.
    auto settings = makeDesktopSettings(programs.file("desktop.ini"));
    EXPECT_EQ(test::valueOf(settings->pointerSpeed()), 15);
    EXPECT_EQ(test::valueOf(settings->wheelLines()), 5);
    ASSERT_TRUE(settings->setPointerSpeed(10));
    ASSERT_TRUE(settings->setWheelLines(7));
    const std::string told =
        "dbus-send --session --type=signal /KGlobalSettings org.kde.KGlobalSettings.notifyChange "
        "int32:3 int32:0\n";
    // Reads happen in the order they were asked for. Each write puts "--" before the value, so the
    // negative -0.052632 is not taken for an option, and each write is followed by its own notice.
    EXPECT_EQ(programs.calls(),
              "kreadconfig6 --file kcminputrc --group Mouse --key XLbInptPointerAcceleration\n"
              "kreadconfig6 --file kdeglobals --group KDE --key WheelScrollLines\n"
              "kwriteconfig6 --file kcminputrc --group Mouse --key XLbInptPointerAcceleration "
              "-- -0.052632\n" +
                  told +
                  "kwriteconfig6 --file kdeglobals --group KDE --key WheelScrollLines -- 7\n" +
                  told);
    EXPECT_FALSE(std::filesystem::exists(programs.file("desktop.ini")));
}

// The Plasma 5 tools are faked, and the reader prints nothing, as it does for a key never written.
TEST(DesktopSettings, KdePlasma5AndUnsetValues) {
    FakePrograms programs;
    programs.add("kreadconfig5"); // prints nothing: never set
    programs.add("kwriteconfig5");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    auto settings = makeDesktopSettings(programs.file("desktop.ini"));
    // Empty reader output gives the default of 3 wheel lines.
    EXPECT_EQ(test::valueOf(settings->wheelLines()), 3);
    // The speed still has a value for empty output: 11, as in the table of the next test.
    EXPECT_TRUE(settings->pointerSpeed());
    ASSERT_TRUE(settings->setWheelLines(4)) << "no session bus to tell is no failure";
    // The test looks for the command with find, so other calls before or after it do not matter.
    EXPECT_NE(programs.calls().find("kwriteconfig5 --file kdeglobals --group KDE --key "
                                    "WheelScrollLines -- 4\n"),
              std::string::npos);
}

// What kreadconfig prints is outside input: a value that is no finite number is no setting.
TEST(DesktopSettings, KdeToolOutputThatIsNoNumberReadsAsNone) {
    // Blank or whitespace-only output gives speed 11 and 3 lines. Finite numbers clamp the speed
    // into 1..20, so "7" gives 20 and "-1" gives 1. Wheel lines are capped at 1,000,000 but "-1"
    // passes through as -1, and "0.5" gives 1 line. Non-finite values and trailing text give no
    // value at all.
    struct Case {
        const char* output;
        std::optional<int> speed, wheelLines;
    };
    // clang-format off
    const Case cases[] = {
        {"0.5\n", 15, 1},       {"", 11, 3},           {" \n", 11, 3},
        {"-1\n", 1, -1},        {"7", 20, 7},          {"1e300\n", 20, 1'000'000},
        {"nan\n", {}, {}},      {"inf\n", {}, {}},     {"-inf", {}, {}},
        {"abc\n", {}, {}},      {"0.5 x\n", {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // SCOPED_TRACE labels each failure with the raw output that caused it.
        SCOPED_TRACE(c.output);
        EXPECT_EQ(kdePointerSpeedOf(c.output), c.speed);
        EXPECT_EQ(kdeWheelLinesOf(c.output), c.wheelLines);
    }
}

TEST(DesktopSettings, OnAnotherXDesktopTheMiceGetTheirAccelerationFromTheXServer) {
    // The fake xinput gives each device its own property listing. Only device 8 is a mouse: device
    // 9 also has Accel Speed but shows Tapping Enabled.
    FakePrograms programs;
    // Pointer 8 a mouse, 9 a touchpad, 10 a keyboard.
    programs.add("xinput",
                 "case \"$*\" in\n"
                 "'list --id-only') printf '8\\n9\\n10\\n';;\n"
                 "'list-props 8') printf \"Device 'M':\\n\\tlibinput Accel Speed (290):"
                 "\\t0.500000\\n\\tlibinput Accel Speed Default (291):\\t0.000000\\n\";;\n"
                 "'list-props 9') printf \"Device 'T':\\n\\tlibinput Tapping Enabled "
                 "(300):\\t1\\n\\tlibinput Accel Speed (290):\\t0.000000\\n\";;\n"
                 "'list-props 10') printf \"Device 'K':\\n\\tDevice Enabled (150):\\t1\\n\";;\n"
                 "esac");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    // DISPLAY only has to be non-empty to choose the X path. The fake xinput never connects to it.
    ScopedEnv display("DISPLAY", ":57");
    CommaLocale comma;

    const std::string file = programs.file("desktop.ini");
    auto settings = makeDesktopSettings(file);
    // The speed of 15 comes from device 8's Accel Speed of 0.5, read under the comma locale.
    EXPECT_EQ(test::valueOf(settings->pointerSpeed()), 15);
    ASSERT_TRUE(settings->setPointerSpeed(20));
    ASSERT_TRUE(settings->setWheelLines(6));
    const std::string listing = "xinput list --id-only\nxinput list-props 8\nxinput list-props 9\n"
                                "xinput list-props 10\n";
    // Reading scans every device and then reads device 8's properties again. Setting scans again
    // and sets device 8 alone, with a dot decimal, and the touchpad and keyboard are skipped.
    // setWheelLines calls no xinput at all.
    EXPECT_EQ(programs.calls(), listing + "xinput list-props 8\n" + listing +
                                    "xinput set-prop 8 libinput Accel Speed 1.000000\n");
    EXPECT_EQ(test::readFile(file), "[Mouse]\nWheelLines=6\n") << "X has no wheel lines";
}

// PrintedDesktopSettings writes each change to the stream as a sentence and reports success.
TEST(DesktopSettings, TheSimulatorOnlyPrints) {
    std::ostringstream out;
    PrintedDesktopSettings settings(out);
    ASSERT_TRUE(settings.setPointerSpeed(8));
    ASSERT_TRUE(settings.setWheelLines(3));
    EXPECT_EQ(out.str(), "desktop pointer speed would be set to 8 (of 1 to 20)\n"
                         "desktop wheel scroll lines would be set to 3\n");
}

} // namespace
} // namespace zantor
