/*
 * Edits the user macro table behind the editor's lists and fields. Each command changes records in
 * MacroTables, holding the lock exclusively around its record writes, then rebuilds EditorView
 * through RefreshEventList, whose lines come from EventLines. The context menu runs
 * eventListRightClick, then eventListMenuClosed, then runEventCommand, which reads the context
 * those two stored; an in-place pause edit ends in delayEdited. While recording, captureKey
 * appends the lines of each event the recorder stores.
 */
#include "macro/macro_editor.h"

#include "macro/key_names.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace zantor::macro {

// Example: "  -12abc" with [0, 100] reads -12 and returns 0; digits stop growing at high + 1, so a
// long number still clamps to high.
long parseClampedInt(std::string_view text, long low, long high) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), high + 1L); // saturates, never overflows
    return std::clamp(negative ? -value : value, low, high);
}

std::string fitMacroName(std::string_view name) {
    MacroRecord record;
    record.setName(name);
    auto unit = [&](std::size_t k) {
        return std::uint16_t(record.name[2 * k] | record.name[2 * k + 1] << 8);
    };
    // Zeroing the final unit keeps at most kMaxNameUnits units; a high surrogate left just before
    // it lost its low half, so it goes too.
    const std::size_t last = kMaxNameUnits; // the unit the ending zero needs
    record.name[2 * last] = record.name[2 * last + 1] = 0;
    if (const auto before = unit(last - 1); before >= 0xD800 && before <= 0xDBFF)
        record.name[2 * (last - 1)] = record.name[2 * (last - 1) + 1] = 0; // half a pair
    return record.nameUtf8();
}

MacroEditor::MacroEditor(MacroTables& tables, std::shared_mutex& lock,
                         std::function<int()> language)
    : tables_(tables), lock_(lock), language_(std::move(language)) {}

void MacroEditor::refresh() {
    view_.macroRows.clear();
    view_.macroSelection = -1;
    if (tables_.userMacroCount == 0) {
        view_.nameField.clear();
        RefreshEventList(-1);
        return;
    }
    for (int i = 0; i < tables_.userMacroCount; ++i)
        view_.macroRows.push_back(tables_.userMacros[std::size_t(i)].nameUtf8());
    const int last = int(view_.macroRows.size()) - 1;
    // The clamp holds a stale or negative stored selection to a real row; selectMacro writes it
    // back to the table.
    selectMacro(std::clamp(tables_.selectedMacro, 0, last));
}

void MacroEditor::workOnLastEvent() {
    const int s = tables_.selectedMacro;
    // Event k's line is row 2k, as each pause sits before its event, so the last of n events is
    // row 2n - 2: 3 events give row 4.
    const int n =
        s >= 0 && s < int(MAX_USER_MACROS) ? tables_.userMacros[std::size_t(s)].eventCount : 0;
    context_.clickedRow = n >= 1 ? 2 * n - 2 : 0;
}

void MacroEditor::selectMacro(int row) {
    if (row < 0 || row >= int(view_.macroRows.size()))
        return;
    tables_.selectedMacro = row;
    view_.macroSelection = row;
    view_.nameField = view_.macroRows[std::size_t(row)];
    RefreshEventList(row);
}

void MacroEditor::RefreshEventList(int macro) {
    view_.eventRows.clear();
    view_.eventSelection = -1;
    downLines_ = upLines_ = 0;
    if (!validMacro(macro)) {
        view_.repeatField = "1";
        view_.repeatEnabled = false;
        return;
    }
    const MacroRecord& record = tables_.userMacros[std::size_t(macro)];
    // Each appended event reselects the working row, so the selection ends as the last pass sets
    // it.
    for (std::size_t k = 0; k < record.eventCount; ++k)
        appendEventLines(macro, k);
    // Also for a macro without events: the field must not keep another macro's count.
    view_.repeatEnabled = record.mode == MACRO_REPEAT;
    // A disabled field shows 1 rather than the stored count.
    view_.repeatField = view_.repeatEnabled ? std::to_string(record.repeatCount) : "1";
}

void MacroEditor::appendEventLines(int macro, std::size_t k) {
    const MacroRecord& record = tables_.userMacros[std::size_t(macro)];
    for (std::string& line : EventLines(record, k, language_(), labeler_))
        view_.eventRows.push_back(std::move(line));
    if (record.events[k].action == KEY_DOWN)
        ++downLines_;
    else if (record.events[k].action == KEY_UP)
        ++upLines_;
    selectWorkingRow();
}

void MacroEditor::selectWorkingRow() {
    const int rows = int(view_.eventRows.size());
    // While recording the newest row is selected; otherwise the working row, or nothing when it is
    // off the list.
    const int row = recording() ? rows - 1 : context_.clickedRow;
    view_.eventSelection = row >= 0 && row < rows ? row : -1;
}

EditorMessage MacroEditor::AddMacro(std::string text) {
    view_.nameField = text;
    if (tables_.userMacroCount >= MAX_USER_MACROS)
        return EditorMessage::CountExceeded;
    // A name of blanks shows as no name in the list.
    if (text.find_first_not_of(" \t") == std::string::npos)
        return EditorMessage::EnterName;
    const std::string name = fitMacroName(text);
    // A name already in the table selects that macro instead of adding one; otherwise the index is
    // the first free slot.
    const int i = findUserMacroByName(tables_, name).value_or(tables_.userMacroCount);
    tables_.selectedMacro = i;
    EditorMessage message = EditorMessage::None;
    if (i == tables_.userMacroCount) {
        {
            // A slot past the count may still hold an older load's events: start it empty.
            std::unique_lock guard(lock_);
            MacroRecord& record = tables_.userMacros[std::size_t(i)];
            record = MacroRecord{};
            record.setName(name);
            record.repeatCount = 1;
            // The count rises inside the lock, so a reader never sees a counted slot not yet
            // reset.
            ++tables_.userMacroCount;
        }
        view_.macroRows.push_back(name);
        RefreshEventList(i);
    } else {
        message = EditorMessage::RepeatName;
    }
    view_.macroSelection = i;
    return message;
}

void MacroEditor::DeleteMacro() {
    const int s = view_.macroSelection;
    if (view_.macroRows.empty() || recording() || !validMacro(s))
        return;
    {
        std::unique_lock guard(lock_);
        auto& macros = tables_.userMacros;
        // Later macros move down one slot; the vacated last slot gets its header reset while its
        // events are left in place, which is why AddMacro resets a slot it takes.
        std::move(macros.begin() + s + 1, macros.begin() + tables_.userMacroCount,
                  macros.begin() + s);
        MacroRecord& freed = macros[std::size_t(tables_.userMacroCount - 1)];
        freed.name.fill(0);
        freed.mode = MACRO_ONCE;
        freed.repeatCount = 1;
        freed.eventCount = 0;
        --tables_.userMacroCount;
    }
    view_.macroRows.erase(view_.macroRows.begin() + s);
    // Selection moves to the row before the deleted one, or row 0: deleting row 2 selects row 1;
    // with no rows left RefreshEventList(0) just resets the list.
    const int n = s > 0 ? s - 1 : 0;
    tables_.selectedMacro = n;
    if (view_.macroRows.empty()) {
        view_.macroSelection = -1;
        view_.nameField.clear();
    } else {
        view_.macroSelection = n;
        view_.nameField = view_.macroRows[std::size_t(n)];
    }
    RefreshEventList(n);
}

std::optional<EventListClick> MacroEditor::eventListRightClick(const EventListPoint& at,
                                                               int macroSelection) {
    EventListContext& c = context_;
    // Example: first row 3, 45 pixels down, rows 20 high gives row 5; a height of 0 gives row 0
    // and avoids the division.
    c.clickedRow = at.rowHeight > 0 ? at.firstRow + at.y / at.rowHeight : 0;
    if (macroSelection < 0)
        return std::nullopt;
    c.rowCount = at.rowCount;
    const bool onRow = c.clickedRow < c.rowCount;
    // A click below the last row selects nothing; the menu opens only inside the list, on a row or
    // on an empty list.
    return EventListClick{onRow ? c.clickedRow : -1, at.inside && (onRow || c.rowCount == 0)};
}

void MacroEditor::eventListMenuClosed(int selectedRow, int macroSelection) {
    EventListContext& c = context_;
    c.selectedRow = selectedRow;
    c.macroIndex = std::min(macroSelection, int(MAX_USER_MACROS) - 1);
    // Halving gives the event on an event row and the event before a pause row: rows 4 and 3 give
    // 2 and 1; no selection (-1) gives 0 as the division truncates.
    c.eventIndex = selectedRow / 2;
}

MacroEditor::CommandResult MacroEditor::runEventCommand(int id) {
    const EventCommand* command = findEventCommand(id);
    // Unknown ids and any command while recording do nothing.
    if (!command || recording())
        return {};
    const EventListContext& c = context_;
    switch (command->kind) {
    case EventCommandKind::InsertBefore:
        return {InsertEvent(c.macroIndex, c.eventIndex, command->code, command->action)};
    case EventCommandKind::InsertAfter:
        return {InsertEvent(c.macroIndex, c.rowCount == 0 ? 0 : c.eventIndex + 1, command->code,
                            command->action)};
    case EventCommandKind::ModifyDelay:
        // Only reports whether the working row is an odd, that is pause, row in the list; the edit
        // itself comes back through delayEdited.
        return {EditorMessage::None, c.rowCount != 0 && c.clickedRow % 2 == 1 &&
                                         c.clickedRow < int(view_.eventRows.size())};
    case EventCommandKind::Delete:
        DeleteEvent();
        return {};
    }
    return {};
}

EditorMessage MacroEditor::InsertEvent(int macro, int position, std::uint8_t code,
                                       std::uint8_t action) {
    if (!validMacro(macro))
        return EditorMessage::None;
    MacroRecord& record = tables_.userMacros[std::size_t(macro)];
    // At most kMaxEditedEvents events; a full macro reports Overflow and stays unchanged.
    if (record.eventCount + 1u > kMaxEditedEvents)
        return EditorMessage::Overflow;
    const int count = record.eventCount;
    const int pos = std::clamp(position, 0, count);
    {
        std::unique_lock guard(lock_);
        // Events and pauses from pos on move up one slot, and the new event gets
        // kInsertedEventDelay.
        std::move_backward(record.events.begin() + pos, record.events.begin() + count,
                           record.events.begin() + count + 1);
        std::move_backward(record.delays.begin() + pos, record.delays.begin() + count,
                           record.delays.begin() + count + 1);
        record.events[std::size_t(pos)] = MacroEvent{code, action};
        record.delays[std::size_t(pos)] = kInsertedEventDelay;
        ++record.eventCount;
    }
    // The working row follows the two lines the new event adds.
    context_.clickedRow += 2;
    RefreshEventList(macro);
    return EditorMessage::None;
}

void MacroEditor::DeleteEvent() {
    const int macro = context_.macroIndex;
    if (!validMacro(macro))
        return;
    MacroRecord& record = tables_.userMacros[std::size_t(macro)];
    const int k = context_.eventIndex;
    // Only an event the list shows: never another one in its place.
    if (k >= 0 && k < record.eventCount) {
        std::unique_lock guard(lock_);
        const int count = record.eventCount;
        // Events and pauses after k move down one; the old last slot keeps its data beyond the
        // count.
        std::move(record.events.begin() + k + 1, record.events.begin() + count,
                  record.events.begin() + k);
        std::move(record.delays.begin() + k + 1, record.delays.begin() + count,
                  record.delays.begin() + k);
        --record.eventCount;
    }
    // The working row steps back two lines, not below 0: 5 becomes 3, 2 becomes 0.
    context_.clickedRow = context_.clickedRow > 2 ? context_.clickedRow - 2 : 0;
    RefreshEventList(macro);
}

void MacroEditor::delayEdited(int row, const std::string& text) {
    // The macro shown, not the context's: Ctrl+A opens an edit without a right click, after
    // which another macro may have been selected.
    const int macro = view_.macroSelection;
    // Only a pause line: an event line's text is no pause.
    if (!validMacro(macro) || row < 0 || row % 2 == 0 || row >= int(view_.eventRows.size()))
        return;
    // Text before "ms": "120ms" gives "120"; text without it is taken whole, and the value is held
    // to 0…65535.
    const std::string number = text.substr(0, text.find("ms"));
    const auto value = std::uint16_t(parseClampedInt(number, 0, 65535));
    {
        std::unique_lock guard(lock_);
        // Pause row 2k - 1 belongs to delays[k - 1], which row / 2 gives: row 3 writes delays[1].
        tables_.userMacros[std::size_t(macro)].delays[std::size_t(row / 2)] = value;
    }
    // The edited pause is the working row from here: the selection stays on it.
    context_.clickedRow = row;
    RefreshEventList(macro);
}

void MacroEditor::ReadRepeatCount(const std::string& text) {
    // The ceiling 65536 lets a too-large or zero count differ from the clamped value, so the field
    // is rewritten: "0" or empty text shows "1", "99999" shows "65535".
    const long parsed = parseClampedInt(text, 0, 65536);
    const long value = std::clamp(parsed, 1L, 65535L);
    if (value != parsed)
        view_.repeatField = std::to_string(value);
    if (!validMacro(tables_.selectedMacro))
        return;
    std::unique_lock guard(lock_);
    tables_.userMacros[std::size_t(tables_.selectedMacro)].repeatCount = std::uint16_t(value);
}

void MacroEditor::ToggleRepeatCount() {
    if (!validMacro(tables_.selectedMacro))
        return;
    MacroRecord& record = tables_.userMacros[std::size_t(tables_.selectedMacro)];
    std::unique_lock guard(lock_);
    if (!(record.mode & MACRO_REPEAT)) {
        // Setting replaces the whole mode, so while-held is turned off.
        record.mode = MACRO_REPEAT;
        view_.repeatField = std::to_string(record.repeatCount);
        view_.repeatEnabled = true;
    } else {
        record.mode = MACRO_ONCE;
        view_.repeatField = "1";
        view_.repeatEnabled = false;
    }
}

void MacroEditor::ToggleRepeatWhileHeld() {
    if (!validMacro(tables_.selectedMacro))
        return;
    MacroRecord& record = tables_.userMacros[std::size_t(tables_.selectedMacro)];
    std::unique_lock guard(lock_);
    if (record.mode & MACRO_WHILE_HELD) {
        record.mode = MACRO_ONCE;
    } else {
        record.mode = MACRO_WHILE_HELD;
        view_.repeatField = "1";
        view_.repeatEnabled = false;
    }
}

EditorMessage MacroEditor::ToggleRecording() {
    if (view_.macroRows.empty())
        return EditorMessage::SelectFirst;
    if (recording()) {
        recorder_.stop(tables_, lock_);
        return EditorMessage::None;
    }
    const int s = std::max(view_.macroSelection, 0);
    recorder_.start(tables_, lock_, s);
    tables_.selectedMacro = s;
    view_.macroSelection = s;
    view_.repeatField = "1";
    view_.repeatEnabled = false;
    // The list empties; captured events add their lines from here.
    view_.eventRows.clear();
    view_.eventSelection = -1;
    downLines_ = upLines_ = 0;
    return EditorMessage::None;
}

bool MacroEditor::captureKey(KeyDirection direction, std::uint8_t virtualKey,
                             std::uint32_t timeMs) {
    const auto index =
        recorder_.capture(tables_, lock_, direction, virtualKey, timeMs, language_());
    if (!index)
        return false;
    // The recorder gives the index of the event it stored; its lines are appended and, while
    // recording, the newest row selected.
    appendEventLines(recorder_.recordingMacro(), std::size_t(*index));
    return true;
}

} // namespace zantor::macro
