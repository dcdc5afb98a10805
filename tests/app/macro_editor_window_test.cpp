// The macro editor's controls on the advanced page, and recording through the window.
#include "app_fixture.h"

#include "app/editable_list_box.h"
#include "app/macro_editor_controls.h"
#include "app/page_spots.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/main_hot_spots.h"
#include "macro/macro_files.h"
#include "support/temp_home.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace zantor::app::test {
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;

class MacroEditorWindow : public WindowTest {
protected:
    void SetUp() override {
        // An earlier test's exit sequence asked the event loop to end; until a loop has run
        // and ended, every menu's own loop would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        ASSERT_TRUE(start());
        click(centreOfMain(ms::kAdvancedTab));
        ASSERT_NE(window().macroPanel().controls(), nullptr);
    }
    MacroEditorControls& controls() { return *window().macroPanel().controls(); }
    macro::MacroTables& macros() { return context().settings.macros; }
    void addMacro(const QString& name) {
        controls().nameField->setText(name);
        click(centreOfAdvanced(as::kAddMacro));
    }
    // A right click on event row `row` and the command chosen from the menu.
    void contextCommand(int row, int id) {
        CEditableListBox& list = *controls().eventList;
        const int height =
            list.count() ? list.visualItemRect(list.item(0)).height() : list.fontMetrics().height();
        window().macroPanel().prepareEventListMenu(QPoint(5, row * height + height / 2));
        window().macroPanel().finishEventListMenu();
        window().macroPanel().onEventListCommand(id);
    }
    void key(QEvent::Type type, quint32 keysym, bool repeat = false, ulong time = 0,
             quint32 keycode = 0) {
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, keycode, keysym, 0, QString(),
                        repeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&window(), &event);
    }
};

TEST_F(MacroEditorWindow, ControlsSitOnTheirRectanglesOnlyOnTheAdvancedPage) {
    const skin::SkinLayout& layout = context().layout;
    const auto rectOf = [](const skin::SkinRect& r) {
        return QRect(r.rect.left, r.rect.top, r.rect.right - r.rect.left,
                     r.rect.bottom - r.rect.top);
    };
    EXPECT_EQ(controls().repeatField->geometry(), rectOf(layout.editRect3));
    EXPECT_EQ(controls().nameField->geometry(), rectOf(layout.editRect4));
    EXPECT_EQ(controls().macroList->geometry(), rectOf(layout.listRect1));
    EXPECT_EQ(controls().eventList->geometry(), rectOf(layout.listRect2));
    EXPECT_TRUE(controls().eventList->isVisible());
    EXPECT_EQ(controls().macroList->count(), macros().userMacroCount);
    click(centreOfMain(ms::kMainTab));
    EXPECT_FALSE(controls().eventList->isVisible());
    EXPECT_FALSE(controls().nameField->isVisible());
}

TEST_F(MacroEditorWindow, AddInsertChangeDelayAndSave) {
    const int before = macros().userMacroCount;
    ASSERT_LT(before, 12);
    addMacro("clicks");
    ASSERT_EQ(macros().userMacroCount, before + 1);
    EXPECT_EQ(controls().macroList->currentItem()->text(), "clicks");
    const int m = before;

    contextCommand(0, 32809); // Add Backward, Left Button, Down
    contextCommand(0, 32810); // Add Backward, Left Button, Up
    ASSERT_EQ(macros().userMacros[m].eventCount, 2);
    ASSERT_EQ(controls().eventList->count(), 3);
    EXPECT_EQ(controls().eventList->item(2)->text(), "[↑]L-KEY");

    contextCommand(1, 32780); // Modify Delay on the pause line
    CEditHelper* edit = controls().eventList->editField();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "    30ms");
    QTest::keyClicks(edit, "500");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(macros().userMacros[m].delays[0], 500);
    EXPECT_EQ(controls().eventList->item(1)->text(), "    500ms");

    click(centreOfAdvanced(as::kRepeatCountMode));
    controls().repeatField->setText("12");
    click(centreOfAdvanced(as::kSaveMacros));
    EXPECT_TRUE(dialogs().messages.empty());
    macro::MacroTables loaded;
    loadMacroLibrary(context().settings.macroFiles(), context().paths.macroFile(1), loaded);
    ASSERT_EQ(loaded.userMacroCount, before + 1);
    EXPECT_EQ(loaded.userMacros[m].nameUtf8(), "clicks");
    EXPECT_EQ(loaded.userMacros[m].delays[0], 500);
    EXPECT_EQ(loaded.userMacros[m].mode, macro::MACRO_REPEAT);
    EXPECT_EQ(loaded.userMacros[m].repeatCount, 12);
}

// Shift+F10 and the Menu key open the event list's menu on its first item; the arrows reach a
// command three levels down, and a letter jumps to Delete.
TEST_F(MacroEditorWindow, TheKeyboardOpensAndUsesTheEventListMenu) {
    window().show();
    addMacro("keyed");
    const int m = macros().userMacroCount - 1;
    CEditableListBox& list = *controls().eventList;
    list.setFocus();
    // Runs inside the menu's own loop: waits for the highlight, then types `keys`.
    std::vector<QString> firstHighlighted, chosenText;
    const auto answer = [&](std::vector<std::pair<Qt::Key, QString>> keys) {
        QTimer::singleShot(0, [&, keys] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !QTest::qWaitFor([&] { return menu->activeAction() != nullptr; }, 5000)) {
                ADD_FAILURE() << "no menu with a highlighted item: " << menu;
                if (menu)
                    menu->close();
                return;
            }
            firstHighlighted.push_back(menu->activeAction()->text());
            for (const auto& [key, text] : keys) {
                QWidget* popup = QApplication::activePopupWidget();
                if (!text.isEmpty())
                    QTest::keyClicks(popup, text);
                else
                    QTest::keyClick(popup, key);
                if (auto* now = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    now && now->activeAction())
                    chosenText.push_back(now->activeAction()->text());
            }
        });
    };

    answer({{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Return, {}}});
    QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(macros().userMacros[m].eventCount, 1);
    EXPECT_EQ(list.item(0)->text(), "[↓]L-KEY");
    EXPECT_EQ(firstHighlighted, std::vector<QString>{"Add Forward"});
    EXPECT_EQ(chosenText, (std::vector<QString>{"Left Button", "Down"}))
        << "named without the blank the resource's text ends with";

    chosenText.clear();
    answer({{Qt::Key_unknown, "d"}, {Qt::Key_Return, {}}});
    QTest::keyClick(&list, Qt::Key_Menu);
    EXPECT_EQ(chosenText.front(), "Delete") << "the letter only jumps";
    EXPECT_EQ(macros().userMacros[m].eventCount, 0);
    EXPECT_EQ(firstHighlighted.size(), 2u);
}

TEST_F(MacroEditorWindow, AddingWithoutANameSaysSo) {
    addMacro("");
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0], "Please enter a name");
}

// Saved on the worker; a failure still comes back to the window as its message, and the library
// and the configuration are saved together or not at all.
TEST_F(MacroEditorWindow, ASaveOfTheMacrosThatFailsSaysSo) {
    const std::string libraryBefore = zantor::test::readFile(context().paths.macroFile(1));
    addMacro("kept");
    const std::string configFile = context().paths.configFile();
    ASSERT_EQ(::unlink(configFile.c_str()), 0);
    ASSERT_EQ(::mkfifo(configFile.c_str(), 0600), 0);
    click(centreOfAdvanced(as::kSaveMacros));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages.back(), qs(kMacrosNotSaved.english));
    EXPECT_TRUE(dialogs().details.back().contains(QString::fromStdString(configFile)))
        << dialogs().details.back().toStdString();
    EXPECT_EQ(zantor::test::readFile(context().paths.macroFile(1)), libraryBefore)
        << "the library was saved without the configuration";
}

TEST_F(MacroEditorWindow, RecordingTakesKeysThroughTheWindow) {
    addMacro("typed");
    const int m = macros().userMacroCount - 1;
    click(centreOfAdvanced(as::kRecord));
    ASSERT_TRUE(window().pageState().recording);
    key(QEvent::KeyPress, 0xFFE1, false, 1000); // Shift_L
    key(QEvent::KeyPress, 'A', false, 1100);    // shifted a
    key(QEvent::KeyRelease, 'A', true, 1400);   // X auto-repeat: a release and a press
    key(QEvent::KeyPress, 'A', true, 1400);
    key(QEvent::KeyRelease, 'a', false, 1600);
    key(QEvent::KeyRelease, 0xFFE1, false, 1700);
    // The last release shows once no press of a repeat followed it.
    EXPECT_EQ(controls().eventList->count(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controls().eventList->count() == 7; }, 2000));
    click(centreOfAdvanced(as::kRecord));
    EXPECT_FALSE(window().pageState().recording);
    const macro::MacroRecord& record = macros().userMacros[m];
    ASSERT_EQ(record.eventCount, 4);
    EXPECT_EQ(record.events[0], (macro::MacroEvent{0xE1, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[1], (macro::MacroEvent{0x04, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[2], (macro::MacroEvent{0x04, macro::KEY_UP}));
    EXPECT_EQ(record.delays[0], 100);
    EXPECT_EQ(record.delays[1], 500);
    EXPECT_EQ(controls().eventList->item(0)->text(), "[↓]LSHIFT");
    // Keys after the recording are not recorded.
    key(QEvent::KeyPress, 'b', false, 1800);
    EXPECT_EQ(record.eventCount, 4);
}

// 130 typed characters are 260 key strokes: the recording stops at its 216th event, lets the
// keyboard go and says so; later strokes reach nothing.
TEST_F(MacroEditorWindow, RecordingStopsAndSaysSoAtItsLimit) {
    addMacro("long");
    const int m = macros().userMacroCount - 1;
    click(centreOfAdvanced(as::kRecord));
    ASSERT_TRUE(window().pageState().recording);
    ulong time = 1000;
    for (int i = 0; i < 130; ++i) {
        const quint32 letter = 'a' + quint32(i % 26);
        key(QEvent::KeyPress, letter, false, time += 10);
        key(QEvent::KeyRelease, letter, false, time += 10);
    }
    EXPECT_FALSE(window().macroPanel().recording());
    EXPECT_FALSE(window().pageState().recording) << "the record button shows it";
    EXPECT_EQ(macros().userMacros[m].eventCount, 216);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_TRUE(dialogs().messages[0].contains("216"));
    key(QEvent::KeyPress, 'z', false, time += 10);
    EXPECT_EQ(macros().userMacros[m].eventCount, 216);
}

// On a busy machine the toolkit does not flag X's auto-repeat: a held key arrives as releases
// and presses with the same server time.
TEST_F(MacroEditorWindow, AHeldKeyRecordsOnePressAndOneReleaseWithoutTheRepeatFlag) {
    addMacro("held");
    const int m = macros().userMacroCount - 1;
    click(centreOfAdvanced(as::kRecord));
    key(QEvent::KeyPress, 'a', false, 5000, 38);
    for (ulong t = 5500; t < 6000; t += 33) {
        key(QEvent::KeyRelease, 'a', false, t, 38);
        key(QEvent::KeyPress, 'a', false, t, 38);
    }
    key(QEvent::KeyRelease, 'a', false, 6000, 38);
    click(centreOfAdvanced(as::kRecord)); // stopping takes the last release too
    const macro::MacroRecord& record = macros().userMacros[m];
    ASSERT_EQ(record.eventCount, 2);
    EXPECT_EQ(record.events[0], (macro::MacroEvent{0x04, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[1], (macro::MacroEvent{0x04, macro::KEY_UP}));
    EXPECT_EQ(record.delays[0], 1000);
}

// A key records by its position (its X keycode) under any layout; the keysym decides where the
// keycode does not, or where the key came through another keymap (wtype's first key is keycode
// 9), and a key no virtual key names is still recorded, as an unknown key.
TEST_F(MacroEditorWindow, EveryKeyRecordsByItsPosition) {
    struct Case {
        const char* name;
        quint32 keycode, keysym;
        std::uint8_t code; // what the macro holds
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"Cyrillic ef on the A key",     38, 0x6C6,  0x04, "[↓]A"},
        {"German z on the Y key",        29, 'z',    0x1C, "[↓]Y"},
        {"dead circumflex",              49, 0xFE52, 0x35, "[↓]`~"},
        {"Sys_Req (Alt+Print)",         107, 0xFF15, 0x46, "[↓]SNAPSHOT"},
        {"Break (Ctrl+Pause)",          127, 0xFF6B, 0x48, "[↓]PAUSE"},
        {"keypad 1 without Num Lock",    87, 0xFF9C, 0x4D, "[↓]END"},
        {"keypad 1 with Num Lock",       87, 0xFFB1, 0x59, "[↓]NUMPAD1"},
        {"keypad =",                    125, 0xFFBD, 0xFF, "[↓]NON-AVAILABLE"},
        {"Hangul",                      130, 0xFF31, 0xFF, "[↓]NON-AVAILABLE"},
        {"no keycode: the keysym",        0, 'q',    0x14, "[↓]Q"},
        {"wtype's c on Escape",           9, 'c',    0x06, "[↓]C"},
        {"neither known",               250, 0x1008FF12, 0xFF, "[↓]NON-AVAILABLE"},
    };
    // clang-format on
    addMacro("keys");
    const int m = macros().userMacroCount - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(centreOfAdvanced(as::kRecord));
        ASSERT_TRUE(window().pageState().recording);
        key(QEvent::KeyPress, c.keysym, false, 100, c.keycode);
        key(QEvent::KeyRelease, c.keysym, false, 200, c.keycode);
        click(centreOfAdvanced(as::kRecord));
        const macro::MacroRecord& record = macros().userMacros[m];
        ASSERT_EQ(record.eventCount, 2);
        EXPECT_EQ(record.events[0], (macro::MacroEvent{c.code, macro::KEY_DOWN}));
        EXPECT_EQ(record.events[1], (macro::MacroEvent{c.code, macro::KEY_UP}));
        EXPECT_EQ(controls().eventList->item(0)->text(), QString::fromUtf8(c.line));
    }
}

// Ctrl+A in the event list opens the pause edit without a right click.
TEST_F(MacroEditorWindow, ACtrlAPauseEditChangesTheMacroShown) {
    addMacro("first");
    contextCommand(0, 32809);
    contextCommand(0, 32810);
    addMacro("second");
    const int second = macros().userMacroCount - 1;
    contextCommand(0, 32809);
    contextCommand(0, 32810);
    // The context menu's commands acted on the second macro; now the first is shown.
    controls().macroList->setCurrentRow(second - 1);
    controls().eventList->setCurrentRow(1);
    QTest::keyClick(controls().eventList, Qt::Key_A, Qt::ControlModifier);
    CEditHelper* edit = controls().eventList->editField();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "700");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(macros().userMacros[second - 1].delays[0], 700);
    EXPECT_EQ(macros().userMacros[second].delays[0], macro::kInsertedEventDelay);
    EXPECT_EQ(controls().eventList->item(1)->text(), "    700ms");
}

// Start-up makes the selected macro's last event line the working row.
TEST_F(MacroEditorWindow, TheFirstOpeningSelectsTheLastEventLine) {
    const int n = macros().userMacros[std::size_t(macros().selectedMacro)].eventCount;
    ASSERT_GT(n, 1);
    EXPECT_EQ(controls().eventList->currentRow(), 2 * n - 2);
}

// "Hide to tray" loads configuration 6, and choosing a configuration loads that one; their macro
// copies are older than the library just saved. The list keeps the library, so the next save
// cannot drop a macro the user saved, and the configuration's copy follows it.
TEST_F(MacroEditorWindow, NoWindowActionDropsAMacroTheUserSaved) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* section; // the copy the next save writes
    } cases[] = {
        {"hide to tray",
         [this] {
             click(centreOfMain(ms::kSendToTray));
             window().ShowFromTray();
             click(centreOfMain(ms::kAdvancedTab));
         },
         "Config1"},
        {"configuration 2", [this] { click(centreOfMain(ms::kConfigButtons.at(1))); }, "Config2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addMacro(QString::fromUtf8(c.name).left(10));
        const int count = macros().userMacroCount;
        const std::string name = macros().userMacros[std::size_t(count - 1)].nameUtf8();
        click(centreOfAdvanced(as::kSaveMacros));
        c.act();
        EXPECT_EQ(macros().userMacroCount, count);
        click(centreOfAdvanced(as::kSaveMacros));
        ASSERT_TRUE(dialogs().messages.empty());
        macro::MacroTables loaded;
        loadMacroLibrary(context().settings.macroFiles(), context().paths.macroFile(1), loaded);
        ASSERT_EQ(loaded.userMacroCount, count);
        EXPECT_EQ(loaded.userMacros[std::size_t(count - 1)].nameUtf8(), name);
        loadMacroSection(context().settings.macroFiles(), context().paths.configFile(), c.section,
                         loaded);
        EXPECT_EQ(loaded.userMacros[std::size_t(count - 1)].nameUtf8(), name);
    }
}

TEST_F(MacroEditorWindow, HidingTheWindowEndsARecording) {
    addMacro("hidden");
    click(centreOfAdvanced(as::kRecord));
    ASSERT_TRUE(window().pageState().recording);
    window().HideToTray();
    EXPECT_FALSE(window().macroPanel().recording());
}

// Escape held for a second ends a recording and is not recorded; a short one is a key like any.
TEST_F(MacroEditorWindow, ALongEscapeEndsARecordingAndAShortOneIsRecorded) {
    addMacro("escape");
    const int m = macros().userMacroCount - 1;
    click(centreOfAdvanced(as::kRecord));
    ASSERT_TRUE(window().pageState().recording);
    constexpr quint32 kEscape = 0xFF1B, kEscapeKeycode = 9;
    key(QEvent::KeyPress, kEscape, false, 1000, kEscapeKeycode);
    key(QEvent::KeyRelease, kEscape, false, 1150, kEscapeKeycode);
    key(QEvent::KeyPress, 'a', false, 1300, 38);
    key(QEvent::KeyRelease, 'a', false, 1400, 38);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls().eventList->count() == 7; }, 5000));
    key(QEvent::KeyPress, kEscape, false, 1500, kEscapeKeycode);
    key(QEvent::KeyPress, kEscape, true, 2100, kEscapeKeycode); // X's repeat while held
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().pageState().recording; }, 10000));
    key(QEvent::KeyRelease, kEscape, false, 2600, kEscapeKeycode);
    EXPECT_FALSE(window().macroPanel().recording());
    const macro::MacroRecord& record = macros().userMacros[m];
    ASSERT_EQ(record.eventCount, 4);
    EXPECT_EQ(record.events[0], (macro::MacroEvent{0x29, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[1], (macro::MacroEvent{0x29, macro::KEY_UP}));
    EXPECT_EQ(record.events[2], (macro::MacroEvent{0x04, macro::KEY_DOWN}));
    EXPECT_EQ(record.events[3], (macro::MacroEvent{0x04, macro::KEY_UP}));
    EXPECT_EQ(record.delays[0], 150);
    EXPECT_EQ(record.delays[1], 150);
}

// The accessibility bridge hands keys back without their time: the pauses are still real.
TEST_F(MacroEditorWindow, StrokesWithoutATimeGetRealPauses) {
    addMacro("bridge");
    const int m = macros().userMacroCount - 1;
    click(centreOfAdvanced(as::kRecord));
    key(QEvent::KeyPress, 'a', false, 0, 38);
    QTest::qWait(120);
    key(QEvent::KeyRelease, 'a', false, 0, 38);
    QTest::qWait(120);
    key(QEvent::KeyPress, 'a', false, 0, 38); // the same key again is no repeat
    key(QEvent::KeyRelease, 'a', false, 0, 38);
    click(centreOfAdvanced(as::kRecord));
    const macro::MacroRecord& record = macros().userMacros[m];
    ASSERT_EQ(record.eventCount, 4);
    EXPECT_GE(record.delays[0], 120);
    EXPECT_GE(record.delays[1], 120);
}

TEST_F(MacroEditorWindow, TheRecordButtonSaysItIsRecordingAndHowToStop) {
    const auto recordButton = [&]() -> QAccessibleInterface* {
        const auto spots = window().spots();
        for (std::size_t i = 0; i < spots.size(); ++i)
            if (spots[i].layout == SpotLayout::Advanced && spots[i].entry == as::kRecord)
                return QAccessible::queryAccessibleInterface(&window())->child(int(i));
        return nullptr;
    };
    addMacro("told");
    ASSERT_NE(recordButton(), nullptr);
    EXPECT_EQ(recordButton()->text(QAccessible::Name), "Record");
    EXPECT_FALSE(recordButton()->state().checked);
    click(centreOfAdvanced(as::kRecord));
    QAccessibleInterface* recording = recordButton();
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->text(QAccessible::Name), "Recording: stop");
    EXPECT_TRUE(recording->state().checked);
    EXPECT_TRUE(recording->state().pressed);
    EXPECT_TRUE(recording->text(QAccessible::Description).contains("Hold Escape for one second"));
    click(centreOfAdvanced(as::kRecord));
    EXPECT_EQ(recordButton()->text(QAccessible::Name), "Record");
}

// A screen reader says the event lines in words.
TEST_F(MacroEditorWindow, EventLinesAreSaidInWords) {
    addMacro("said");
    click(centreOfAdvanced(as::kRecord));
    key(QEvent::KeyPress, 0xFFE1, false, 1000, 50); // Shift_L
    key(QEvent::KeyRelease, 0xFFE1, false, 1015, 50);
    click(centreOfAdvanced(as::kRecord));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(controls().eventList);
    ASSERT_NE(list, nullptr);
    QStringList said;
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface* line = list->child(i))
            said << line->text(QAccessible::Name);
    EXPECT_TRUE(said.contains("Left Shift down")) << said.join('|').toStdString();
    EXPECT_TRUE(said.contains("pause 15 ms")) << said.join('|').toStdString();
    EXPECT_TRUE(said.contains("Left Shift up")) << said.join('|').toStdString();
}

// A focused field or list is framed in the keyboard's yellow; the others are not.
TEST_F(MacroEditorWindow, AFocusedFieldOrListShowsARing) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    const QColor ring(255, 214, 0);
    const auto edge = [](QWidget* w) {
        return QColor(w->grab().toImage().pixel(0, w->height() / 2));
    };
    for (QWidget* control :
         std::initializer_list<QWidget*>{controls().nameField, controls().repeatField,
                                         controls().macroList, controls().eventList}) {
        if (!control->isEnabled())
            continue;
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }, 5000));
        EXPECT_EQ(edge(control), ring) << control->objectName().toStdString();
        QWidget* other = control == controls().nameField
                             ? static_cast<QWidget*>(controls().macroList)
                             : controls().nameField;
        EXPECT_NE(edge(other), ring) << other->objectName().toStdString();
    }
}

} // namespace
} // namespace zantor::app::test
