// The configuration switch is one: the window, `zantorctl listen` and `zantorctl apply` make a
// configuration current alike, and leave the same files.
#include "app_fixture.h"

#include "config/main_hot_spots.h"
#include "platform/desktop/settings/gnome_settings.h"
#include "session/auto_profile_rules.h"
#include "support/fake_programs.h"
#include "support/running_zantorctl.h"
#include "support/spawned_process.h"

#include <QTest>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace zantor::app::test {
namespace {

using zantor::test::readFile;
using zantor::test::RunningZantorctl;
using namespace std::chrono_literals;

// zantorctl on `home`; its standard output, after checking it succeeded.
std::string zantorctl(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home});
    RunningZantorctl run(args, {.output = RunningZantorctl::Output::Apart});
    EXPECT_EQ(run.exitCode(RunningZantorctl::Clock::now() + 20s), 0) << run.said();
    return run.output();
}

class OneSwitch : public WindowTest {
protected:
    // The steps that lost the macro library: configuration 2 made current and left, then a
    // macro recorded, and a rule that makes 2 current while a program runs.
    void prepare(const std::string& home) {
        zantorctl(home, {"--simulate", "apply", "2"});
        zantorctl(home, {"--simulate", "apply", "1"});
        zantorctl(home, {"macro", "new", "Crouch", "LCONTROL:down:400", "LCONTROL:up:15"});
        zantorctl(home, {"auto", "add", game_, "2"});
    }
    // The files a switch leaves, as the user would read them back.
    struct Left {
        std::string config, macros, names;
    };
    Left left(const std::string& home) {
        const AppPaths paths{home};
        return {readFile(paths.configFile()), readFile(paths.macroFile(1)),
                zantorctl(home, {"macros", "--names"})};
    }
    // A copy of the window's home as it was before it started.
    std::string copyOfHome(const zantor::test::TempDir& into) {
        std::filesystem::copy(home(), into.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return into.path();
    }
    // The program of the rule, running.
    zantor::test::SpawnedProcess runGame() {
        const std::string path = home() + "/" + game_;
        return zantor::test::SpawnedProcess(ZANTOR_WINE_LIKE, path, path);
    }

    const std::string game_ = "zq" + std::to_string(::getpid());
};

TEST_F(OneSwitch, WindowListenAndApplyLeaveTheSameFilesAndKeepTheMacroLibrary) {
    prepare(home());
    zantor::test::TempDir listenDir, applyDir;
    const std::string listenHome = copyOfHome(listenDir);
    const std::string applyHome = copyOfHome(applyDir);

    auto game = runGame();

    // The window: its rule switches.
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 2; }, 10000));
    window().finishWork();

    // listen: its rule switches, and it says so. Its run-time folder is its home's: the
    // buttons' lock of a ZANTOR program running on this machine is not its concern.
    RunningZantorctl listen({"--home", listenHome, "--simulate", "listen"},
                            {.output = RunningZantorctl::Output::Apart,
                             .environment = {"XDG_RUNTIME_DIR=" + listenHome}});
    ASSERT_TRUE(
        listen.readUntil("configuration 2 for " + game_, RunningZantorctl::Clock::now() + 10s))
        << listen.said();
    listen.terminate();
    EXPECT_EQ(listen.exitCode(RunningZantorctl::Clock::now() + 10s), 0) << listen.said();
    game.end();

    // apply: the command line's way.
    zantorctl(applyHome, {"--simulate", "apply", "2"});

    const Left window = left(home());
    // One name a line; the shipped "Crouch walk" is another macro.
    EXPECT_NE(("\n" + window.names).find("\nCrouch\n"), std::string::npos) << window.names;
    EXPECT_NE(window.config.find("CurConfig=2"), std::string::npos);
    const struct {
        const char* path;
        Left files;
    } others[] = {{"listen", left(listenHome)}, {"apply", left(applyHome)}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.path);
        EXPECT_EQ(other.files.names, window.names);
        EXPECT_EQ(other.files.macros, window.macros);
        EXPECT_EQ(other.files.config, window.config);
    }
}

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Apply with a gsettings that does not answer: the window goes on repainting, and once the
// helper answers the push ends as it would have: saved, and the speed set.
TEST_F(OneSwitch, TheWindowRepaintsWhileGsettingsHangs) {
    zantor::test::FakePrograms programs;
    const std::string answer = programs.file("answer");
    programs.add("gsettings", "while [ ! -e '" + answer + "' ]; do sleep 0.05; done\necho 0.0");
    ASSERT_TRUE(start());
    context().desktop = std::make_unique<GnomeSettings>(programs.file("desktop.ini"));
    const std::string fireTime = std::to_string(context().settings.config.fireTime + 1);
    context().settings.config.fireTime += 1;
    PaintCounter counter;
    window().installEventFilter(&counter);

    const QPoint apply = centreOfMain(main_spots::kApply);
    QTest::mouseMove(&window(), apply);
    QTest::mousePress(&window(), Qt::LeftButton, {}, apply);
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, apply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !programs.calls().empty(); }, 10000))
        << "the push never asked gsettings";
    const int before = counter.paints;
    window().update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 5000))
        << "no repaint while gsettings hangs";
    // Repainted while the helper still hangs, not once its deadline ended the push.
    EXPECT_TRUE(window().running().worker().busy()) << "the push held the window to its end";

    zantor::test::writeFile(answer, "");
    window().finishWork();
    EXPECT_EQ(context().profiles.read(context().paths.configFile(), "Config1", "FIRE_TIME", 8),
              fireTime)
        << "the push did not save";
    EXPECT_NE(programs.calls().find("gsettings set org.gnome.desktop.peripherals.mouse speed"),
              std::string::npos)
        << programs.calls();
    window().removeEventFilter(&counter);
}

} // namespace
} // namespace zantor::app::test
