/*
 * Skinned menu rows and helpers to place them. The constructor loads the three pictures at the
 * owner's device pixel ratio and sizes rows from the mask, else the normal picture, else fixed
 * fallbacks. hoverAt and setRow repaint and call the rowChanged hook only on a real change.
 * paintEvent lays the normal picture, the hovered band of the over or down picture, the check mark
 * and elided texts.
 */
#include "skin/menu_window.h"

#include "skin/skin_image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace zantor::skin {
namespace {

// The size of a menu whose mask and normal image are both missing.
constexpr int kFallbackWidth = 160, kFallbackRowHeight = 24;
constexpr QRgb kFallbackFill = qRgb(0x20, 0x20, 0x20);
// The check mark of the chosen function, at the row's left, in a box of this size.
constexpr int kMarkSize = 8, kMarkLeft = 5;

void drawCheckMark(QPainter& painter, const QRect& row) {
    const QRectF box(row.left() + kMarkLeft, row.center().y() - kMarkSize / 2.0 + 0.5, kMarkSize,
                     kMarkSize);
    // A tick: from 55% down the left side to the bottom at 38% across, then up to the top right.
    const QPointF points[] = {{box.left(), box.top() + box.height() * 0.55},
                              {box.left() + box.width() * 0.38, box.bottom()},
                              {box.right(), box.top()}};
    // Saving and restoring keeps antialiasing and the two-pixel round pen off the row texts drawn
    // after.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points, 3);
    painter.restore();
}

} // namespace

SkinMenuWindow::SkinMenuWindow(const std::string& skinsDir, const MenuImages& images,
                               const std::vector<std::string>& texts, const QFont& font,
                               QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint),
      normal_(loadSkinPicture(skinsDir, images.normal, devicePixelRatioOf(parent))),
      over_(loadSkinPicture(skinsDir, images.over, devicePixelRatioOf(parent))),
      down_(loadSkinPicture(skinsDir, images.down, devicePixelRatioOf(parent))), font_(font) {
    const QImage mask = loadSkinImage(skinsDir, images.mask);
    const QImage& measure = mask.isNull() ? normal_ : mask;
    width_ = measure.isNull() ? kFallbackWidth : measure.width();
    // The image's height split into imageRows rows: a 240-pixel mask with 10 rows gives 24.
    rowHeight_ = measure.isNull() ? kFallbackRowHeight : measure.height() / images.imageRows;
    for (const std::string& text : texts)
        texts_.push_back(QString::fromStdString(text));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFixedSize(rowsRect().size());
}

QRect SkinMenuWindow::rowRect(int r) const {
    // Rows count from 1 below the top margin: with margin 10 and height 24, row 3 starts at y 58.
    return QRect(0, marginTop_ + rowHeight_ * (r - 1), width_, rowHeight_);
}

QPoint SkinMenuWindow::rowCentre(int r) const {
    return rowRect(r).topLeft() + QPoint(width_ / 2, rowHeight_ / 2);
}

QRect SkinMenuWindow::rowsRect() const {
    // The +1 is the closing pixel line: 5 rows of 24 make 121.
    return QRect(0, marginTop_, width_, rowCount() * rowHeight_ + 1);
}

void SkinMenuWindow::setClearMargins(int top, int bottom) {
    marginTop_ = std::max(top, 0);
    marginBottom_ = std::max(bottom, 0);
    const bool clear = marginTop_ > 0 || marginBottom_ > 0;
    // The toolkit then clears the window before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent, !clear);
    setAttribute(Qt::WA_TranslucentBackground, clear);
    // rowsRect already reads the new margins, so the height is top band, rows, bottom band.
    setFixedSize(width_, marginTop_ + rowsRect().height() + marginBottom_);
    if (clear)
        setMask(QRegion(rowsRect()));
    else
        clearMask();
}

QString SkinMenuWindow::rowText(int r) const {
    return r >= 1 && r <= rowCount() ? texts_[std::size_t(r - 1)] : QString();
}

QStringList SkinMenuWindow::rowTexts() const {
    return QStringList(texts_.begin(), texts_.end());
}

void SkinMenuWindow::hoverAt(QPoint local) {
    setRow(menuRowAt(local.x(), local.y() - marginTop_, width_, rowHeight_, rowCount()));
}

void SkinMenuWindow::setRow(int r) {
    // Any row out of range becomes kNoRow, so moving between two invalid rows is no change.
    if (r < 1 || r > rowCount())
        r = kNoRow;
    if (r == row_)
        return;
    row_ = r;
    // row_ is set before the hook runs, so a subclass reading row() sees the new row.
    update();
    rowChanged();
}

void SkinMenuWindow::setPressed(bool pressed) {
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    update();
}

void SkinMenuWindow::setMarkedRow(int r) {
    if (r == marked_)
        return;
    marked_ = r;
    update();
}

void SkinMenuWindow::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    // The pictures' rows from the top of the rows on; the margins stay clear.
    const QRect rows = rowsRect();
    painter.translate(rows.topLeft());
    const QSize shown = pictureSize(normal_);
    // With WA_OpaquePaintEvent nothing clears the window, so a missing or too small picture is
    // backed by a flat fill.
    if (normal_.isNull() || shown.width() < rows.width() || shown.height() < rows.height())
        painter.fillRect(QRect(QPoint(0, 0), rows.size()), QColor::fromRgb(kFallbackFill));
    painter.drawImage(QPoint(0, 0), normal_);
    const auto inPicture = [&](int r) {
        // rowRect counts from the window's top; the painter is moved to the rows' top, so row 1
        // lands at y 0.
        return rowRect(r).translated(-rows.topLeft());
    };
    if (row_ != kNoRow) {
        const QRect band = inPicture(row_);
        const QImage& lit = pressed_ ? down_ : over_;
        painter.drawImage(band.topLeft(), lit, picturePixels(lit, band));
    }
    painter.setFont(font_);
    painter.setPen(Qt::white);
    if (marked_ >= 1 && marked_ <= rowCount())
        drawCheckMark(painter, inPicture(marked_));
    // A long macro name is cut short with "…" rather than run out of the menu (or over the
    // check mark).
    const int textWidth = std::max(width_ - 2 * (kMarkLeft + kMarkSize + 1), 0);
    for (int r = 1; r <= rowCount(); ++r)
        painter.drawText(inPicture(r), Qt::AlignCenter | Qt::TextDontClip,
                         painter.fontMetrics().elidedText(texts_[std::size_t(r - 1)],
                                                          Qt::ElideRight, textWidth));
}

double devicePixelRatioOf(const QWidget* owner) {
    return owner ? owner->devicePixelRatioF() : qGuiApp->devicePixelRatio();
}

bool compositorPlacesPopups() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect placeOnScreen(QPoint topLeft, QSize size) {
    QRect placed(topLeft, size);
    // The screen under the corner, else the primary one; with neither the rectangle stays as
    // given.
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return placed;
    const QRect area = screen->availableGeometry();
    // Clamped into the area: at left 1850, a 160-wide menu on a 1920-wide area moves to 1760.
    placed.moveLeft(
        std::max(area.left(), std::min(placed.left(), area.right() + 1 - size.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - size.height())));
    return placed;
}

} // namespace zantor::skin
