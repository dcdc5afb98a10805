/*
 * Builds and updates the macro editor's four widgets on a parent window. makeField styles the two
 * line edits, and the constructor gives all four the black-and-white palette, the list style and
 * length limits, then leaves them hidden. place, setFont and setLanguage fit them to the skin and
 * the interface language, and show copies an EditorView into them. setRows, select and the
 * name-field check rewrite only what differs, and signals from both lists are blocked while show
 * runs.
 */
#include "app/macro_editor_controls.h"

#include "app/editable_list_box.h"
#include "app/event_line_delegate.h"
#include "app/qt_rect.h"
#include "app/ui_texts.h"
#include "macro/spoken_event_line.h"

#include <QPalette>
#include <QSignalBlocker>

namespace zantor::app {
namespace {

// Not "Repeat count": that is the mode's check box beside it.
constexpr UiText kRepeatFieldName{"Number of repeats", "반복할 횟수"};
constexpr UiText kNameFieldName{"New macro name", "새 매크로 이름"};
constexpr UiText kMacroListName{"Macros", "매크로 목록"};
constexpr UiText kEventListName{"Events of the macro", "매크로 이벤트 목록"};

// The keyboard's ring (the window's hot spots have one in the same yellow): a focused field
// or list is framed; the frame's room is kept black otherwise, so nothing moves.
constexpr const char* kFieldStyle =
    "QLineEdit { background: black; color: white; border: 2px solid black; }"
    "QLineEdit:disabled { color: #808080; }"
    "QLineEdit:focus { border-color: #ffd600; }";

// The field is a child of parent, so it is deleted with it; the style sheet keeps its 2 px border
// black until the field has focus.
QLineEdit* makeField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QString::fromLatin1(kFieldStyle));
    return field;
}

// Rebuilds the list only when the count or any row's text differs from rows, so an unchanged view
// keeps the current items as they are. For example, rows {"a","b"} over items "a","b" returns
// without clearing.
void setRows(QListWidget& list, const std::vector<std::string>& rows) {
    bool same = list.count() == int(rows.size());
    for (int i = 0; same && i < list.count(); ++i)
        same = list.item(i)->text() == qs(rows[std::size_t(i)]);
    if (same)
        return;
    list.clear();
    for (const std::string& row : rows)
        list.addItem(qs(row));
}

// Any row outside 0 to count-1, -1 included, leaves the list with no current row and no selection.
// A valid row is also scrolled into view.
void select(QListWidget& list, int row) {
    if (row >= 0 && row < list.count()) {
        list.setCurrentRow(row);
        list.scrollToItem(list.item(row));
    } else {
        list.setCurrentRow(-1);
        list.clearSelection();
    }
}

// Thin scroll bars in the skin's colours: a graphite handle that lights up in the accent.
constexpr const char* kListStyle =
    "QListWidget { border: 2px solid black; }"
    "QListWidget:focus { border-color: #ffd600; }"
    "QScrollBar:vertical { background: #10141a; width: 10px; margin: 0; border: none; }"
    "QScrollBar::handle:vertical { background: #34404c; border-radius: 4px; min-height: 24px;"
    " margin: 1px; }"
    "QScrollBar::handle:vertical:hover { background: #1680ac; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

} // namespace

// The controls sit on the skin as white text on black.
QPalette controlPalette(QPalette palette) {
    // Starts from the given palette, so roles not set here keep their values. Background roles
    // become black and text roles white, with a dark grey button, grey disabled text and a blue
    // highlight.
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase})
        palette.setColor(role, Qt::black);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Button, QColor(48, 52, 58));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Highlight, QColor(22, 128, 172));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

MacroEditorControls::MacroEditorControls(QWidget* parent)
    : repeatField(makeField(parent, "repeatCount")), nameField(makeField(parent, "macroName")),
      macroList(new FocusedRowList(parent)), eventList(new CEditableListBox(parent)) {
    // The name field of a record holds 19 UTF-16 units and its ending zero.
    nameField->setMaxLength(int(macro::kMaxNameUnits));
    // At most six characters can be typed; what the text means is left to the editor that reads
    // it.
    repeatField->setMaxLength(6);
    macroList->setObjectName("macroList");
    eventList->setObjectName("eventList");
    // The delegate is parented to the list, so it is deleted with it.
    eventList->setItemDelegate(new EventLineDelegate(eventList));
    // Computed once from the parent's palette and shared by all four controls; autofill then
    // paints each background black.
    const QPalette palette = controlPalette(parent->palette());
    for (QWidget* control : {static_cast<QWidget*>(repeatField), static_cast<QWidget*>(nameField),
                             static_cast<QWidget*>(macroList), static_cast<QWidget*>(eventList)}) {
        control->setPalette(palette);
        control->setAutoFillBackground(true);
    }
    for (QListWidget* list : {macroList, static_cast<QListWidget*>(eventList)}) {
        list->setFrameShape(QFrame::NoFrame);
        list->setStyleSheet(QString::fromLatin1(kListStyle));
        // With scroll bars always shown, the list's usable width stays the same however many rows
        // it holds.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Calls this struct's own setVisible, so the controls start hidden and the event list's edit
    // is ended as on any hide.
    setVisible(false);
}

void MacroEditorControls::place(const skin::SkinLayout& layout, const QRect& window) {
    // Each control takes the skin rectangle named for it; a layout change needs place() again to
    // move them.
    repeatField->setGeometry(clippedRect(layout.editRect3.rect, window));
    nameField->setGeometry(clippedRect(layout.editRect4.rect, window));
    macroList->setGeometry(clippedRect(layout.listRect1.rect, window));
    eventList->setGeometry(clippedRect(layout.listRect2.rect, window));
}

void MacroEditorControls::setFont(const QFont& font) {
    for (QWidget* control : {static_cast<QWidget*>(repeatField), static_cast<QWidget*>(nameField),
                             static_cast<QWidget*>(macroList), static_cast<QWidget*>(eventList)})
        control->setFont(font);
}

void MacroEditorControls::setLanguage(int language) {
    // Stored so that show() can word the event lines in this language; until setLanguage runs,
    // language 1 is used.
    language_ = language;
    repeatField->setAccessibleName(qs(kRepeatFieldName.of(language)));
    nameField->setAccessibleName(qs(kNameFieldName.of(language)));
    macroList->setAccessibleName(qs(kMacroListName.of(language)));
    eventList->setAccessibleName(qs(kEventListName.of(language)));
}

void MacroEditorControls::setVisible(bool visible) {
    // Any open edit in the event list is ended with EditEnd::Keep before the controls disappear.
    if (!visible)
        eventList->endEdit(EditEnd::Keep);
    for (QWidget* control : {static_cast<QWidget*>(repeatField), static_cast<QWidget*>(nameField),
                             static_cast<QWidget*>(macroList), static_cast<QWidget*>(eventList)})
        control->setVisible(visible);
}

void MacroEditorControls::show(const macro::EditorView& view) {
    // Both blockers last until show returns, so clearing, refilling and selecting rows emits no
    // currentRowChanged. The panel would otherwise react to its own refresh by selecting a macro
    // again.
    const QSignalBlocker blockMacros(macroList);
    const QSignalBlocker blockEvents(eventList);
    setRows(*macroList, view.macroRows);
    select(*macroList, view.macroSelection);
    setRows(*eventList, view.eventRows);
    for (int i = 0; i < eventList->count(); ++i) {
        QListWidgetItem* line = eventList->item(i);
        // Each event line's accessible text is its spoken form in language_. It is written only
        // when it differs, so unchanged lines are left untouched.
        const QString spoken = qs(macro::SpokenEventLine(line->text().toStdString(), language_));
        if (line->data(Qt::AccessibleTextRole).toString() != spoken)
            line->setData(Qt::AccessibleTextRole, spoken);
    }
    select(*eventList, view.eventSelection);
    // Compared first because setText resets the cursor and undo history. Typing in progress is
    // kept when the view carries the same name; the repeat field is always rewritten.
    if (nameField->text() != qs(view.nameField))
        nameField->setText(qs(view.nameField));
    repeatField->setText(qs(view.repeatField));
    repeatField->setEnabled(view.repeatEnabled);
}

} // namespace zantor::app
