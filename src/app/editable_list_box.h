#pragma once

#include "app/focused_row_list.h"

#include <QLineEdit>
#include <QPointer>

namespace zantor::app {

class CEditableListBox;

// The in-place edit field of a CEditableListBox: Return and losing the focus keep the text,
// Escape discards it.
class CEditHelper final : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditHelper(CEditableListBox* list);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CEditableListBox* list_;
};

// What ending an edit does with the text typed.
enum class EditEnd { Keep, Discard };

// A list box whose rows can be edited in place; the event list of the macro editor.
class CEditableListBox final : public FocusedRowList {
    Q_OBJECT
public:
    explicit CEditableListBox(QWidget* parent);

    // Opens the edit field on `row`, with all of the row's text selected.
    void openEdit(int row);
    // Ends an open edit; a kept text that changed replaces the row's.
    void endEdit(EditEnd end);
    int editRow() const { return editRow_; }
    CEditHelper* editField() const { return edit_; }

signals:
    // After every end of an edit: the row and its text now.
    void editEnded(int row, const QString& text, bool keep);
    // A right-button release at `position` (viewport coordinates).
    void rightReleased(QPoint position);
    // The Menu key or Shift+F10: the context menu, at `position` (viewport coordinates) on
    // the selected row.
    void menuKeyPressed(QPoint position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the keyboard's context menu opens: on the selected row (the first when none is),
    // scrolled into view; the top of an empty list.
    QPoint menuPoint();

    QPointer<CEditHelper> edit_;
    int editRow_ = -1;
};

} // namespace zantor::app
