/*
 * Paints the event-list rows whose text begins with a press or release mark. The style first draws
 * the row's background and selection with no text. Then the mark is drawn bold, at 1.3 times the
 * row's font size, in its own colour. The rest of the text follows in the palette's normal or
 * selected colour. Rows without a mark go to the base delegate unchanged. sizeHint raises the row
 * height so the larger mark fits.
 */
#include "app/event_line_delegate.h"

#include <QApplication>
#include <QPainter>

#include <array>

namespace zantor::app {
namespace {

struct Mark {
    QStringView text;
    QColor colour;
};
// The marks of the event lines: a press in the skin's cyan, a release in amber.
const std::array<Mark, 2> kMarks{{
    {u"[↓]", QColor(41, 182, 232)},
    {u"[↑]", QColor(255, 176, 64)},
}};
constexpr double kMarkScale = 1.3;
constexpr int kMarkGap = 2;

// Scales whichever size the font was set in: 12 pixels gives int(15.6 + 0.5) = 16 pixels, and 9
// points gives 11.7 points.
QFont markFont(QFont font) {
    font.setBold(true);
    if (font.pixelSize() > 0)
        font.setPixelSize(int(font.pixelSize() * kMarkScale + 0.5));
    else
        font.setPointSizeF(font.pointSizeF() * kMarkScale);
    return font;
}

} // namespace

void EventLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const Mark* mark = nullptr;
    // The two marks differ in their arrow, so at most one of them matches.
    for (const Mark& m : kMarks)
        if (text.startsWith(m.text))
            mark = &m;
    if (!mark) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear(); // the background and selection only
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    const QFont large = markFont(item.font);
    painter->setFont(large);
    painter->setPen(mark->colour);
    const QString markText = mark->text.toString();
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, markText);
    // The rest of the text starts after the mark's width in the large font plus kMarkGap pixels,
    // so it never overlaps the wider bold mark.
    const int markWidth = QFontMetrics(large).horizontalAdvance(markText) + kMarkGap;
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area.adjusted(markWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      text.mid(markText.size()));
    painter->restore();
}

QSize EventLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height is that of the base hint or of the mark font's line, whichever is taller.
    size.setHeight(std::max(size.height(), QFontMetrics(markFont(option.font)).height()));
    return size;
}

} // namespace zantor::app
