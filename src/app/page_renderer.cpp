#include "app/page_renderer.h"

#include "app/qt_colour.h"
#include "app/qt_rect.h"
#include "app/skin_image_cache.h"

#include <QPainter>

namespace zantor::app {
namespace {

constexpr int kSlotTextIndent = 5;
// The drop-down arrow at the right end of a button slot, which a name must not run over.
constexpr int kSlotArrowWidth = 22;
// How dark a control without effect is drawn.
constexpr QColor kShade(0, 0, 0, 170);

} // namespace

void renderPlan(QPainter& painter, const PagePlan& plan, SkinImageCache& images,
                const QFont& captionFont, QSize size) {
    const QRect canvas(QPoint(0, 0), size);
    const QImage& background = images.image(plan.background);
    if (background.isNull() || background.width() < size.width() ||
        background.height() < size.height())
        painter.fillRect(canvas, QColor::fromRgb(kPlainFillRgb));
    if (!background.isNull())
        painter.drawImage(QPoint(0, 0), background);

    // Text may run past its rectangle, but not arbitrarily far.
    const QRect textBounds =
        canvas.adjusted(-size.width(), -size.height(), size.width(), size.height());
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    for (const PaintOp& op : plan.ops) {
        switch (op.kind) {
        case PaintOp::Kind::Copy: {
            const QImage& image = images.image(op.image);
            const QRect rect = clippedRect(op.rect, canvas).intersected(image.rect());
            if (!rect.isEmpty())
                painter.drawImage(rect.topLeft(), image, rect);
            break;
        }
        case PaintOp::Kind::Fill:
            painter.fillRect(clippedRect(op.rect, canvas), qColourOf(op.colour));
            break;
        case PaintOp::Kind::Text:
            painter.drawText(clippedRect(op.rect, textBounds), Qt::AlignCenter | Qt::TextDontClip,
                             QString::fromStdString(op.text));
            break;
        case PaintOp::Kind::TextLeft: {
            const QRect rect =
                clippedRect(op.rect, textBounds).adjusted(kSlotTextIndent, 0, -kSlotArrowWidth, 0);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                             painter.fontMetrics().elidedText(QString::fromStdString(op.text),
                                                              Qt::ElideRight, rect.width()));
            break;
        }
        case PaintOp::Kind::Shade:
            painter.fillRect(clippedRect(op.rect, canvas), kShade);
            break;
        }
    }
}

} // namespace zantor::app
