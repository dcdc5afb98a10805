// The main window's life cycle and commands, on the simulated mouse.
#include "app_fixture.h"

#include "app/skinned_messages.h"
#include "app/termination_signals.h"
#include "app/tray_controller.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/config_file.h"
#include "config/main_hot_spots.h"
#include "platform/desktop/desktop_table.h"
#include "platform/exit_status.h"
#include "platform/files/user_lock.h"
#include "protocol/command_set.h"
#include "session/auto_profile_rules.h"
#include "skin/popup_menu_resources.h"
#include "support/file_modes_hold.h"
#include "support/hung_bus.h"
#include "support/running_zantorctl.h"
#include "support/spawned_process.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zantor::app::test {
namespace {

namespace ms = main_spots;
namespace cs = colour_spots;

using protocol::CMD_HOST_EXIT;
// The number of commands one full push of the settings sends. Tests compare the sent count with
// it, or with the count before plus it.
constexpr std::size_t kPushReports = 21;

// Only a hang reaches it.
constexpr int kHangMs = 20'000;

// Sees every event of the application while it lives.
class EventHook final : public QObject {
public:
    // Installed on the whole application for as long as the hook lives, and removed in its
    // destructor. eventFilter always returns false, so every event still reaches its target.
    explicit EventHook(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
        qApp->installEventFilter(this);
    }
    ~EventHook() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

class WindowLife : public WindowTest {
protected:
    std::string ini(const std::string& section, const std::string& key) {
        return context().profiles.read(context().paths.configFile(), section, key, 64);
    }
    void setIni(const std::string& section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(context().profiles.write(context().paths.configFile(), section, key, value));
    }
    // Visible and not minimised, because closing the window may minimise it rather than hide it
    // when there is no tray.
    bool shown() { return window().isVisible() && !window().isMinimized(); }
};

// A start sends exactly one full push, and the mouse then holds the step code of the configured
// DPI step.
TEST_F(WindowLife, StartsUpPushingTheSettingsAndEndsTellingTheMouse) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(shown());
    EXPECT_EQ(window().windowTitle(), "ZANTOR");
    EXPECT_TRUE(window().tray()->added());
    EXPECT_TRUE(window().hostButtonsRunning());
    EXPECT_EQ(commandsSent().size(), kPushReports);
    EXPECT_EQ(context().simulated->state().dpiStepCodes[2],
              protocol::dpiStepCode(config().dpiStep[2]));

    // The exit removes the tray icon and hides the window. Its last command is the host exit, and
    // the mouse sees it exactly once.
    window().ExitProgram();
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(window().exitCode(), 0);
    EXPECT_FALSE(window().tray()->added());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(commandsSent().back(), CMD_HOST_EXIT);
    EXPECT_EQ(context().simulated->state().hostExits, 1);
}

// An unreadable config.ini would load as zeros: nothing is sent, and the window says why.
TEST_F(WindowLife, AConfigurationFileWithoutReadPermissionIsToldAndNothingIsSent) {
    // With mode 0 the file cannot be read, so loading it would give zeros. Start, a power event,
    // Apply and Save must each send nothing.
    const std::string file = context().paths.configFile();
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    zantor::test::FileModesHold modes;
    ASSERT_TRUE(start());
    EXPECT_TRUE(commandsSent().empty()) << "the zeros of an unreadable file were sent";
    ASSERT_FALSE(dialogs().messages.empty());
    EXPECT_EQ(dialogs().messages.back(), qs(kConfigUnreadable.of(context().settings.language)));
    EXPECT_TRUE(dialogs().details.back().contains("Permission denied"))
        << dialogs().details.back().toStdString();
    // A power event normally pushes the settings. With the unreadable file it must not.
    window().onPowerBroadcast();
    EXPECT_TRUE(commandsSent().empty()) << "a power event sent the zeros";
    // Apply and Save both refuse and show the same message, once for each click.
    for (int spot : {ms::kApply, ms::kSave}) {
        click(centreOfMain(spot));
        EXPECT_TRUE(commandsSent().empty()) << "the zeros were sent: every button without function";
        EXPECT_EQ(dialogs().messages.back(), qs(kUnreadNotSent.of(context().settings.language)));
    }
    // Mode 0 must still be in place, which shows that nothing wrote a new file over the unreadable
    // one.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0u) << "the unreadable file was replaced by the zeros";

    // Readable again and saved by another program: the window takes it, and pushes from then on.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A separate store writes the file as another program would. The window's file watch picks the
    // change up within 5 s.
    profile::ProfileStore zantorctl;
    ASSERT_TRUE(zantorctl.write(file, "Config1", "K3", "44"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return config().buttonFunction[3] == 44; }, 5000));
    // Once the file has been read, the next power event pushes. finishWork takes its result, so
    // the count is exactly one push.
    window().onPowerBroadcast();
    window().finishWork();
    EXPECT_EQ(commandsSent().size(), kPushReports);
}

// Run once per language: VER_SEL picks the interface language, and the plug-in message must come
// in that language.
TEST_F(WindowLife, WithoutAMouseThePlugInMessageShowsAndTheProgramEnds) {
    struct Case {
        const char* language;
        const char* message;
    } const cases[] = {{"1", "Please plug-in【ZANTOR】USB Mouse"},
                       {"0", "USB 마우스를 연결하십시오.ZANTOR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A fresh context for each case, because the fixture's window is not used. stopWorkers is
        // called by hand at the end.
        TestContext fresh;
        ASSERT_TRUE(fresh.context->profiles.write(fresh.context->paths.configFile(), "Init",
                                                  "VER_SEL", c.language));
        fresh.context->simulated->unplug();
        CKOV_GMouseDlg window(*fresh.context, {.takeHostButtonsLock = false});
        // Without a mouse, initialise fails and the program ends with code 1. The window is not
        // shown, there is no tray icon and one message is given. No exit report is sent, since
        // there is no device to send it to.
        EXPECT_FALSE(window.initialise());
        EXPECT_TRUE(window.ended());
        EXPECT_EQ(window.exitCode(), 1);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.tray()->added());
        ASSERT_EQ(fresh.dialogs->messages.size(), 1u);
        EXPECT_EQ(fresh.dialogs->messages[0], QString::fromUtf8(c.message));
        EXPECT_TRUE(fresh.context->simulated->trace().empty()) << "no exit report without a mouse";
        window.stopWorkers();
    }
}

// startHidden is the start with the session. With no mouse, the window must not end and must show
// no box.
TEST_F(WindowLife, AStartWithTheSessionWaitsInTheTrayAndPushesWhenTheMouseArrives) {
    context().simulated->unplug();
    window_ = std::make_unique<CKOV_GMouseDlg>(
        context(), CKOV_GMouseDlg::Options{.takeHostButtonsLock = false, .startHidden = true});
    ASSERT_TRUE(window().initialise());
    EXPECT_FALSE(window().ended());
    EXPECT_TRUE(dialogs().messages.empty()) << "no box at login";
    EXPECT_FALSE(shown());
    EXPECT_TRUE(commandsSent().empty());

    // Plugging the mouse in pushes the settings within 3 s, while the window stays in the tray.
    context().simulated->plug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandsSent().size() == kPushReports; }, 3000))
        << "the settings are pushed when the mouse arrives";
    EXPECT_EQ(context().simulated->state().dpiStepCodes[2],
              protocol::dpiStepCode(config().dpiStep[2]));
    EXPECT_FALSE(shown()) << "it goes on in the tray";
    EXPECT_TRUE(dialogs().messages.empty());

    // From then on as usual: the mouse going and coming back shows the window, pushing nothing.
    window().finishWork(); // the push's result taken: the mouse has what the files hold
    context().simulated->unplug();
    // Waits until the link itself is down before plugging back in, so the replug is seen as a
    // return.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !context().device->link.connected(); }, 3000));
    context().simulated->plug();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(); }, 3000));
    // The return shows the window but pushes nothing, so the count stays at one push.
    EXPECT_EQ(commandsSent().size(), kPushReports);
}

TEST_F(WindowLife, ApplySaysWhenTheMouseDidNotTakeTheSettings) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(dialogs().messages.empty());
    // From here on every report fails with EPIPE. Apply then gives one message, and its detail
    // carries the system error text.
    context().simulated->refuseReports(EPIPE);
    click(centreOfMain(ms::kApply));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0], qs(kMouseRefusedSettings.of(context().settings.language)));
    EXPECT_EQ(dialogs().details[0], "cannot send a feature report to simulated: Broken pipe");

    // Passing 0 lets reports through again. A successful Apply adds no message.
    context().simulated->refuseReports(0);
    click(centreOfMain(ms::kApply));
    EXPECT_EQ(dialogs().messages.size(), 1u) << "a push the mouse took says nothing";
}

// SIGTERM, as the program gets it, while a message box waits for the user: the box closes and
// the window ends.
TEST_F(WindowLife, SigtermEndsTheWindowWhileAMessageBoxIsOpen) {
    ASSERT_TRUE(start());
    // skinned lives for the whole test and showMessages lets real boxes open. SIGTERM then reaches
    // the window through TerminationSignals.
    const SkinnedMessages skinned(context());
    dialogs().showMessages = true;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window(),
                     [this] { window().ExitProgram(kExitOk); });
    QPointer<QDialog> box;
    // The hook raises SIGTERM only when the first dialog is shown; after that, box is set and the
    // hook does nothing. QPointer becomes null if the dialog is deleted, which the check at the
    // end allows for.
    const EventHook termOnShow([&box](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::Show && !box && (box = qobject_cast<QDialog*>(watched)))
            ::raise(SIGTERM);
    });
    // Refused reports make the power event's result open the "mouse did not take the settings"
    // box, which is what triggers the signal.
    context().simulated->refuseReports(EPIPE);
    window().onPowerBroadcast(); // its result opens "the mouse did not take the settings"
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().ended(); }, kHangMs));
    ASSERT_FALSE(dialogs().messages.empty()) << "no box opened";
    EXPECT_EQ(dialogs().messages.back(), qs(kMouseRefusedSettings.english));
    // After the exit the box is either gone or hidden, and no modal widget is left.
    EXPECT_FALSE(box && box->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window().exitCode(), kExitOk);
    EXPECT_FALSE(window().isVisible());
}

// A push's result taken once the exit has begun (here as the window hides, where on X11 the
// release of the keyboard lets the event loop run) opens no box: nobody would close it, and the
// exit would wait on it. The message still goes to standard error.
TEST_F(WindowLife, AResultTakenAfterTheExitBeganOpensNoBox) {
    ASSERT_TRUE(start());
    dialogs().showMessages = true;
    std::vector<QString> boxes;
    // Every box the window would open is collected here instead of shown. The presenter is reset
    // after the exit.
    ui::setMessagePresenter(
        [&boxes](QWidget*, const QString& text, const QString&) { boxes.push_back(text); });
    // The push's result is taken at the moment the window is hidden, which is partway through the
    // exit.
    const EventHook resultOnHide([this](QObject* watched, QEvent* event) {
        if (watched == &window() && event->type() == QEvent::Hide)
            window().finishWork();
    });
    context().simulated->refuseReports(EPIPE);
    window().onPowerBroadcast();
    ::testing::internal::CaptureStderr();
    window().ExitProgram();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ui::setMessagePresenter({});
    EXPECT_TRUE(window().ended());
    ASSERT_FALSE(dialogs().messages.empty()) << "the result was not taken";
    EXPECT_EQ(dialogs().messages.back(), qs(kMouseRefusedSettings.english));
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    EXPECT_NE(err.find(std::string(kMouseRefusedSettings.english)), std::string::npos) << err;
}

TEST_F(WindowLife, AMissingLayoutFileEndsTheProgramSayingWhich) {
    // Removes the English colour layout, so the start fails with code 1 and a single message whose
    // detail names the missing file.
    std::filesystem::remove(context().paths.layoutDir(1) + "/skin_color_en.ini");
    EXPECT_FALSE(start());
    EXPECT_EQ(window().exitCode(), 1);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0], qs(kSkinMissing.english));
    EXPECT_TRUE(dialogs().details[0].contains("skin_color_en.ini"));
}

TEST_F(WindowLife, KeysAndTheWindowManagersCloseNeverEndTheProgram) {
    ASSERT_TRUE(start());
    // None of these keys ends the program or hides the window.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F10}) {
        QTest::keyClick(&window(), key);
        EXPECT_TRUE(shown()) << key;
    }
    // A close from the window manager only hides the window. The tray's Show Window command brings
    // it back.
    window().close();
    EXPECT_FALSE(window().ended());
    EXPECT_FALSE(shown()) << "hidden in the tray (or minimised where there is no tray)";
    window().tray()->onTrayCommand(skin::kShowWindowEnglish);
    EXPECT_TRUE(shown());
}

TEST_F(WindowLife, TheMouseGoingAwayHidesTheWindowAndItsReturnShowsIt) {
    ASSERT_TRUE(start());
    // Unplugging hides the window within 3 s. The Korean Show Window command acts like the English
    // one, and without a mouse it only gives the plug-in message, here in English.
    context().simulated->unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 3000));
    window().tray()->onTrayCommand(skin::kShowWindowKorean);
    EXPECT_FALSE(shown()) << "Show Window without a mouse only says to plug it in";
    EXPECT_EQ(dialogs().messages.back(), qs(kPlugInMouse.english));
    context().simulated->plug();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(); }, 3000));
}

TEST_F(WindowLife, ExitDriverSavesTheConfigurationBeingEdited) {
    ASSERT_TRUE(start());
    // Sets level 4's step to 6 in memory only. The check on the next line shows it has not reached
    // the file yet.
    click(centreOfMain(stepCell(4, 6)));
    EXPECT_NE(ini("Config1", "DPI_SET4"), "6") << "edits are not saved by themselves";
    // Exit Driver saves the edited configuration before the exit report, so DPI_SET4 reads 6
    // afterwards.
    window().tray()->onTrayCommand(skin::kExitDriverEnglish);
    EXPECT_TRUE(window().ended());
    EXPECT_EQ(ini("Config1", "DPI_SET4"), "6");
    EXPECT_EQ(commandsSent().back(), CMD_HOST_EXIT);
}

// Whether `condition` holds within 5 s, the window's loop running meanwhile (another program's
// save reaches the window through it).
bool arrives(const std::function<bool()>& condition) {
    // Polls in 20 ms waits, letting the event loop run, for up to 5000 ms. It then checks once
    // more, so a condition met on the last wait still counts.
    for (int waited = 0; waited < 5000 && !condition(); waited += 20)
        QTest::qWait(20);
    return condition();
}

TEST_F(WindowLife, AnotherProgramsChangesShowWithoutUndoingUnsavedEdits) {
    ASSERT_TRUE(start());
    profile::ProfileStore zantorctl; // another program's own INI layer
    const std::string file = context().paths.configFile();

    // Another program's change reaches the window while it has no unsaved edits.
    ASSERT_TRUE(zantorctl.write(file, "Config1", "K3", "44"));
    EXPECT_TRUE(arrives([&] { return config().buttonFunction[3] == 44; }));

    // With an unsaved edit pending, the other program's K4 still arrives, and the edited step of 6
    // is kept.
    click(centreOfMain(stepCell(4, 6))); // not saved yet
    ASSERT_TRUE(zantorctl.write(file, "Config1", "K4", "45"));
    EXPECT_TRUE(arrives([&] { return config().buttonFunction[4] == 45; }));
    EXPECT_EQ(config().dpiStep[4], 6);
    // The save writes the edit and keeps K4 at 45, so it did not write back an older copy of the
    // file.
    click(centreOfMain(ms::kSave));
    EXPECT_EQ(ini("Config1", "DPI_SET4"), "6");
    EXPECT_EQ(ini("Config1", "K4"), "45") << "the save wrote a stale copy over another program's";
}

// An unsaved edit keeps the window on its configuration while another program makes another
// one current; once the edit is saved, the next switch of another program is followed.
TEST_F(WindowLife, AfterItsEditIsSavedTheWindowFollowsTheNextSwitch) {
    ASSERT_TRUE(start());
    profile::ProfileStore zantorctl; // another program's own INI layer
    const std::string file = context().paths.configFile();
    // files is a reference, so baseline() is read again on each poll. It shows what the file
    // holds, apart from what the window shows.
    const auto& files = window().running().files();
    click(centreOfMain(stepCell(4, 6))); // not saved yet
    // The file now says configuration 3, but the unsaved edit keeps the window on configuration 1.
    ASSERT_TRUE(zantorctl.write(file, "Init", "CurConfig", "3"));
    ASSERT_TRUE(arrives([&] { return files.baseline()->currentConfig == 3; }));
    EXPECT_EQ(context().settings.currentConfig, 1) << "the unsaved edit was dropped";
    click(centreOfMain(ms::kSave));
    EXPECT_EQ(ini("Config1", "DPI_SET4"), "6");

    // With the edit saved, the next switch by the other program is followed.
    ASSERT_TRUE(zantorctl.write(file, "Init", "CurConfig", "4"));
    EXPECT_TRUE(arrives([&] { return context().settings.currentConfig == 4; }))
        << "the window stays on configuration " << context().settings.currentConfig;
}

TEST_F(WindowLife, AReleaseActsOnTheEntryUnderThePointerAtThatMoment) {
    ASSERT_TRUE(start());
    const std::size_t pushed = commandsSent().size();
    // The press lands on Save and the release on Apply. The release decides, so exactly one push
    // is sent and nothing is saved.
    press(centreOfMain(ms::kSave));
    release(centreOfMain(ms::kApply)); // released over Apply: applies
    EXPECT_EQ(commandsSent().size(), pushed + kPushReports);
    press(centreOfMain(ms::kApply));
    // A release outside the window does nothing and still clears the pressed state.
    release(QPoint(-40, -40)); // outside the window: nothing
    EXPECT_EQ(commandsSent().size(), pushed + kPushReports);
    EXPECT_FALSE(window().pageState().buttonPressed);
}

TEST_F(WindowLife, ChoosingAConfigurationLoadsItWithoutSendingIt) {
    // Config2's first step is set in the file before start, so choosing configuration 2 shows it.
    setIni("Config2", "DPI_SET0", "9");
    ASSERT_TRUE(start());
    const std::size_t pushed = commandsSent().size();
    click(centreOfMain(ms::kConfigButtons.at(1)));
    EXPECT_EQ(context().settings.currentConfig, 2);
    EXPECT_EQ(config().dpiStep[0], 9);
    EXPECT_EQ(commandsSent().size(), pushed);
    EXPECT_EQ(ini("Init", "CurConfig"), "1") << "nothing is saved either";
    // Apply saves the choice as CurConfig and sends the step code of the loaded value 9.
    click(centreOfMain(ms::kApply));
    EXPECT_EQ(ini("Init", "CurConfig"), "2");
    EXPECT_EQ(context().simulated->state().dpiStepCodes[0], protocol::dpiStepCode(9));
}

TEST_F(WindowLife, SendToTrayLoadsTheTrayConfigurationButKeepsTheCurrentNumber) {
    // Config6's fire time is set in the file before start. The expectations show it is the section
    // the Send to Tray button loads.
    setIni("Config6", "FIRE_TIME", "77");
    ASSERT_TRUE(start());
    // The window hides and shows fire time 77, while the current number stays at 1. Config6's
    // DPI_LEVEL matches the loaded level.
    click(centreOfMain(ms::kSendToTray));
    EXPECT_FALSE(shown());
    EXPECT_EQ(context().settings.currentConfig, 1);
    EXPECT_EQ(config().fireTime, 77);
    EXPECT_EQ(ini("Config6", "DPI_LEVEL"), std::to_string(config().dpiLevel.load()));
}

TEST_F(WindowLife, TheLanguageButtonsSwitchLayoutsMenusAndRecordTheChoice) {
    ASSERT_TRUE(start());
    // The English caption of the first configuration button, kept to compare after the switch to
    // Korean and back.
    const std::string english = context().layout.mainButtons[ms::kConfigButtons.first].caption;
    click(centreOfMain(ms::kLanguageButtons.at(0))); // Korean
    EXPECT_EQ(context().settings.language, 0);
    EXPECT_EQ(ini("Init", "VER_SEL"), "0");
    EXPECT_NE(context().layout.mainButtons[ms::kConfigButtons.first].caption, english);
    // The tray menu's first entry switches to the Korean Show Window command.
    EXPECT_EQ(context().trayMenu.popup()->actions()[0]->data().toInt(), skin::kShowWindowKorean);
    click(centreOfMain(ms::kLanguageButtons.at(1))); // English
    EXPECT_EQ(ini("Init", "VER_SEL"), "1");
    EXPECT_EQ(context().layout.mainButtons[ms::kConfigButtons.first].caption, english);
    EXPECT_EQ(context().trayMenu.popup()->actions()[0]->text(), "Show Window");
}

TEST_F(WindowLife, ExportImportAndFactoryResetGoThroughTheirDialogs) {
    ASSERT_TRUE(start());
    const std::string exchange = home() + "/exchange.ini";
    // The export writes the in-memory value 123, and the exchange file holds it under Config7.
    config().fireTime = 123;
    dialogs().fileToSave = QString::fromStdString(exchange);
    click(centreOfMain(ms::kExportConfig));
    EXPECT_EQ(dialogs().saveSuffix, "ini");
    EXPECT_EQ(context().profiles.read(exchange, "Config7", "FIRE_TIME", 16), "123");

    config().fireTime = 5;
    // fileToOpen cleared stands for a cancelled dialog: fire time stays 5. Opening the exchange
    // file brings back 123.
    dialogs().fileToOpen.reset(); // cancelled: nothing changes
    click(centreOfMain(ms::kImportConfig));
    EXPECT_EQ(config().fireTime, 5);
    dialogs().fileToOpen = QString::fromStdString(exchange);
    click(centreOfMain(ms::kImportConfig));
    EXPECT_EQ(config().fireTime, 123);

    // The folder does not exist, so the export fails and gives its own message.
    dialogs().fileToSave = QString::fromStdString(home() + "/no/such/folder/x.ini");
    click(centreOfMain(ms::kExportConfig));
    EXPECT_EQ(dialogs().messages.back(), qs(kExportFailed.english)) << "a failed export says so";

    const std::size_t pushed = commandsSent().size();
    // Factory reset loads the shipped first configuration, whose fire time is 50, and pushes it
    // once.
    click(centreOfMain(ms::kFactoryReset));
    EXPECT_EQ(config().fireTime, 50) << "the shipped first configuration";
    EXPECT_EQ(commandsSent().size(), pushed + kPushReports);
}

// config.ini deleted or replaced by a folder under the running window: choosing another
// configuration keeps the last good settings, sends nothing and says why, and the file watch
// does not take the zeros of a missing file either.
TEST_F(WindowLife, AConfigurationFileGoneUnderTheWindowIsNeverReadAsZeros) {
    ASSERT_TRUE(start());
    const std::string configFile = context().paths.configFile();
    // Every value of the configuration, kept to compare with after each loss of the file.
    const std::vector<std::pair<std::string, std::int32_t>> before = configValues(config());
    ASSERT_NE(config().buttonFunction[0], 0);
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "deleted");
        // The deletion is waited for through the watch's read counter. The folder case cannot
        // wait, because creating a folder is not reported.
        const std::uint64_t read = window().running().files().changesRead();
        std::filesystem::remove_all(configFile);
        if (folder)
            std::filesystem::create_directory(configFile); // a folder's creation is not reported
        else
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return window().running().files().changesRead() > read; }, 5000))
                << "the file watch never reported the deletion";
        EXPECT_EQ(configValues(config()), before);
        const std::size_t sent = commandsSent().size();
        const std::size_t messages = dialogs().messages.size();
        // Choosing configuration 2 keeps configuration 1 and its values, sends nothing, and gives
        // one message. Its detail names config.ini and not the macro file.
        click(centreOfMain(ms::kConfigButtons.at(1))); // configuration 2
        EXPECT_EQ(context().settings.currentConfig, 1);
        EXPECT_EQ(configValues(config()), before);
        EXPECT_EQ(commandsSent().size(), sent);
        ASSERT_EQ(dialogs().messages.size(), messages + 1);
        EXPECT_EQ(dialogs().messages.back(), qs(kConfigNotLoaded.english));
        EXPECT_TRUE(dialogs().details.back().contains(QString::fromStdString(configFile)))
            << dialogs().details.back().toStdString();
        EXPECT_FALSE(dialogs().details.back().contains("macro file"));
    }
}

// Any INI file without an exported configuration (the rules file, say) is refused with a
// message: nothing is blanked.
TEST_F(WindowLife, ImportRefusesAFileWithNoExportedConfiguration) {
    ASSERT_TRUE(start());
    const auto values = configValues(config());
    const int macros = context().settings.macros.userMacroCount;
    // A rules file has an INI layout but no exported configuration. The missing file is the second
    // case.
    zantor::test::writeFile(home() + "/autoprofile.ini", "[AutoProfiles]\nCount=0\n");
    for (const std::string& file : {home() + "/autoprofile.ini", home() + "/missing.ini"}) {
        SCOPED_TRACE(file);
        dialogs().fileToOpen = QString::fromStdString(file);
        const std::size_t messages = dialogs().messages.size();
        click(centreOfMain(ms::kImportConfig));
        // Each file gives one import-failed message naming that file. The values and the user
        // macro count stay as they were.
        ASSERT_EQ(dialogs().messages.size(), messages + 1);
        EXPECT_EQ(dialogs().messages.back(), qs(kImportFailed.english));
        EXPECT_TRUE(dialogs().details.back().contains(QString::fromStdString(file)));
        EXPECT_EQ(configValues(config()), values);
        EXPECT_EQ(context().settings.macros.userMacroCount, macros);
    }
}

// Another program's save that lands in the middle of an automatic switch (here: while the push
// sets the desktop's pointer speed) waits for the switch and is kept, not overwritten by the
// value the switch loaded before it.
TEST_F(WindowLife, AnotherProgramsSaveDuringAnAutomaticSwitchIsKept) {
    // Desktop settings whose pointer-speed set calls during(), which lets the test act partway
    // through a switch's push. The reads return fixed values.
    struct MidPush final : DesktopSettings {
        std::function<void()> during;
        Result<int> pointerSpeed() override { return 10; }
        Status setPointerSpeed(int) override {
            if (during)
                during();
            return Ok{};
        }
        Result<int> wheelLines() override { return 3; }
        Status setWheelLines(int) override { return Ok{}; }
    };
    auto desktop = std::make_unique<MidPush>();
    MidPush& midPush = *desktop;
    context().desktop = std::move(desktop);
    ASSERT_TRUE(start());
    const std::string file = context().paths.configFile();
    std::thread zantorctl;
    // Runs only once, because the thread is joinable after the first call. It starts the other
    // program's write and sleeps 100 ms, so that write lands while the switch is still running.
    midPush.during = [&] {
        if (zantorctl.joinable())
            return;
        zantorctl = std::thread([file] {
            profile::ProfileStore own; // another program's own INI layer
            EXPECT_TRUE(own.write(file, "Config2", "K3", "44"));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    // The switch to configuration 2 is followed by finishWork, so its save has run before the file
    // is checked.
    window().switchByRule(2);
    window().finishWork();
    zantorctl.join();
    // The other program's K3 of 44 must survive the switch's save, and CurConfig must still become
    // 2.
    EXPECT_EQ(ini("Config2", "K3"), "44") << "the switch saved over another program's save";
    EXPECT_EQ(ini("Init", "CurConfig"), "2");
}

// A rule's program runs and the window has switched to its configuration; zantorctl saves
// config.ini meanwhile. When the program ends, the window still finds its way back: to the
// configuration it left, or to the default at the next scan.
TEST_F(WindowLife, TheWayBackSurvivesAnotherProgramsSaveDuringARule) {
    // The pid makes the program name unique to this run, so the rule can only match the process
    // the test spawns.
    const std::string game = "zr" + std::to_string(::getpid());
    const std::string gamePath = home() + "/" + game;
    AutoProfiles rules;
    rules.addRule(game, 3);
    ASSERT_TRUE(saveAutoProfiles(context().profiles, context().paths.autoProfileFile(), rules));
    ASSERT_TRUE(start());
    ASSERT_EQ(context().settings.currentConfig, 1);
    // Runs the real zantorctl on the test's home. It must exit with 0 within 20 s, and what it
    // printed is shown on failure.
    const auto zantorctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home()});
        zantor::test::RunningZantorctl other(args);
        EXPECT_EQ(
            other.exitCode(zantor::test::RunningZantorctl::Clock::now() + std::chrono::seconds(20)),
            0)
            << other.said();
    };

    // Either the default is previous, which leads back to configuration 1, or the default is 2,
    // which leads to configuration 2.
    struct Case {
        const char* name;
        const char* defaultConfig; // zantorctl auto default …
        int back;
    } cases[] = {
        {"back to the configuration it left", {"previous"}, 1},
        {"back to the default", {"2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zantorctl({"auto", "default", c.defaultConfig});
        zantor::test::SpawnedProcess running(ZANTOR_WINE_LIKE, gamePath, gamePath);
        // Starting the program switches the window to configuration 3 and saves that as CurConfig.
        ASSERT_TRUE(QTest::qWaitFor([&] { return context().settings.currentConfig == 3; }, 5000));
        ASSERT_EQ(ini("Init", "CurConfig"), "3");
        const std::string before = ini("Config3", "DPI_SET0");
        const std::uint64_t read = window().running().files().changesRead();
        // The value is picked from the current one, so the save always changes DPI_SET0. The
        // change is asserted on the next lines.
        zantorctl(
            {"--simulate", "set", "dpi", "1", before == "6" ? "800" : "1600"}); // configuration 3
        const std::string saved = ini("Config3", "DPI_SET0");
        ASSERT_NE(saved, before);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window().running().files().changesRead() > read; }, 5000))
            << "the window never took the other program's save";
        // Ending the program makes the next scan switch the window back.
        running.end();
        // The next scan, within two seconds, finds the program gone.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return context().settings.currentConfig == c.back; }, 3000))
            << "still configuration " << context().settings.currentConfig.load();
        EXPECT_EQ(ini("Init", "CurConfig"), std::to_string(c.back));
        EXPECT_EQ(ini("Config3", "DPI_SET0"), saved) << "the other program's save is kept";
        // Returns to configuration 1 so that the next case starts where the first one did.
        if (context().settings.currentConfig != 1) {
            window().switchByRule(1);
            window().finishWork();
        }
    }
}

// A config.ini that cannot be read (a FIFO in its place) cannot be saved either: each action
// that saves says so, and the reset pushes nothing.
TEST_F(WindowLife, EveryActionThatSavesSaysWhenTheSaveFailed) {
    ASSERT_TRUE(start());
    const std::string configFile = context().paths.configFile();
    // A FIFO in place of config.ini cannot be read or saved.
    ASSERT_EQ(::unlink(configFile.c_str()), 0);
    ASSERT_EQ(::mkfifo(configFile.c_str(), 0600), 0);
    struct Case {
        const char* name;
        int spot;
        const UiText& text;
        bool pushes;
    } cases[] = {
        {"apply", ms::kApply, kPushedNotSaved, true},
        {"factory reset", ms::kFactoryReset, kSaveFailed, false},
        {"language", ms::kLanguageButtons.at(1), kLanguageSaveFailed, false},
        {"save", ms::kSave, kSaveFailed, false},
    };
    // Each action gives one message whose detail names the file. Apply still pushes; reset,
    // language and save push nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t messages = dialogs().messages.size();
        const std::size_t sent = commandsSent().size();
        click(centreOfMain(c.spot));
        ASSERT_EQ(dialogs().messages.size(), messages + 1);
        EXPECT_EQ(dialogs().messages.back(), qs(c.text.english));
        EXPECT_TRUE(dialogs().details.back().contains(QString::fromStdString(configFile)))
            << dialogs().details.back().toStdString();
        EXPECT_EQ(commandsSent().size(), sent + (c.pushes ? kPushReports : 0));
    }
    struct stat st {};
    ASSERT_EQ(::stat(configFile.c_str(), &st), 0);
    // The FIFO is still there, so no failed save replaced it.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "never replaced";
}

// Every Apply that changes config.ini keeps the version it replaced, named after it: the push
// runs on the worker after the click has returned. Configurations 2, 3, 4, 5, 1 and 2, each
// chosen and applied, keep six versions.
TEST_F(WindowLife, EveryApplyKeepsTheVersionItReplaces) {
    ASSERT_TRUE(start());
    // Takes the start-up push's result first, so the history count starts from a settled list.
    window().finishWork(); // the push at start-up
    const std::string configFile = context().paths.configFile();
    const auto before = context().history.list();
    ASSERT_TRUE(before);
    std::vector<std::string> replaced;
    for (const int n : {2, 3, 4, 5, 1, 2}) {
        click(centreOfMain(ms::kConfigButtons.first + n - 1));
        // The file as it stands before the Apply. The ASSERT after Apply proves the file changed,
        // so a version must have been kept.
        replaced.push_back(zantor::test::readFile(configFile));
        click(centreOfMain(ms::kApply));
        ASSERT_NE(zantor::test::readFile(configFile), replaced.back()) << n;
    }
    const auto kept = context().history.list();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), before->size() + replaced.size());
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        // The list is newest first, so replaced[i] sits at index size-1-i: the first Apply is at
        // index 5 and the last at index 0.
        const auto& entry = (*kept)[replaced.size() - 1 - i];
        EXPECT_EQ(entry.action, "window: Apply") << i;
        const auto whole = context().history.read(entry.number);
        ASSERT_TRUE(whole) << whole.error().message;
        EXPECT_TRUE(whole->files.at(0).text == replaced[i])
            << "not the version Apply " << i << " replaced";
    }
}

TEST_F(WindowLife, TheDpiColourDialogSetsTheLevelsColourUnlessCancelled) {
    ASSERT_TRUE(start());
    const DpiColour before = config().dpiColour[1];
    // The first click leaves the colour as it was, counted as a cancelled dialog. Once red is set,
    // the second click stores the level colour and display colour the test expects.
    click(centreOfMain(ms::kDpiSwatches.at(1)));
    EXPECT_EQ(dialogs().colourDialogs, 1);
    EXPECT_EQ(config().dpiColour[1], before) << "cancelled";
    dialogs().colour = QColor(255, 0, 0);
    click(centreOfMain(ms::kDpiSwatches.at(1)));
    EXPECT_EQ(config().dpiColour[1], (DpiColour{0, 15, 15}));
    EXPECT_EQ(config().dpiDisplayColour[1].bgr(), 0x000F0FFFu);
}

TEST_F(WindowLife, PagesChangeOnPressAndTheWebSiteOpensOnlyFromTheMainPage) {
    ASSERT_TRUE(start());
    // The web site opens its address. With no browser, the user gets a message whose detail is the
    // address.
    click(centreOfMain(ms::kWebSite));
    ASSERT_EQ(dialogs().openedUrls.size(), 1u);
    EXPECT_EQ(dialogs().openedUrls[0].toString(), qs(kWebSiteAddress));
    EXPECT_TRUE(dialogs().messages.empty());
    dialogs().noBrowser = true;
    click(centreOfMain(ms::kWebSite));
    ASSERT_EQ(dialogs().messages.size(), 1u) << "no browser opened it: the user is told";
    EXPECT_EQ(dialogs().messages[0], qs(kNoBrowser.english));
    EXPECT_EQ(dialogs().details[0], qs(kWebSiteAddress));
    dialogs().openedUrls.clear();

    // The page changes on the press, before the release.
    press(centreOfMain(ms::kAdvancedTab));
    EXPECT_EQ(window().pageState().page, Page::Advanced) << "on the press";
    release(centreOfMain(ms::kAdvancedTab));
    // On the advanced page the web site's spot does not open anything.
    click(centreOfMain(ms::kWebSite));
    EXPECT_TRUE(dialogs().openedUrls.empty());
    click(centreOfAdvanced(advanced_spots::kPointerSpeeds.at(1)));
    EXPECT_EQ(config().pointerSpeed, 1);

    click(centreOfMain(ms::kColourTab));
    EXPECT_EQ(window().pageState().page, Page::Colour);
    // With LED type 3, described here as lighting off, clicking a speed leaves the cycle time as
    // it was. With type 1, the first speed gives a cycle time of 5.
    click(centreOfColour(cs::kLedTypes.at(3))); // lighting off: the speeds do not react
    const auto speed = config().ledCycleTime;
    click(centreOfColour(cs::kLedSpeeds.at(0)));
    EXPECT_EQ(config().ledCycleTime, speed);
    click(centreOfColour(cs::kLedTypes.at(1)));
    click(centreOfColour(cs::kLedSpeeds.at(0))); // the fastest
    EXPECT_EQ(config().ledCycleTime, 5);
    click(centreOfMain(ms::kMainTab));
    EXPECT_EQ(window().pageState().page, Page::Main);
}

// The opener may end long after the window (it can wait for the browser it started).
TEST_F(WindowLife, AnOpenerThatFailsAfterTheWindowIsGoneTellsNoOne) {
    ASSERT_TRUE(start());
    click(centreOfMain(ms::kWebSite));
    // The failure callback kept from the open. It is called only after the window has been
    // destroyed, and it must not give a message.
    ASSERT_TRUE(dialogs().lastFailed);
    window_->ExitProgram();
    window_.reset();
    dialogs().lastFailed();
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(WindowLife, HostButtonsHandledByAnotherProgramAreLeftToIt) {
    zantor::test::TempDir runtime;
    // A runtime directory of the test's own, so that the lock taken here is the one the window
    // looks for.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
    auto held = UserLock::take(kHostButtonsLock);
    ASSERT_TRUE(held);
    window_ = std::make_unique<CKOV_GMouseDlg>(
        context(), CKOV_GMouseDlg::Options{.takeHostButtonsLock = true});
    // With the lock already held, the window starts without the host buttons and says so once.
    bool started = window().initialise();
    ASSERT_TRUE(started);
    EXPECT_FALSE(window().hostButtonsRunning());
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0], qs(kHostButtonsElsewhere.english));

    // Started with the session beside the user unit: no box at login.
    TestContext session;
    // The hidden start with the session also leaves the host buttons alone, but shows no message.
    CKOV_GMouseDlg hidden(*session.context, {.takeHostButtonsLock = true, .startHidden = true});
    started = hidden.initialise();
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(started);
    EXPECT_FALSE(hidden.hostButtonsRunning());
    EXPECT_TRUE(session.dialogs->messages.empty());
    hidden.stopWorkers();
}

// GNOME on Wayland with a rule to follow, and a session bus that takes the connection and never
// answers: the window starts and shows, a press is carried out, and the window ends.
TEST_F(WindowLife, ABusThatNeverAnswersHoldsNeitherTheStartNorTheButtons) {
    // set at the very end; until then the guard thread ends the whole process after 120 s, so a
    // window stuck on the bus cannot hang the run.
    std::promise<void> ended;
    // A window that waits on the bus would hang this test for good.
    auto guard = std::async(std::launch::async, [done = ended.get_future()] {
        if (done.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            std::fprintf(stderr, "the window waited on a bus that never answers\n");
            std::quick_exit(1);
        }
    });
    zantor::test::TempDir runtime;
    zantor::test::HungBus bus(runtime.file("bus"));
    ASSERT_FALSE(bus.address().empty());
    context().kind = SessionKind{desktopNamed("GNOME"), true, {}};
    AutoProfiles rules;
    rules.addRule("zantor-no-such-game", 2);
    ASSERT_TRUE(saveAutoProfiles(context().profiles, context().paths.autoProfileFile(), rules));
    // Key K1 is set to 28, which the comment calls Mute for the right button. The press must then
    // produce a media key command.
    setIni("Config1", "K1", "28"); // the right button: Mute

    ASSERT_TRUE(start());
    EXPECT_TRUE(shown());
    EXPECT_TRUE(window().hostButtonsRunning());
    context().simulated->pressButton(deviceButtonOrder[1]);
    context().simulated->releaseButton(deviceButtonOrder[1]);
    const auto muted = [&] {
        const auto sent = commandsSent();
        return std::find(sent.begin(), sent.end(), protocol::CMD_MEDIA_KEY) != sent.end();
    };
    // Allows up to 60 s, because only a wait on the bus that never answers would take that long.
    EXPECT_TRUE(QTest::qWaitFor(muted, 60000)) << "the press was not carried out";

    window().ExitProgram();
    EXPECT_TRUE(window().ended());
    window().stopWorkers();
    window_.reset();
    // Releases the guard. The future returned by std::async waits in its destructor, so the guard
    // must return before the test ends.
    ended.set_value();
}

} // namespace
} // namespace zantor::app::test
