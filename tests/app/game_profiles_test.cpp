// The automatic profiles in the window: switching for a running program and back, the tray's
// tip and menu item, and the dialog that keeps the rules.
#include "app_fixture.h"

#include "app/doctor_dialog.h"
#include "app/game_profiles_dialog.h"
#include "app/tray_controller.h"
#include "app/ui_texts.h"
#include "config/main_hot_spots.h"
#include "platform/desktop/desktop_table.h"
#include "platform/profile/profile_store.h"
#include "session/auto_profile_rules.h"
#include "skin/popup_menu_resources.h"
#include "support/spawned_process.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace zantor::app::test {
namespace {

// Fixture helpers read what the window keeps on disk: the rules file, the rules loaded from it,
// and CurConfig in the Init section of the configuration file.
class GameProfiles : public WindowTest {
protected:
    std::string rulesFile() { return context().paths.autoProfileFile(); }
    AutoProfiles saved() { return loadAutoProfiles(context().profiles, rulesFile()); }
    std::string curConfig() {
        return context().profiles.read(context().paths.configFile(), "Init", "CurConfig", 16);
    }
};

TEST_F(GameProfiles, ARunningProgramSwitchesTheWindowAndItsEndSwitchesBack) {
    // The program's name carries the test's pid, so no other running process matches the rule for
    // configuration 3.
    const std::string game = "zw" + std::to_string(::getpid());
    AutoProfiles rules;
    rules.addRule(game, 3);
    ASSERT_TRUE(saveAutoProfiles(context().profiles, rulesFile(), rules));
    // The rule is saved before start(), so it is already there when the window starts.
    ASSERT_TRUE(start());
    ASSERT_NE(window().autoProfiles(), nullptr);
    EXPECT_TRUE(window().tray()->toolTip().contains("Profile 1"))
        << window().tray()->toolTip().toStdString();

    const std::string path = home() + "/" + game;
    // The child runs under the rule's name; the commands sent so far are noted so that the
    // switch's own commands can be counted.
    zantor::test::SpawnedProcess process(ZANTOR_WINE_LIKE, path, path);
    const std::size_t pushed = commandsSent().size();

    EXPECT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 3; }, 5000));
    window().finishWork(); // the record may show the switch before the push has ended
    EXPECT_EQ(curConfig(), "3") << "a switch is choosing the configuration and Apply";
    // The count is exact: an extra push or a missing one fails it.
    EXPECT_EQ(commandsSent().size(), pushed + 21);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().tray()->toolTip().contains("Profile 3"); }));

    // With the only matched program gone, the window returns to configuration 1.
    process.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 1; }, 5000));
    EXPECT_EQ(curConfig(), "1");
}

TEST_F(GameProfiles, TheTipFollowsTheDpiLevelTheMouseReports) {
    ASSERT_TRUE(start());
    // 06 F6 03: device button 6 (K5, a DPI switch in the shipped configuration 1), level 3.
    const std::uint8_t report[] = {0x06, 0xF6, 0x03, 0, 0, 0, 0, 0};
    // The report is injected as if the mouse had sent it; level 3 in it shows in the tip as DPI 4.
    context().simulated->injectInputReport(report);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().tray()->toolTip().contains("DPI 4 · "); }))
        << window().tray()->toolTip().toStdString();
}

// In the tray the window paints nothing: the tip still follows what another program changed.
TEST_F(GameProfiles, TheTipFollowsAProfileAnotherProgramChoseWhileInTheTray) {
    ASSERT_TRUE(start());
    click(centreOfMain(main_spots::kSendToTray));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window().isVisible() || window().isMinimized(); }, 5000));
    // A separate ProfileStore writes CurConfig to the same file, so the change can reach the
    // window only through that file.
    profile::ProfileStore zantorctl; // another program's own INI layer
    ASSERT_TRUE(zantorctl.write(context().paths.configFile(), "Init", "CurConfig", "3"));
    // The window, hidden in the tray, still picks up the change, and the tip follows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 3; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().tray()->toolTip().contains("Profile 3"); }))
        << window().tray()->toolTip().toStdString();
}

TEST_F(GameProfiles, TheTrayMenuHasTheItemSecondInBothLanguages) {
    ASSERT_TRUE(start());
    const QList<QAction*> english = context().trayMenu.popup()->actions();
    // The English tray menu has five items, with Game profiles… second and the English menu id as
    // its data.
    ASSERT_EQ(english.size(), 5);
    EXPECT_EQ(english[1]->text(), "Game profiles…");
    EXPECT_EQ(english[1]->data().toInt(), skin::kGameProfilesEnglish);
    skin::CKovMenu korean;
    // Language 0 loads the Korean menus into a fresh tray menu; the context menu is loaded again
    // as well.
    skin::LoadPopupMenus(context().contextMenu, korean, 0);
    ASSERT_EQ(korean.popup()->actions().size(), 5);
    EXPECT_EQ(korean.popup()->actions()[1]->data().toInt(), skin::kGameProfilesKorean);
    EXPECT_TRUE(korean.popup()->actions()[1]->text().startsWith("게임 프로필"));
}

// Check set-up…, beside Game profiles…: the doctor's lines, checked off the window's thread,
// selectable to copy.
TEST_F(GameProfiles, CheckSetUpShowsTheDoctorsLines) {
    ASSERT_TRUE(start());
    const QList<QAction*> english = context().trayMenu.popup()->actions();
    ASSERT_EQ(english.size(), 5);
    EXPECT_EQ(english[2]->text(), "Check set-up…");
    EXPECT_EQ(english[2]->data().toInt(), skin::kCheckSetupEnglish);

    // The dialog shows Checking… until the checks finish and verdictsShown is emitted; the wait
    // allows 20 seconds.
    DoctorDialog dialog(context());
    EXPECT_EQ(dialog.lines()->toPlainText(), "Checking…");
    QSignalSpy shown(&dialog, &DoctorDialog::verdictsShown);
    ASSERT_TRUE(shown.wait(20'000));
    const QString text = dialog.lines()->toPlainText();
    // Each line starts with its verdict padded to six characters, followed by the item and what
    // was found.
    EXPECT_TRUE(text.startsWith("ok    mouse: the simulated mouse found; it opens\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        "\nok    config.ini: " + QString::fromStdString(context().paths.configFile()) +
        " holds five whole configurations\n"))
        << text.toStdString();
    // The text can be selected but not edited, so it can be copied.
    EXPECT_TRUE(dialog.lines()->isReadOnly());
    EXPECT_TRUE(dialog.lines()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// GNOME needs the user's step to follow the focus; on Plasma the program's own KWin script does,
// and without one the dialog says that only running programs count.
TEST_F(GameProfiles, TheDialogSaysHowToEnableTheFocusExtensionOrThatNothingFollowsTheFocus) {
    // TestContext gives a context and a home without a window; setting kind chooses the desktop
    // the dialog advises for.
    TestContext test;
    test.context->kind = {.desktop = desktopNamed("KDE"), .wayland = true};
    GameProfilesDialog withoutScript(*test.context);
    const auto* noScript = withoutScript.findChild<QLabel*>("focusAdvice");
    ASSERT_NE(noScript, nullptr) << "the home has no kwin/ and there is no other data";
    EXPECT_TRUE(noScript->text().startsWith("no focus source: following running programs\n"))
        << noScript->text().toStdString();
    // Once the KWin script is copied into the home's kwin folder, the dialog has no advice label
    // at all.
    std::filesystem::copy(std::filesystem::path(ZANTOR_SOURCE_DIR) / "resources" / "kwin",
                          test.home.path() + "/kwin");
    EXPECT_EQ(GameProfilesDialog(*test.context).findChild<QLabel*>("focusAdvice"), nullptr);
    // No GNOME Shell here: the extension is not on.
    test.context->kind = {.desktop = desktopNamed("GNOME"), .wayland = true};
    GameProfilesDialog dialog(*test.context);
    const auto* advice = dialog.findChild<QLabel*>("focusAdvice");
    ASSERT_NE(advice, nullptr);
    // On GNOME without the extension on, the advice names the extension's id.
    EXPECT_TRUE(advice->text().contains("zantor-focus@zantor.github.io"))
        << advice->text().toStdString();
}

TEST_F(GameProfiles, TheDialogAddsRemovesAndSetsTheDefaultAndTheSwitch) {
    TestContext test;
    AppContext& ctx = *test.context;
    GameProfilesDialog dialog(ctx);
    // Add stays disabled while no program is entered.
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    // The list is not empty, since at least the test itself is running.
    EXPECT_FALSE(GameProfilesDialog::runningPrograms().isEmpty());

    dialog.program()->setCurrentText("quake");
    dialog.config()->setValue(4);
    // Each Add saves at once: the rules are read back from the file below with no other step.
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    dialog.program()->setCurrentText("viewer");
    dialog.config()->setValue(2);
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.rules()->count(), 2);
    EXPECT_EQ(dialog.rules()->item(0)->text(), "quake → profile 4");
    // A '%' in a program name is the name's, not a place for the profile.
    dialog.program()->setCurrentText("run%2%1");
    dialog.config()->setValue(3);
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.rules()->count(), 3);
    EXPECT_EQ(dialog.rules()->item(2)->text(), "run%2%1 → profile 3");
    dialog.rules()->setCurrentRow(2);
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.rules()->count(), 2);
    // Fallback index 5 becomes defaultConfig 5, and unchecking notifications is saved as well.
    dialog.fallback()->setCurrentIndex(5);
    dialog.notifications()->setChecked(false);

    // Loading from the file shows that every change was written, including the removal of the
    // third rule.
    AutoProfiles kept = loadAutoProfiles(ctx.profiles, ctx.paths.autoProfileFile());
    EXPECT_EQ(kept.rules, (std::vector<AutoProfileRule>{{"quake", 4}, {"viewer", 2}}));
    EXPECT_EQ(kept.defaultConfig, 5);
    EXPECT_FALSE(kept.notifications);

    dialog.rules()->setCurrentRow(0);
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    // Removing row 0 deletes quake from both the file and the list.
    kept = loadAutoProfiles(ctx.profiles, ctx.paths.autoProfileFile());
    EXPECT_EQ(kept.rules, (std::vector<AutoProfileRule>{{"viewer", 2}}));
    EXPECT_EQ(dialog.rules()->count(), 1);
}

// Its title once (the toolkit adds the program's name), captions tied to their fields, a Close
// button, and the user's own programs by their full names.
TEST_F(GameProfiles, TheDialogHasItsTitleCaptionsCloseAndTheUsersPrograms) {
    TestContext test;
    GameProfilesDialog dialog(*test.context);
    EXPECT_EQ(dialog.windowTitle(), "Game profiles");
    int buddies = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        buddies += label->buddy() != nullptr;
    // Four captions have buddies, so each field is reached through its caption.
    EXPECT_EQ(buddies, 4);
    QPushButton* close = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Close")
            close = button;
    ASSERT_NE(close, nullptr);
    dialog.show();
    // Close hides the dialog with the Rejected result.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    const QStringList programs = GameProfilesDialog::runningPrograms();
    // The test's own executable, read through /proc/self/exe, must appear under its whole file
    // name.
    const QString self = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
    EXPECT_TRUE(programs.contains(self)) << self.toStdString() << " in its full length";
    for (const QString& program : programs)
        EXPECT_FALSE(program.contains('/')) << "a kernel thread: " << program.toStdString();
    QStringList once = programs;
    // removeDuplicates returns 0 only if each name appears once.
    EXPECT_EQ(once.removeDuplicates(), 0);
}

// Installed games of every launcher by name, the running one marked and each launcher named,
// and a Windows program under Wine's loader by its .exe, the loader not offered; a game chosen
// makes a rule of its name.
TEST_F(GameProfiles, TheDialogOffersInstalledGamesAndWindowsProgramsByTheirNames) {
    const std::string pid = std::to_string(::getpid());
    // The ids and names carry the pid, so entries from a real Steam library cannot match them.
    const std::string steamHome = home() + "/user", runningId = "81" + pid, idleId = "82" + pid;
    const std::string apps = steamHome + "/.local/share/Steam/steamapps";
    std::filesystem::create_directories(apps);
    // Writes an appmanifest holding just the appid and the name.
    const auto manifest = [&](const std::string& id, const std::string& name) {
        std::ofstream(apps + "/appmanifest_" + id + ".acf")
            << "\"AppState\"\n{\n\t\"appid\"\t\"" << id << "\"\n\t\"name\"\t\"" << name
            << "\"\n}\n";
    };
    manifest(runningId, "Zantor Quest " + pid);
    manifest(idleId, "Zantor Idle " + pid);
    const std::string nile = steamHome + "/.config/heroic/nile_config/nile";
    std::filesystem::create_directories(nile);
    // Heroic's Amazon list gives only an id and a path; the game is expected under its folder's
    // name.
    std::ofstream(nile + "/installed.json")
        << R"([{"id": "amzn1.adg.product.7", "path": "/games/Zantor Amazon )" << pid << "\"}]";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", steamHome.c_str(), 1);

    // The game as Proton runs it: Wine's loader with the .exe as argv[0] and Steam's app id.
    const std::string exe = "ZwLongName" + pid + ".exe";
    // The process starts as wine64-preloader, with the Windows path as argv[0] and SteamAppId
    // naming the first manifest, the way Proton runs a game.
    zantor::test::SpawnedProcess game(ZANTOR_WINE_LIKE, home() + "/wine64-preloader",
                                      "Z:\\games\\x64\\" + exe,
                                      std::vector<std::string>{"SteamAppId=" + runningId});

    TestContext test;
    GameProfilesDialog dialog(*test.context);
    // The game ends before the combo box is read, so the running mark checked below must already
    // be in place when the dialog is built.
    game.end();
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");

    QComboBox* program = dialog.program();
    const int running = program->findText(QString::fromStdString("Zantor Quest " + pid));
    const int idle = program->findText(QString::fromStdString("Zantor Idle " + pid));
    ASSERT_GE(running, 0);
    ASSERT_GE(idle, 0);
    // kRunningGameRole and an icon mark the running game; the idle game has neither.
    EXPECT_TRUE(program->itemData(running, GameProfilesDialog::kRunningGameRole).toBool());
    EXPECT_FALSE(program->itemIcon(running).isNull()) << "a running game is marked";
    EXPECT_FALSE(program->itemData(idle, GameProfilesDialog::kRunningGameRole).toBool());
    EXPECT_TRUE(program->itemIcon(idle).isNull());
    EXPECT_EQ(program->itemData(running, Qt::ToolTipRole).toString(), "Steam game, running now");
    const int amazon = program->findText(QString::fromStdString("Zantor Amazon " + pid));
    ASSERT_GE(amazon, 0) << "named after its folder";
    EXPECT_EQ(program->itemData(amazon, Qt::ToolTipRole).toString(), "Heroic (Amazon) game");
    // The Windows program appears under its .exe name, and the loader does not appear at all.
    EXPECT_GE(program->findText(QString::fromStdString(exe)), 0);
    EXPECT_LT(program->findText("wine64-preloader"), 0);

    program->setCurrentIndex(running);
    dialog.config()->setValue(2);
    // Adding the chosen game stores a rule under the game's display name with configuration 2.
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(loadAutoProfiles(test.context->profiles, test.context->paths.autoProfileFile()).rules,
              (std::vector<AutoProfileRule>{{"Zantor Quest " + pid, 2}}));
}

TEST_F(GameProfiles, AFailedSaveInTheDialogSaysSo) {
    TestContext test;
    AppContext& ctx = *test.context;
    // A directory at the rules file's path makes every save fail.
    std::filesystem::create_directory(ctx.paths.autoProfileFile()); // nothing can replace it
    GameProfilesDialog dialog(ctx);
    dialog.program()->setCurrentText("quake");
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    // The failure is reported once through the context's dialogs, which the test records.
    ASSERT_EQ(test.dialogs->messages.size(), 1u);
    EXPECT_EQ(test.dialogs->messages[0], "The game profiles could not be saved.");
    EXPECT_EQ(dialog.rules()->count(), 0) << "the list shows what the file holds";
}

} // namespace
} // namespace zantor::app::test
