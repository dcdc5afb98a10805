/*
 * Runs the macro editor page. It creates the controls on first show, forwards button entries, list
 * menus and delay edits to the macro editor, and pushes the editor's view back through sync().
 * While the keyboard is grabbed it records keystrokes. Strokes go captureKey, then the repeat
 * filter, then take, which holds an Escape press until it proves short or lasts a second, then
 * record. record maps X keys to virtual keys and adds modifier strokes before the editor stores
 * them. Keymap knowledge comes from the X display's layout or, under Wayland, from the
 * compositor's keymap.
 */
#include "app/macro_editor_panel.h"

#include "app/app_context.h"
#include "app/editable_list_box.h"
#include "app/macro_editor_controls.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "macro/macro_files.h"
#include "macro/x_keycodes.h"
#include "platform/desktop/keyboard_layout.h"
#include "platform/desktop/wayland/wayland_keymap.h"
#include "platform/ui/keyboard_capture.h"
#include "skin/kov_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace zantor::app {
namespace {

// A release waits the filter's arrival slack plus 10 ms for the press that would pair it into a
// repeat. With a 30 ms slack, for example, each wait is 40 ms.
constexpr std::chrono::milliseconds kRepeatPairWait{macro::KeyRepeatFilter::kArrivalSlack + 10};
// The bridge hands a key back within its 100 ms wait; a press it never hands back (it went to
// another window) stops holding the release after this many waits.
constexpr int kMostPairWaits = 10;
// Escape held this long ends a recording; a shorter one is recorded like any key.
constexpr std::chrono::milliseconds kLongEscape{1000};
constexpr std::uint32_t kEscapeKeysym = 0xff1b;

bool isEscape(const macro::KeyStroke& stroke) {
    return stroke.keysym == kEscapeKeysym;
}

// The toolkit's modifiers and the recorder's bits for them.
constexpr std::array<std::pair<Qt::KeyboardModifier, macro::ModifierBit>, 4> kModifierBits{{
    {Qt::ControlModifier, macro::kControlBit},
    {Qt::ShiftModifier, macro::kShiftBit},
    {Qt::AltModifier, macro::kAltBit},
    {Qt::MetaModifier, macro::kSuperBit},
}};

// ORs in the recorder's bit for each toolkit modifier that is held. Control+Shift gives
// kControlBit|kShiftBit; modifiers outside the table, such as the keypad flag, are dropped.
std::uint8_t modifierBits(Qt::KeyboardModifiers modifiers) {
    std::uint8_t bits = 0;
    for (const auto& [modifier, bit] : kModifierBits)
        if (modifiers & modifier)
            bits |= bit;
    return bits;
}

std::uint32_t steadyMilliseconds() {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}
// Stops the build when the recording limit changes, so the kRecordingFull text that names it is
// revisited.
static_assert(macro::kMaxRecordedEvents == 216, "kRecordingFull names the limit");

} // namespace

// The editor gets a lambda that reads the language at each call, so a later change reaches it. The
// lambda captures the context by reference, so the context must outlive the panel.
MacroEditorPanel::MacroEditorPanel(AppContext& context, QWidget& window, Hooks hooks)
    : ctx_(context), window_(window), hooks_(std::move(hooks)),
      editor_(context.settings.macros, context.settings.macroLock,
              [&context] { return int(context.settings.language); }) {
    // Both strokes of a repeat leave the X server together; a release still alone after this,
    // with no press of its moment held by the accessibility bridge, was a real one. Its own
    // time is what is recorded, so the wait costs no accuracy.
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(kRepeatPairWait);
    // On expiry the held release is normally flushed as a real one. It waits again only while the
    // bridge still holds the matching press. Because captureKey resets pairWaits_ to 0, the
    // increment stops the restarts when it reaches 10, after nine extra waits.
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        // The bridge still holds the press that makes the release a repeat: wait for it.
        if (const auto& held = repeats_.held(); held && held->serverTime &&
                                                keyTimes_.pressWaiting(held->keycode, held->time) &&
                                                ++pairWaits_ < kMostPairWaits) {
            releaseTimer_.start();
            return;
        }
        // A flushed release can fill the recording, so the limit is checked here as after any
        // captured stroke.
        flushRelease();
        stopIfFull();
    });
    escapeTimer_.setSingleShot(true);
    escapeTimer_.setInterval(kLongEscape);
    connect(&escapeTimer_, &QTimer::timeout, this, [this] {
        heldEscape_.reset(); // the way out, not a key of the macro
        // Recording ends with the long-Escape wording; the Escape press was cleared just before,
        // so it is not recorded.
        stopRecording(RecordingEnd::LongEscape);
    });
}

MacroEditorPanel::~MacroEditorPanel() = default;

void MacroEditorPanel::setShown(bool shown) {
    shown_ = shown;
    if (!shown) {
        // Leaving the page ends any recording and releases the keyboard grab. The controls are
        // only hidden and are reused on the next show.
        stopRecording();
        if (controls_)
            controls_->setVisible(false);
        return;
    }
    // The controls and their connections are made on the first show only, so later shows never
    // connect a signal twice.
    if (!controls_) {
        controls_ = std::make_unique<MacroEditorControls>(&window_);
        // The typed name and repeat text reach the editor before the selection changes, then the
        // view is pushed back.
        connect(controls_->macroList, &QListWidget::currentRowChanged, this, [this](int row) {
            pullFields();
            editor_.selectMacro(row);
            sync();
        });
        connect(controls_->eventList, &CEditableListBox::rightReleased, this,
                [this](QPoint position) { ShowEventListMenu(position); });
        connect(controls_->eventList, &CEditableListBox::menuKeyPressed, this,
                [this](QPoint position) { ShowEventListMenu(position, skin::OpenedBy::Keyboard); });
        // Queued: the edit field is on its way out when it reports.
        connect(controls_->eventList, &CEditableListBox::editEnded, this,
                &MacroEditorPanel::OnDelayEdited, Qt::QueuedConnection);
        // Lets this object's eventFilter see the list's focus-out and restore its key hint.
        controls_->eventList->installEventFilter(this);
    }
    // The user may have switched layouts since: keys are named as the keyboard is now.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        followCompositorKeymap();
    else
        followLayout(KeyboardLayout::ofX11Display());
    // Layout, font and language are applied before the controls appear, and the refresh then fills
    // them.
    controls_->place(ctx_.layout, window_.rect());
    controls_->setFont(ctx_.fonts.small.of(ctx_.settings.language));
    controls_->setLanguage(ctx_.settings.language);
    describeEventList(qs(kEventListKeys.of(ctx_.settings.language)));
    controls_->setVisible(true);
    RefreshMacroEditor();
}

void MacroEditorPanel::followLayout(const std::optional<KeyboardLayout>& layout) {
    // With a layout, the editor labels keycodes through a copy of it captured in the lambda;
    // without one, it gets an empty labeler.
    layout_ = layout;
    if (layout_)
        editor_.setKeyLabeler(
            [layout = *layout_](std::uint32_t keycode) { return layout.label(keycode); });
    else
        editor_.setKeyLabeler({});
}

void MacroEditorPanel::followCompositorKeymap() {
    // The compositor keymap is opened once. If that fails, the call returns and layout_ keeps
    // whatever it held before.
    if (!keymap_) {
        keymap_ = WaylandKeymap::open();
        if (!keymap_)
            return;
        // Reads compositor events as they arrive, so current() stays up to date between shows.
        keymapEvents_ =
            std::make_unique<QSocketNotifier>(keymap_->fd(), QSocketNotifier::Read, this);
        connect(keymapEvents_.get(), &QSocketNotifier::activated, this, [this] {
            if (!keymap_->takeEvents())
                keymapEvents_->setEnabled(false); // the compositor went; the last keymap stays
        });
    }
    // Only a positional keymap that differs from the followed one replaces it.
    if (const auto& sent = keymap_->current(); sent && sent->positional() && sent != layout_)
        followLayout(sent);
}

// Tells whether keycode gives keysym in the known keymap. The compositor's keymap is used when
// there is one, and a non-positional one always counts as Differs. Otherwise layout_ decides, and
// with no keymap at all the answer is Unknown.
macro::KeymapFit MacroEditorPanel::fitOf(std::uint32_t keycode, std::uint32_t keysym) {
    using macro::KeymapFit;
    if (keymap_) {
        // What came before the key on the wire has arrived by now: this is its keymap.
        if (const auto& sent = keymap_->current()) {
            if (!sent->positional())
                return KeymapFit::Differs;
            if (sent != layout_)
                followLayout(sent);
            return sent->gives(keycode, keysym) ? KeymapFit::Fits : KeymapFit::Differs;
        }
    }
    return !layout_                          ? KeymapFit::Unknown
           : layout_->gives(keycode, keysym) ? KeymapFit::Fits
                                             : KeymapFit::Differs;
}

void MacroEditorPanel::RefreshMacroEditor() {
    if (!controls_ || !shown_)
        return;
    editor_.refresh();
    sync();
}

void MacroEditorPanel::takeRepeatCount() {
    // Nothing is read while the page is hidden or before the controls exist.
    if (controls_ && shown_)
        editor_.ReadRepeatCount(controls_->repeatField->text().toStdString());
}

void MacroEditorPanel::sync() {
    // Every call also tells hooks_.changed whether a recording runs, when that hook is set.
    if (controls_)
        controls_->show(editor_.view());
    if (hooks_.changed)
        hooks_.changed(editor_.recording());
}

void MacroEditorPanel::pullFields() {
    if (!controls_)
        return;
    // Only copies the texts; the editor decides what they mean.
    editor_.setNameField(controls_->nameField->text().toStdString());
    editor_.setRepeatField(controls_->repeatField->text().toStdString());
}

void MacroEditorPanel::showMessage(macro::EditorMessage message) {
    if (message != macro::EditorMessage::None)
        ctx_.dialogs->message(&window_,
                              qs(macro::editorMessageText(message, ctx_.settings.language)), {});
}

void MacroEditorPanel::onMacroEditorEntry(int entry) {
    namespace as = advanced_spots;
    if (!controls_)
        return;
    pullFields();
    // Entries outside this switch return without a sync; each handled one ends in a single sync
    // below.
    switch (entry) {
    case as::kImportMacros:
        ImportMacroLibrary();
        break;
    case as::kExportMacros:
        ExportMacroLibrary();
        break;
    case as::kAddMacro:
        showMessage(editor_.AddMacro(controls_->nameField->text().toStdString()));
        // The name is taken from the field as it is now, and focus then moves to the macro list.
        controls_->macroList->setFocus();
        break;
    case as::kDeleteMacro:
        editor_.DeleteMacro();
        break;
    case as::kRecord:
        ToggleRecording();
        break;
    case as::kSaveMacros:
        SaveMacros();
        break;
    case as::kRepeatCountMode:
        editor_.ToggleRepeatCount();
        break;
    case as::kRepeatWhileHeldMode:
        editor_.ToggleRepeatWhileHeld();
        break;
    default:
        return;
    }
    sync();
}

void MacroEditorPanel::ImportMacroLibrary() {
    const auto file = ctx_.dialogs->chooseFileToOpen(
        &window_, {}, qs(kMacroFileFilter.of(ctx_.settings.language)));
    // releaseTaken runs once the dialog has closed, whether or not a file was chosen.
    if (hooks_.releaseTaken)
        hooks_.releaseTaken();
    if (!file)
        return;
    // On failure the error text is shown and the library is left as it was. On success
    // editor_.refresh() rereads it, and the caller's sync shows it.
    if (const Status read = macro::importMacroLibrary(ctx_.settings.macroFiles(),
                                                      file->toStdString(), ctx_.settings.macros);
        !read) {
        ctx_.dialogs->message(&window_, qs(kMacrosNotImported.of(ctx_.settings.language)),
                              QString::fromStdString(read.error().message));
        return;
    }
    editor_.refresh();
}

void MacroEditorPanel::ExportMacroLibrary() {
    const auto file = ctx_.dialogs->chooseFileToSave(
        &window_, {}, qs(kMacroFileFilter.of(ctx_.settings.language)), qs(kMacroFileSuffix));
    if (hooks_.releaseTaken)
        hooks_.releaseTaken();
    if (!file)
        return;
    if (const Status saved =
            macro::saveMacroLibrary(ctx_.profiles, file->toStdString(), ctx_.settings.macros);
        !saved)
        ctx_.dialogs->message(&window_, qs(kMacrosNotSaved.of(ctx_.settings.language)),
                              QString::fromStdString(saved.error().message));
}

void MacroEditorPanel::SaveMacros() {
    // The repeat count is read in before the save hook runs. controls_ is not checked here because
    // the only caller has already checked it.
    editor_.ReadRepeatCount(controls_->repeatField->text().toStdString());
    hooks_.saveMacros();
}

bool MacroEditorPanel::prepareEventListMenu(QPoint position) {
    if (!controls_ || !shown_ || editor_.recording())
        return false;
    CEditableListBox& list = *controls_->eventList;
    // The row height comes from the first row, or from the font when the list is empty. With the
    // scroll position, y and the row count, it lets the editor find the clicked row.
    const int rowHeight =
        list.count() > 0 ? list.visualItemRect(list.item(0)).height() : list.fontMetrics().height();
    const auto click =
        editor_.eventListRightClick({.firstRow = list.verticalScrollBar()->value(),
                                     .y = position.y(),
                                     .rowHeight = rowHeight,
                                     .rowCount = list.count(),
                                     .inside = list.viewport()->rect().contains(position)},
                                    controls_->macroList->currentRow());
    if (!click)
        return false;
    // The editor's chosen row is selected even when no menu is to open.
    list.setCurrentRow(click->selectRow);
    return click->openMenu;
}

void MacroEditorPanel::finishEventListMenu() {
    editor_.eventListMenuClosed(controls_->eventList->currentRow(),
                                controls_->macroList->currentRow());
}

void MacroEditorPanel::ShowEventListMenu(QPoint position, skin::OpenedBy by) {
    const bool show = prepareEventListMenu(position);
    // Runs after prepareEventListMenu even when it declined. With no macro selected nothing more
    // happens; otherwise finishEventListMenu runs whether or not the menu was shown.
    if (!controls_ || controls_->macroList->currentRow() < 0)
        return;
    const QAction* chosen = nullptr;
    // The menu opens only when preparation allowed it and a popup exists.
    if (QMenu* menu = ctx_.contextMenu.popup(); show && menu)
        chosen = skin::execMenu(*menu, controls_->eventList->viewport()->mapToGlobal(position), by);
    finishEventListMenu();
    if (chosen)
        onEventListCommand(chosen->data().toInt());
}

void MacroEditorPanel::onEventListCommand(int id) {
    if (!controls_)
        return;
    pullFields();
    // The view is synced before any message, so the list shows the result behind the dialog. A
    // delay edit then opens on the row the menu was opened for.
    const auto result = editor_.runEventCommand(id);
    sync();
    showMessage(result.message);
    if (result.openDelayEdit)
        controls_->eventList->openEdit(editor_.context().clickedRow);
}

void MacroEditorPanel::OnDelayEdited(int row, const QString& text, bool keep) {
    pullFields();
    // A kept edit hands its text to the editor. Otherwise the event list is rebuilt for the
    // selected macro, dropping the edit.
    if (keep)
        editor_.delayEdited(row, text.toStdString());
    else
        editor_.RefreshEventList(editor_.view().macroSelection);
    sync();
}

void MacroEditorPanel::ToggleRecording() {
    // A running recording is ended by the button. With no macro, or when the keyboard cannot be
    // grabbed, nothing starts and grabKeys has already told the user.
    if (editor_.recording()) {
        controls_->eventList->setFocus();
        stopRecording(RecordingEnd::Button);
        return;
    }
    if (editor_.view().macroRows.empty()) {
        controls_->eventList->setFocus();
        showMessage(macro::EditorMessage::SelectFirst);
        return;
    }
    if (!grabKeys()) {
        controls_->eventList->setFocus();
        return;
    }
    // The stroke clock, modifier state and key times are reset before the editor starts, so
    // nothing from an earlier recording carries over.
    clock_.reset();
    stateModifiers_.clear();
    keyTimes_.start();
    editor_.ToggleRecording();
    // Told before the keyboard reaches the list, so its focus reads the recording's hint.
    describeEventList(qs(kEventListRecording.of(ctx_.settings.language)));
    controls_->eventList->setFocus();
    sync();
}

void MacroEditorPanel::stopRecording(RecordingEnd how) {
    // A held release is recorded before recording ends, while a held Escape press is dropped.
    flushRelease();
    keyTimes_.stop();
    escapeTimer_.stop();
    heldEscape_.reset();
    // Also safe to call with no recording running: the keyboard is released and the view synced,
    // but nothing is described.
    const bool ended = editor_.recording();
    if (ended)
        editor_.ToggleRecording();
    releaseKeys();
    sync();
    if (!ended || !controls_)
        return;
    struct Told {
        RecordingEnd how;
        const UiText& text;
    };
    static constexpr std::array<Told, 4> kTold{{{RecordingEnd::Button, kRecordingEndedByButton},
                                                {RecordingEnd::LongEscape, kRecordingEndedByEscape},
                                                {RecordingEnd::Full, kRecordingEndedFull},
                                                {RecordingEnd::Other, kRecordingEnded}}};
    const auto told =
        std::find_if(kTold.begin(), kTold.end(), [how](const Told& t) { return t.how == how; });
    // Half the number of event rows goes into the text; 10 rows gives 5.
    const int events = int(editor_.view().eventRows.size() / 2);
    describeEventList(qs(told->text.of(ctx_.settings.language)).arg(events));
}

void MacroEditorPanel::describeEventList(const QString& description) {
    // The description is written only when it changes.
    if (!controls_ || controls_->eventList->accessibleDescription() == description)
        return;
    controls_->eventList->setAccessibleDescription(description);
}

bool MacroEditorPanel::eventFilter(QObject* watched, QEvent* event) {
    // What the list said of the recording is for the moment it ended: once the keyboard leaves,
    // the list's own hint is back for the next visit.
    if (controls_ && watched == controls_->eventList && event->type() == QEvent::FocusOut &&
        !editor_.recording())
        describeEventList(qs(kEventListKeys.of(ctx_.settings.language)));
    // The event always continues to the list; the filter only watches.
    return QObject::eventFilter(watched, event);
}

bool MacroEditorPanel::grabKeys() {
    // On failure the user is told that the keyboard is busy, and recording does not start.
    if (ui::takeKeyboard(window_))
        return true;
    ctx_.dialogs->message(&window_, qs(kKeyboardBusy.of(ctx_.settings.language)), {});
    return false;
}

void MacroEditorPanel::releaseKeys() {
    ui::releaseKeyboard(window_);
}

bool MacroEditorPanel::captureKey(QKeyEvent* event, macro::KeyDirection direction) {
    // Returns false outside recording so the caller handles the key as usual; while recording,
    // every key is consumed.
    if (!editor_.recording())
        return false;
    event->accept();
    const bool down = direction == macro::KeyDirection::Down;
    // Taken for every stroke, the toolkit's repeats too, so that the next finds its own.
    const std::optional<std::uint32_t> serverTime = keyTimes_.take(event->nativeScanCode(), down);
    // X repeats a held key as release and press pairs; a held key is one press and one release.
    // The toolkit flags the pairs it recognises; the filter takes those it missed.
    if (event->isAutoRepeat())
        return true;
    // A copy handed back by the accessibility bridge has no time of its own.
    const auto time =
        event->timestamp() != 0 ? std::uint32_t(event->timestamp()) : serverTime.value_or(0);
    const macro::KeyStroke stroke{.down = down,
                                  .keycode = event->nativeScanCode(),
                                  .keysym = event->nativeVirtualKey(),
                                  .time = clock_.time(time, steadyMilliseconds()),
                                  .serverTime = time != 0,
                                  .modifiers = modifierBits(event->modifiers()),
                                  .fit = fitOf(event->nativeScanCode(), event->nativeVirtualKey())};
    bool changed = false;
    // The repeat filter may give back none, one or several real strokes for this one.
    for (const macro::KeyStroke& real : repeats_.take(stroke))
        changed |= take(real);
    // A release left held starts a fresh wait with its count at zero.
    if (repeats_.held()) {
        pairWaits_ = 0;
        releaseTimer_.start();
    }
    if (changed)
        sync();
    stopIfFull();
    return true;
}

bool MacroEditorPanel::take(const macro::KeyStroke& stroke) {
    // Only the first Escape press is held and timed; another press while one is held is dropped.
    // Holding Escape down records nothing yet.
    if (isEscape(stroke) && stroke.down) {
        if (!heldEscape_) {
            heldEscape_ = stroke;
            escapeTimer_.start();
        }
        return false;
    }
    // Any other stroke, the Escape's release among them, shows the Escape was a short one.
    const bool escape = flushEscape();
    // flushEscape runs first, so a short Escape's press is recorded before the stroke that ended
    // it.
    return record(stroke) || escape;
}

bool MacroEditorPanel::flushEscape() {
    escapeTimer_.stop();
    const auto press = std::exchange(heldEscape_, std::nullopt);
    // A held press is recorded at most once, because exchange empties heldEscape_.
    return press && record(*press);
}

bool MacroEditorPanel::record(const macro::KeyStroke& stroke) {
    const macro::VirtualStroke key{
        .down = stroke.down,
        .virtualKey = macro::xKeyToVirtualKey(stroke.keycode, stroke.keysym, stroke.fit)};
    bool recorded = false;
    // A virtual keyboard's keymap comes with modifiers given as state.
    for (const macro::VirtualStroke& each : stateModifiers_.take(
             key, stroke.keysym, stroke.modifiers, stroke.fit == macro::KeymapFit::Differs))
        recorded |=
            editor_.captureKey(each.down ? macro::KeyDirection::Down : macro::KeyDirection::Up,
                               each.virtualKey, stroke.time);
    return recorded;
}

void MacroEditorPanel::flushRelease() {
    releaseTimer_.stop();
    // The release waiting for its pair is recorded at once, and the view is synced only if that
    // changed the recording.
    if (const auto release = repeats_.flush(); release && take(*release))
        sync();
}

void MacroEditorPanel::stopIfFull() {
    // Stops the recording and tells the user once the editor reports its event limit reached.
    if (!editor_.recordingFull())
        return;
    stopRecording(RecordingEnd::Full);
    ctx_.dialogs->message(&window_, qs(kRecordingFull.of(ctx_.settings.language)), {});
}

} // namespace zantor::app
