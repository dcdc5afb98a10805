#include "app/page_renderer.h"

#include "app/qt_colour.h"
#include "app/qt_rect.h"
#include "app/skin_image_cache.h"

#include <QPainter>

#include <algorithm>

namespace zantor::app {
namespace {

constexpr int kSlotTextIndent = 5;
// The drop-down arrow at the right end of a button slot, which a name must not run over.
constexpr int kSlotArrowWidth = 22;
// How dark a control without effect is drawn.
constexpr QColor kShade(0, 0, 0, 170);

// Where a caption can draw: centred text runs past its rectangle when it is wider, and no
// glyph is wider than a line is high for each byte of its UTF-8.
QRect captionReach(const QRect& rect, std::size_t bytes, int lineHeight) {
    const int width = int(std::min<std::size_t>(bytes, 4096)) * lineHeight;
    const int overflow = std::max(0, width - rect.width()) / 2 + 1;
    return rect.adjusted(-overflow, -lineHeight, overflow, lineHeight);
}

// Whether a copy fills all of the window's `rect`.
bool coversAll(const SkinImageCache::Source& source, const QRect& rect) {
    return source.rect.size() == skin::picturePixels(*source.image, rect).size();
}

} // namespace

void renderPlan(QPainter& painter, const PagePlan& plan, SkinImageCache& images,
                const QFont& captionFont, QSize size, const QRect& dirty) {
    const QRect canvas(QPoint(0, 0), size);
    const QImage& background = images.background(plan.background);
    const QSize backgroundSize = skin::pictureSize(background);
    if (background.isNull() || backgroundSize.width() < size.width() ||
        backgroundSize.height() < size.height())
        painter.fillRect(canvas, QColor::fromRgb(kPlainFillRgb));
    if (!background.isNull()) {
        // A repaint inside one picture (the preview's step) needs no background below it.
        bool covered = false;
        for (const PaintOp& op : plan.ops) {
            const QRect rect = clippedRect(op.rect, canvas);
            if (!dirty.isEmpty() && op.kind == PaintOp::Kind::Copy && rect.contains(dirty) &&
                coversAll(images.part(op.image, rect), rect)) {
                covered = true;
                break;
            }
        }
        if (!covered)
            painter.drawImage(QPoint(0, 0), background);
    }

    // Text may run past its rectangle, but not arbitrarily far.
    const QRect textBounds =
        canvas.adjusted(-size.width(), -size.height(), size.width(), size.height());
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    const int lineHeight = painter.fontMetrics().height();
    for (const PaintOp& op : plan.ops) {
        if (!dirty.isEmpty()) {
            const bool text = op.kind == PaintOp::Kind::Text || op.kind == PaintOp::Kind::TextLeft;
            const QRect reach =
                text ? captionReach(clippedRect(op.rect, textBounds), op.text.size(), lineHeight)
                     : clippedRect(op.rect, canvas);
            if (!reach.intersects(dirty))
                continue;
        }
        switch (op.kind) {
        case PaintOp::Kind::Copy: {
            const QRect wanted = clippedRect(op.rect, canvas);
            if (wanted.isEmpty())
                break;
            const auto source = images.part(op.image, wanted);
            if (!source.rect.isEmpty())
                painter.drawImage(source.at, *source.image, source.rect);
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
    images.endPaint();
}

} // namespace zantor::app
