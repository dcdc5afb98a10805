#include "platform/ui/dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_windows.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/tray_icon.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zantor::ui {
namespace {

TEST(SingleInstance, ALaterStartAsksTheFirstToRestoreItsWindow) {
    const QString name =
        instanceName("zantor-test-" + QString::number(QCoreApplication::applicationPid()));
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    QSignalSpy restore(first.get(), &SingleInstance::restoreRequested);
    EXPECT_EQ(SingleInstance::acquire(name), nullptr);
    EXPECT_TRUE(restore.count() == 1 || restore.wait(2000));

    first.reset(); // the first instance ends: the next start is the first again
    EXPECT_NE(SingleInstance::acquire(name), nullptr);
}

// The later start's activation token reaches the first, which needs it to raise its window on
// Wayland; what is no token is left out rather than passed on.
TEST(SingleInstance, TheLaterStartsActivationTokenReachesTheFirst) {
    const QString name =
        instanceName("zantor-token-" + QString::number(QCoreApplication::applicationPid()));
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    struct Case {
        const char* name;
        QString sent, received;
    } cases[] = {
        {"a Wayland token", "kwin-12", "kwin-12"},
        {"an X11 startup id", "launcher-42_TIME1234", "launcher-42_TIME1234"},
        {"none", "", ""},
        {"not a token (a line break inside)", "a\nrestore b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy restore(first.get(), &SingleInstance::restoreRequested);
        EXPECT_EQ(SingleInstance::acquire(name, c.sent), nullptr);
        ASSERT_TRUE(restore.count() >= 1 || restore.wait(2000));
        EXPECT_EQ(restore.front().front().toString(), c.received);
    }
}

// The socket never goes to the shared temp folder, and a runtime folder that other users may
// write to is not used.
TEST(SingleInstance, TheSocketAndLockAreInTheUsersPrivateFolder) {
    test::TempDir runtime, cache, shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const QString name =
        instanceName("zantor-test-" + QString::number(QCoreApplication::applicationPid()));
    struct Case {
        const char* name;
        std::string runtimeDir, expectedFolder;
    } cases[] = {
        {"the runtime folder", runtime.path(), runtime.path()},
        {"a world-writable runtime folder is passed over", shared.path(),
         cache.path() + "/zantor/run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(c.runtimeDir));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path()));
        auto first = SingleInstance::acquire(name);
        ASSERT_NE(first, nullptr);
        const QString folder = QString::fromStdString(c.expectedFolder);
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << "the socket";
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + name + ".lock"));
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/" + name));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(shared.path()) + "/" + name));
        EXPECT_EQ(SingleInstance::acquire(name), nullptr) << "a second start is refused";
    }
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
}

TEST(TrayIcon, AddingTwiceLeavesOneIcon) {
    TrayIcon tray(QIcon(), "ZANTOR");
    tray.add();
    tray.add();
    EXPECT_TRUE(tray.added());
    tray.remove();
    EXPECT_FALSE(tray.added());
}

// xdg-open starts, then finds no browser: its exit status is the only sign.
TEST(StandardDialogs, AnOpenerThatFindsNoBrowserCountsAsAFailure) {
    const zantor::test::TempDir bin;
    const QString opener = QString::fromStdString(bin.path()) + "/xdg-open";
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QString::fromStdString(bin.path()).toUtf8());
    StandardDialogs dialogs;
    for (const auto& [status, fails] : {std::pair{3, true}, std::pair{0, false}}) {
        SCOPED_TRACE(status);
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nexit " + QByteArray::number(status) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        int failures = 0;
        dialogs.openUrl(QUrl("https://example.org/"), [&] { ++failures; });
        // A failure is waited for; the lack of one for as long as the script surely takes.
        const bool failed = QTest::qWaitFor([&] { return failures > 0; }, fails ? 5000 : 500);
        EXPECT_EQ(failed, fails);
        EXPECT_EQ(failures, fails ? 1 : 0);
    }
    qputenv("PATH", path);
}

// A web address or a file name in a message can be selected and copied.
TEST(MessageBox, ItsTextAndDetailCanBeSelected) {
    Qt::TextInteractionFlags textFlags, detailFlags;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == "No web browser opened the page.")
                textFlags = label->textInteractionFlags();
            if (label->text() == "https://example.org/")
                detailFlags = label->textInteractionFlags();
        }
        box->close();
    });
    showMessageBox(nullptr, "No web browser opened the page.", "https://example.org/");
    EXPECT_TRUE(textFlags & Qt::TextSelectableByMouse);
    EXPECT_TRUE(detailFlags & Qt::TextSelectableByMouse);
}

// What an exit must not wait for: a menu open over a dialog open over a message box. Each one's
// event loop ends, the innermost first.
TEST(ModalWindows, AMenuOverADialogOverAMessageBoxAllClose) {
    QDialog dialog;
    QMenu menu;
    menu.addAction("Item");
    std::vector<std::string> ended;
    QTimer::singleShot(0, [&] {                                 // in the box's loop
        QTimer::singleShot(0, [&] {                             // in the dialog's
            QTimer::singleShot(0, [] { closeModalWindows(); }); // in the menu's
            menu.exec(QPoint(10, 10));
            ended.push_back("menu");
        });
        dialog.exec();
        ended.push_back("dialog");
    });
    showMessageBox(nullptr, "Waiting for the user");
    ended.push_back("box");
    EXPECT_EQ(ended, (std::vector<std::string>{"menu", "dialog", "box"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// File dialogs open in the documents folder (or the home folder without one), then in the
// folder of the file last chosen; a name passed is proposed there.
TEST(StandardDialogs, FileDialogsOpenWhereTheUserLastWasAndProposeTheName) {
    const zantor::test::TempDir home, elsewhere;
    const QString homePath = QString::fromStdString(home.path());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", homePath.toUtf8());
    qputenv("XDG_CONFIG_HOME", (homePath + "/.config").toUtf8());
    StandardDialogs dialogs;
    EXPECT_EQ(dialogs.startPath({}), homePath) << "no documents folder";
    ASSERT_TRUE(QDir(homePath).mkdir("Documents"));
    EXPECT_EQ(dialogs.startPath({}), homePath + "/Documents");

    const QString chosen = QString::fromStdString(elsewhere.path()) + "/mine.ini";
    QString shownFolder, proposed, filters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        filters = dialog->nameFilters().join("|");
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
    });
    const auto file = dialogs.chooseFileToSave(nullptr, "ZANTOR profile 2.ini",
                                               "Profiles (*.ini);;All files (*)", "ini");
    EXPECT_EQ(shownFolder, homePath + "/Documents");
    EXPECT_EQ(proposed, "ZANTOR profile 2.ini");
    EXPECT_EQ(filters, "Profiles (*.ini)|All files (*)");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, chosen);
    EXPECT_EQ(dialogs.startPath({}), QString::fromStdString(elsewhere.path())) << "last used";
    EXPECT_EQ(dialogs.startPath("/tmp"), "/tmp") << "an absolute start is kept";
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
} // namespace zantor::ui
