// Messages in the skin's look: no stock message box on the paths that show one.
#include "app/skinned_messages.h"
#include "app/ui_texts.h"
#include "app_fixture.h"

#include "config/main_hot_spots.h"
#include "platform/ui/message_box.h"
#include "skin/message_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace zantor::app {
namespace {

using test::WindowTest;

// What was on the screen while a message was shown; the message is closed by its OK button.
struct Seen {
    int skinned = 0, stock = 0;
    QString text;
    bool selectable = false;
};

// Looks at the windows once a message is up, then closes it: the skin's by its OK button.
class Inspector {
public:
    explicit Inspector(Seen& seen) : seen_(seen) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer_.stop();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (qobject_cast<QMessageBox*>(widget))
                ++seen_.stock;
            if (auto* dialog = dynamic_cast<skin::MessageDlg*>(widget)) {
                ++seen_.skinned;
                seen_.text = dialog->textLabel().text();
                seen_.selectable =
                    dialog->textLabel().textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
                QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->okCentre());
            }
        }
        // A stock box left open would hold the test.
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    }

    Seen& seen_;
    QTimer timer_;
};

class SkinnedMessagesTest : public WindowTest {
protected:
    void SetUp() override {
        // An earlier test's exit sequence asked the event loop to end; until a loop has run
        // and ended, every modal loop would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
};

TEST_F(SkinnedMessagesTest, NoBrowserIsSkinnedWithTheAddressSelectable) {
    dialogs().noBrowser = true;
    dialogs().showMessages = true;
    ASSERT_TRUE(start());
    const SkinnedMessages skinned(context());
    Seen seen;
    const Inspector inspector(seen);
    click(centreOfMain(main_spots::kWebSite));
    EXPECT_EQ(seen.skinned, 1);
    EXPECT_EQ(seen.stock, 0);
    EXPECT_TRUE(seen.text.contains(qs(kWebSiteAddress))) << seen.text.toStdString();
    EXPECT_TRUE(seen.selectable);
}

TEST_F(SkinnedMessagesTest, ProgramMessagesAreSkinnedAndTheToolkitsComeBackAfter) {
    ASSERT_TRUE(start());
    {
        const SkinnedMessages skinned(context());
        Seen seen;
        const Inspector inspector(seen);
        ui::MessageBoxMessages().showMessage("The number is exceeded", "");
        EXPECT_EQ(seen.skinned, 1);
        EXPECT_EQ(seen.stock, 0);
        EXPECT_EQ(seen.text, "The number is exceeded");
    }
    Seen seen;
    const Inspector inspector(seen);
    ui::showMessageBox(nullptr, "after");
    EXPECT_EQ(seen.skinned, 0);
    EXPECT_EQ(seen.stock, 1);
}

// A box that opens while the user types (the macro is full) waits for a deliberate answer: a
// key typed right after it opened, or a held key's repeat, does not close it.
TEST_F(SkinnedMessagesTest, KeysTypedRightAfterAMessageOpensDoNotCloseIt) {
    ASSERT_TRUE(start());
    skin::MessageDlg box(context().paths.skinsDir(), "The macro is full", {}, QFont(), nullptr);
    box.setKeyGuard(std::chrono::hours(1)); // "right after", however slow the machine
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(&box, key);
        EXPECT_TRUE(box.isVisible()) << key;
    }
    box.setKeyGuard(std::chrono::milliseconds(0));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(" "), true);
    QCoreApplication::sendEvent(&box, &repeat);
    EXPECT_TRUE(box.isVisible()) << "a held key's repeat";
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
} // namespace zantor::app
