#pragma once

#include <QListWidget>

namespace zantor::app {

// A list that tells assistive technology of its current row as the focus only while it has the
// keyboard: the list view tells it on every change of the current row, so filling the lists as
// a page opens would have a screen reader read rows the keyboard is not on.
class FocusedRowList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

} // namespace zantor::app
