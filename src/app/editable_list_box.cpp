/*
 * An in-place edit field laid over one row of a list. openEdit places a CEditHelper line edit on
 * the row's rectangle in the viewport. Every way out of the edit goes through endEdit: Return,
 * Escape, losing the focus, a scroll, a resize or a new edit. endEdit writes a kept, changed text
 * back to the row and emits editEnded. edit_ and editRow_ are the state they share, and endEdit
 * clears both before it touches the field. Right clicks and the keyboard's menu keys leave only as
 * signals with viewport points; the list opens no menu of its own.
 */
#include "app/editable_list_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zantor::app {

// The field is a child of the viewport, so its geometry uses the same coordinates as
// visualItemRect.
CEditHelper::CEditHelper(CEditableListBox* list) : QLineEdit(list->viewport()), list_(list) {}

void CEditHelper::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        list_->endEdit(EditEnd::Keep);
        return;
    case Qt::Key_Escape:
        list_->endEdit(EditEnd::Discard);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// When endEdit itself moves the focus away, editRow_ is already -1 and this call returns at once.
void CEditHelper::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    list_->endEdit(EditEnd::Keep);
}

// The toolkit's own editors are off: rows are edited only through openEdit.
CEditableListBox::CEditableListBox(QWidget* parent) : FocusedRowList(parent) {
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CEditableListBox::openEdit(int row) {
    // An out-of-range row opens nothing, such as currentRow() == -1 on an empty list.
    if (row < 0 || row >= count())
        return;
    // A field that is already open closes with its text kept, so at most one field exists.
    endEdit(EditEnd::Keep);
    QListWidgetItem* rowItem = item(row);
    // The view scrolls before the rectangle is read, so the field lands where the row now shows.
    scrollToItem(rowItem);
    // The rectangle grows 2 pixels above and below: a row 20 high gets a field 24 high, centred on
    // it.
    const QRect rect = visualItemRect(rowItem).adjusted(0, -2, 0, 2);
    edit_ = new CEditHelper(this);
    edit_->setFont(font());
    edit_->setGeometry(rect);
    edit_->setText(rowItem->text());
    edit_->selectAll();
    edit_->show();
    edit_->setFocus();
    // Until this line endEdit returns at once, because editRow_ is still -1.
    editRow_ = row;
}

void CEditableListBox::endEdit(EditEnd end) {
    if (!edit_ || editRow_ < 0)
        return;
    const bool keep = end == EditEnd::Keep;
    const int row = editRow_;
    editRow_ = -1; // first: the field's focus-out on its way out must find no edit open
    CEditHelper* field = edit_;
    edit_ = nullptr;
    const QString text = field->text();
    // row < count() covers rows removed while the field was open; the signal then carries the
    // typed text instead.
    if (keep && row < count() && item(row)->text() != text)
        item(row)->setText(text);
    field->hide();
    // The field is deleted later, not at once, because this may run inside its own key or focus
    // handler.
    field->deleteLater();
    setFocus();
    emit editEnded(row, row < count() ? item(row)->text() : text, keep);
}

void CEditableListBox::keyPressEvent(QKeyEvent* event) {
    // Ctrl+A (character 1) opens the edit on the selected row.
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        openEdit(currentRow());
        return;
    }
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        emit menuKeyPressed(menuPoint());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Right clicks go by their release (mouseReleaseEvent); a desktop's own menu key comes here.
// The press's menu event is taken too, or the window would open its own menu under the list's.
void CEditableListBox::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    emit menuKeyPressed(menuPoint());
}

QPoint CEditableListBox::menuPoint() {
    QListWidgetItem* row = currentItem() ? currentItem() : item(0);
    if (!row)
        return QPoint(1, 1);
    scrollToItem(row);
    return visualItemRect(row).center();
}

void CEditableListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightReleased(event->position().toPoint());
}

// A scroll or a resize moves the row under a field whose geometry was fixed at openEdit, so the
// edit closes with its text kept before the view changes.
void CEditableListBox::scrollContentsBy(int dx, int dy) {
    endEdit(EditEnd::Keep);
    QListWidget::scrollContentsBy(dx, dy);
}

void CEditableListBox::resizeEvent(QResizeEvent* event) {
    endEdit(EditEnd::Keep);
    QListWidget::resizeEvent(event);
}

} // namespace zantor::app
