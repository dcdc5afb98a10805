// The configuration switch is one: the window, `zantorctl listen` and `zantorctl apply` make a
// configuration current alike, and leave the same files.
#include "app_fixture.h"

#include "config/main_hot_spots.h"
#include "platform/desktop/settings/gnome_settings.h"
#include "session/auto_profile_rules.h"
#include "support/fake_programs.h"

#include <QProcess>
#include <QTest>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace zantor::app::test {
namespace {

using zantor::test::readFile;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// zantorctl on `home`; its standard output, after checking it succeeded.
std::string zantorctl(const std::string& home, QStringList args) {
    QProcess run;
    run.start(ZANTORCTL_BINARY, QStringList{"--home", qs(home)} + args);
    EXPECT_TRUE(run.waitForFinished(20000)) << args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode(), 0) << args.join(' ').toStdString() << ": "
                                 << run.readAllStandardError().toStdString();
    return run.readAllStandardOutput().toStdString();
}

class OneSwitch : public WindowTest {
protected:
    // The steps that lost the macro library: configuration 2 made current and left, then a
    // macro recorded, and a rule that makes 2 current while a program runs.
    void prepare(const std::string& home) {
        zantorctl(home, {"--simulate", "apply", "2"});
        zantorctl(home, {"--simulate", "apply", "1"});
        zantorctl(home, {"macro", "new", "Crouch", "LCONTROL:down:400", "LCONTROL:up:15"});
        zantorctl(home, {"auto", "add", qs(game_), "2"});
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
    void runGame(QProcess& game) {
        const std::string path = home() + "/" + game_;
        std::filesystem::copy_file("/bin/sleep", path,
                                   std::filesystem::copy_options::overwrite_existing);
        game.start(qs(path), {"60"});
        ASSERT_TRUE(game.waitForStarted());
    }

    const std::string game_ = "zq" + std::to_string(::getpid());
};

TEST_F(OneSwitch, WindowListenAndApplyLeaveTheSameFilesAndKeepTheMacroLibrary) {
    prepare(home());
    zantor::test::TempDir listenDir, applyDir;
    const std::string listenHome = copyOfHome(listenDir);
    const std::string applyHome = copyOfHome(applyDir);

    QProcess game;
    runGame(game);

    // The window: its rule switches.
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 2; }, 10000));
    window().finishWork();

    // listen: its rule switches, and it says so.
    QProcess listen;
    listen.setProcessChannelMode(QProcess::SeparateChannels);
    listen.start(ZANTORCTL_BINARY, {"--home", qs(listenHome), "--simulate", "listen"});
    ASSERT_TRUE(listen.waitForStarted());
    std::string said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += listen.readAllStandardOutput().toStdString();
            return said.find("configuration 2 for " + game_) != std::string::npos;
        },
        10000))
        << said << listen.readAllStandardError().toStdString();
    listen.terminate();
    ASSERT_TRUE(listen.waitForFinished(10000));
    EXPECT_EQ(listen.exitCode(), 0) << listen.readAllStandardError().toStdString();
    game.kill();
    game.waitForFinished();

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
