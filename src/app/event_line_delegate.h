#pragma once

#include <QStyledItemDelegate>

namespace zantor::app {

// Draws the event list's lines with their press and release marks ("[↓]", "[↑]") larger, in
// bold and in colours of their own, so that a press tells from a release at a glance.
class EventLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zantor::app
