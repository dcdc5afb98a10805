// zantorctl, as a process of its own, beside a desktop helper that never answers.
#include "cli_test_home.h"

#include "support/fake_programs.h"
#include "support/running_zantorctl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace zantor::cli {
namespace {

using zantor::test::FakePrograms;
using zantor::test::readFile;
using zantor::test::RunningZantorctl;
using zantor::test::ScopedEnv;

// Long enough for any run that does not hang, so that a hang fails the test instead of
// holding it.
constexpr auto kOuterDeadline = std::chrono::seconds(20);

class HungHelperTest : public test::CliHome {
protected:
    // zantorctl ARGS on the home, in the environment of this test on `desktop`; its exit status
    // (-1 when it hung: ended with every helper it started).
    int zantorctl(const std::vector<std::string>& args, const std::string& desktop = "GNOME") {
        std::vector<std::string> words{"--home", home.path()};
        words.insert(words.end(), args.begin(), args.end());
        RunningZantorctl run(words, {.output = RunningZantorctl::Output::Apart,
                                     .environment = {"XDG_CURRENT_DESKTOP=" + desktop}});
        const int status = run.exitCode(RunningZantorctl::Clock::now() + kOuterDeadline);
        said = run.said();
        err = run.errors();
        return status;
    }

    std::string said, err;
    FakePrograms programs;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", home.path()};
    ScopedEnv config{"XDG_CONFIG_HOME", home.file("config")};
};

// However the helper hangs (still running, or gone with a child of its own holding its stdout),
// the push goes on after 2 s: the mouse and the files get the configuration, the wheel lines
// are set, the exit status is success and one line says what was not set.
TEST_F(HungHelperTest, AGsettingsThatNeverAnswersIsToldAndTheRestIsApplied) {
    for (const char* hang : {"exec sleep 1000", "sleep 1000 &"}) {
        SCOPED_TRACE(hang);
        programs.add("gsettings", hang);
        ASSERT_EQ(zantorctl({"--simulate", "--real-desktop", "--trace", "apply", "3"}), kExitOk)
            << said;
        EXPECT_NE(
            err.find("\nzantorctl: pointer speed not set: gsettings did not answer within 2 s\n"),
            std::string::npos)
            << said;
        int reports = 0;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            reports += line.find(" > 07 ") != std::string::npos;
        EXPECT_EQ(reports, 21) << "the mouse got the configuration";
        EXPECT_NE(configFile().find("CurConfig=3"), std::string::npos);
        EXPECT_NE(readFile(home.file("config/zantor/desktop.ini")).find("WheelLines="),
                  std::string::npos)
            << "the wheel lines are set all the same";
        EXPECT_EQ(programs.calls().find("gsettings set"), std::string::npos)
            << "a speed that cannot be read is not set";
    }
}

// KDE Plasma asks kreadconfig for both settings: hung, it is asked once in a push, and both
// settings say why they were not set.
TEST_F(HungHelperTest, AHungKdeHelperIsAskedOnceAndBothSettingsAreTold) {
    programs.add("kwriteconfig6");
    programs.add("kreadconfig6", "exec sleep 1000");
    ASSERT_EQ(zantorctl({"--simulate", "--real-desktop", "apply", "3"}, "KDE"), kExitOk) << said;
    EXPECT_EQ(err, "zantorctl: pointer speed not set: kreadconfig6 did not answer within 2 s\n"
                   "zantorctl: wheel lines not set: kreadconfig6 did not answer within 2 s, "
                   "so it was not asked again\n");
    EXPECT_EQ(programs.calls(),
              "kreadconfig6 --file kcminputrc --group Mouse --key XLbInptPointerAcceleration\n");
    EXPECT_NE(configFile().find("CurConfig=3"), std::string::npos);
}

// Every command that pushes says it: set, on the current configuration, as apply.
TEST_F(HungHelperTest, SetSaysItToo) {
    programs.add("gsettings", "exec sleep 1000");
    ASSERT_EQ(zantorctl({"--simulate", "--real-desktop", "set", "fire-interval", "99"}), kExitOk)
        << said;
    EXPECT_EQ(err, "zantorctl: pointer speed not set: gsettings did not answer within 2 s\n");
    EXPECT_NE(configFile().find("FIRE_TIME=99"), std::string::npos);
}

} // namespace
} // namespace zantor::cli
