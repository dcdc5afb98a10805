#include "app/focused_row_list.h"

namespace zantor::app {

void FocusedRowList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous); // all but the focus event
}

} // namespace zantor::app
