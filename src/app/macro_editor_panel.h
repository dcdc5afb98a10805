#pragma once

#include "macro/key_repeat_filter.h"
#include "macro/macro_editor.h"
#include "macro/state_modifiers.h"
#include "macro/stroke_clock.h"
#include "platform/desktop/keyboard_layout.h"
#include "platform/ui/x11_key_times.h"
#include "skin/menu_keys.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QSocketNotifier;
class QString;
class QWidget;

namespace zantor {
class WaylandKeymap;
}

namespace zantor::app {

struct AppContext;
struct MacroEditorControls;

// The macro editor on the advanced page of `window`: its four controls, its hot spots, the
// event list's context menu, and the keyboard grab of a recording. The window hands it the
// editor's hot spots and, while a recording runs, its key strokes.
class MacroEditorPanel final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The editor changed: the window's record button and the macro's mode marks follow it.
        std::function<void(bool recording)> changed;
        // A file dialog took the release of the press that opened it.
        std::function<void()> releaseTaken;
        // Saves the library and the record, off the window's thread; says so if it failed.
        std::function<void()> saveMacros;
    };

    MacroEditorPanel(AppContext& context, QWidget& window, Hooks hooks);
    ~MacroEditorPanel() override;

    macro::MacroEditor& editor() { return editor_; }
    bool recording() const { return editor_.recording(); }
    // Null until the advanced page was first shown.
    MacroEditorControls* controls() const { return controls_.get(); }

    // Shows the controls on the window's layout (the advanced page opened, or the language
    // changed while it is shown) or hides them, ending a recording.
    void setShown(bool shown);
    void RefreshMacroEditor();
    // An advanced-page hot spot of the editor (advanced_spots::kEditorCommands).
    void onMacroEditorEntry(int entry);
    // The repeat-count field into its macro, while the page is shown (a settings push).
    void takeRepeatCount();

    // Where a right click at `position` (event list viewport) puts the event list's context
    // menu: the working row is selected; true when the menu is to be shown there.
    bool prepareEventListMenu(QPoint position);
    // The context after the menu closed: selection, macro and event the commands act on.
    void finishEventListMenu();
    // The event list's context menu at `position` (event list viewport); opened by the keyboard
    // (Menu, Shift+F10) it starts on its first item.
    void ShowEventListMenu(QPoint position, skin::OpenedBy by = skin::OpenedBy::Pointer);
    void onEventListCommand(int id);

    // How a recording ended, as the event list tells it.
    enum class RecordingEnd { Button, LongEscape, Full, Other };
    // Stops a running recording and lets the keyboard go.
    void stopRecording(RecordingEnd how = RecordingEnd::Other);
    // A key stroke that reached the window; false when no recording runs.
    bool captureKey(QKeyEvent* event, macro::KeyDirection direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    // The event list's description, told to assistive technology when it changes: a screen
    // reader on the list speaks it (a recording's start and end).
    void describeEventList(const QString& description);
    void pullFields();
    void showMessage(macro::EditorMessage message);
    void ImportMacroLibrary();
    void ExportMacroLibrary();
    void SaveMacros();
    void ToggleRecording();
    bool grabKeys();
    void releaseKeys();
    void OnDelayEdited(int row, const QString& text, bool keep);
    // A real key stroke of the recording (the repeats taken out); true when it became an event.
    // A press of Escape waits: held long, it ends the recording and is not recorded.
    bool take(const macro::KeyStroke& stroke);
    bool record(const macro::KeyStroke& stroke);
    // Records the Escape press held back, now that it was a short one; true when recorded.
    bool flushEscape();
    // Records a release the repeat filter held back.
    void flushRelease();
    // At the recording's limit: stops it, lets the keyboard go and says so.
    void stopIfFull();
    // Whether a key came through the keyboard's own layout, asked of the keymap it came with.
    macro::KeymapFit fitOf(std::uint32_t keycode, std::uint32_t keysym);
    // Names keys as `layout` labels them.
    void followLayout(const std::optional<KeyboardLayout>& layout);
    // On Wayland, follows the keymap the compositor sends with the keys.
    void followCompositorKeymap();

    AppContext& ctx_;
    QWidget& window_;
    Hooks hooks_;
    macro::MacroEditor editor_;
    std::unique_ptr<MacroEditorControls> controls_;
    bool shown_ = false;
    macro::KeyRepeatFilter repeats_;
    QTimer releaseTimer_;
    int pairWaits_ = 0; // of the release held now, for a press the bridge still holds
    // The keyboard's layout: on X11 (XWayland too) as the page was opened, on Wayland the last
    // one the compositor sent for a real keyboard; nullopt while neither is known. Names the
    // keys, and tells keys typed through another keymap.
    std::optional<KeyboardLayout> layout_;
    // The keymap the compositor sends with the keys (native Wayland only).
    std::unique_ptr<WaylandKeymap> keymap_;
    std::unique_ptr<QSocketNotifier> keymapEvents_;
    // Modifiers a virtual keyboard gives as state, recorded as strokes of their own.
    macro::StateModifiers stateModifiers_;
    macro::StrokeClock clock_;
    ui::X11KeyTimes keyTimes_;
    std::optional<macro::KeyStroke> heldEscape_;
    QTimer escapeTimer_;
};

} // namespace zantor::app
