/*
 * Checks the single-instance lock and the tray icon. A second acquire of a held name returns null
 * and makes the holder emit restoreRequested, and a repeated add still needs only one remove.
 */
#include "platform/ui/single_instance.h"
#include "platform/ui/tray_icon.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zantor::ui {
namespace {

TEST(SingleInstance, ALaterStartAsksTheFirstToRestoreItsWindow) {
    const QString name =
        instanceName("zantor-test-" + QString::number(QCoreApplication::applicationPid()));
    auto first = SingleInstance::acquire(name);
    ASSERT_NE(first, nullptr);
    QSignalSpy restore(first.get(), &SingleInstance::restoreRequested);
    EXPECT_EQ(SingleInstance::acquire(name), nullptr);
    // The signal may already have arrived during the second acquire; if not, wait runs the event
    // loop for up to 2000 ms.
    EXPECT_TRUE(restore.count() == 1 || restore.wait(2000));

    first.reset(); // the first instance ends: the next start is the first again
    EXPECT_NE(SingleInstance::acquire(name), nullptr);
}

TEST(TrayIcon, AddingTwiceLeavesOneIcon) {
    TrayIcon tray(QIcon(), "ZANTOR");
    tray.add();
    tray.add();
    EXPECT_TRUE(tray.added());
    tray.remove();
    EXPECT_FALSE(tray.added());
}

} // namespace
} // namespace zantor::ui
