/*
 * Builds and runs the skinned warning dialog. The constructor shapes the window from the mask
 * image and places it near the anchor. Painting layers the normal picture, the hover picture
 * clipped to the lit button, the red captions and the keyboard ring. Mouse moves and releases go
 * through the window's region and warningButtonAt to set hover_; a left release on a button ends
 * the dialog with that button, while keys end it or move focused_ between the two buttons. Focus
 * changes reach assistive technology through announce, and ShowFunctionWarning runs the dialog
 * modally.
 */
#include "skin/warning_dlg.h"

#include "skin/menu_window.h"
#include "skin/region_from_mask.h"
#include "skin/skin_accessible.h"
#include "skin/skin_image.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zantor::skin {
namespace {

// The size of the window when its mask is missing.
constexpr QSize kFallbackSize{460, 150};
// Painted under the picture when the picture is missing or smaller than the window, so no area is
// left unpainted under WA_OpaquePaintEvent.
constexpr QRgb kFallbackFill = qRgb(0x20, 0x20, 0x20);
// The ring around the button the keyboard is on: yellow on a dark edge, as on the main window.
constexpr QColor kRingColour{255, 214, 0};
constexpr QColor kRingEdge{0, 0, 0};

QRect qrectOf(const SkinButton& button) {
    return QRect(button.x, button.y, button.width, button.height);
}

} // namespace

WarningDlg::WarningDlg(const std::string& skinsDir,
                       const std::array<SkinButton, kWarningButtonCount>& layout, const QFont& font,
                       QPoint anchor, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), layout_(layout),
      normal_(loadSkinPicture(skinsDir, image::kWarningNormal, devicePixelRatioOf(owner))),
      over_(loadSkinPicture(skinsDir, image::kWarningOver, devicePixelRatioOf(owner))),
      font_(font) {
    // Without a mask the window is a plain 460 by 150 rectangle; with one, its size is the mask's
    // and its shape is the region built from the mask.
    const QImage mask = loadSkinImage(skinsDir, image::kWarningMask);
    const QSize size = mask.isNull() ? kFallbackSize : mask.size();
    region_ = mask.isNull() ? QRegion(QRect(QPoint(0, 0), size)) : RegionFromMask(mask);
    setFixedSize(size);
    setMask(region_);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setModal(true);
    setFocusPolicy(Qt::StrongFocus);
    move(placeOnScreen(anchor, size).topLeft());
    installSkinAccessibility(this);
}

WarningDlg::~WarningDlg() {
    releaseSkinAccessibility(this);
}

QPoint WarningDlg::buttonCentre(int button) const {
    return buttonRect(button).center();
}

QRect WarningDlg::buttonRect(int button) const {
    // Any value other than kWarningOk maps to entry 1, so an unknown button gives Cancel's
    // rectangle and caption; entry 2 is the message.
    return qrectOf(layout_[std::size_t(button == kWarningOk ? 0 : 1)]);
}

QString WarningDlg::buttonText(int button) const {
    return QString::fromStdString(layout_[std::size_t(button == kWarningOk ? 0 : 1)].caption);
}

QString WarningDlg::message() const {
    return QString::fromStdString(layout_[2].caption);
}

QRect WarningDlg::messageRect() const {
    return qrectOf(layout_[2]);
}

// The ring is shown and repainted on every call, even when the button is unchanged or invalid.
// Only a real change moves focused_ and is announced.
void WarningDlg::setFocusedButton(int button) {
    ringShown_ = true;
    update();
    if (button == focused_ || (button != kWarningOk && button != kWarningCancel))
        return;
    focused_ = button;
    announce();
}

void WarningDlg::announce() {
    // Nothing is told while no accessibility client is active or the dialog is not yet visible;
    // focusInEvent queues a later call for the case where focus arrives first.
    if (!QAccessible::isActive() || !isVisible())
        return;
    if (QAccessibleInterface* button = warningButton(this, focused_)) {
        QAccessibleEvent focus(button, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void WarningDlg::reject() {
    done(kWarningCancel);
}

void WarningDlg::setHover(int hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    update();
}

void WarningDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize shown = pictureSize(normal_);
    if (normal_.isNull() || shown.width() < width() || shown.height() < height())
        painter.fillRect(rect(), QColor::fromRgb(kFallbackFill));
    painter.drawImage(QPoint(0, 0), normal_);
    if (hover_ == kWarningOk || hover_ == kWarningCancel) {
        // Only a hovered button is lit: just its rectangle of the over picture is drawn on top of
        // the normal one.
        const QRect lit = qrectOf(layout_[std::size_t(hover_ - 1)]);
        painter.drawImage(lit.topLeft(), over_, picturePixels(over_, lit));
    }
    painter.setFont(font_);
    painter.setPen(QColor(255, 0, 0));
    // The message may need more than one line; the button labels are single words.
    for (const SkinButton& entry : layout_)
        painter.drawText(qrectOf(entry), Qt::AlignCenter | Qt::TextDontClip | Qt::TextWordWrap,
                         QString::fromStdString(entry.caption));
    if (ringShown_) {
        // The ring grows the button by 2 pixels at the top left and 1 at the bottom right. A
        // 1-pixel black edge is drawn one pixel outside it, and the 2-pixel yellow line just
        // inside it.
        const QRect ring = buttonRect(focused_).adjusted(-2, -2, 1, 1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kRingEdge, 1));
        painter.drawRect(ring.adjusted(-1, -1, 1, 1));
        painter.setPen(QPen(kRingColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(ring.adjusted(1, 1, 0, 0));
    }
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setHover(region_.contains(at) ? warningButtonAt(at.x(), at.y(), layout_) : kNoRow);
}

void WarningDlg::mousePressEvent(QMouseEvent* event) {
    // Accepted and otherwise ignored: a press does nothing, and a button acts only on the left
    // release.
    event->accept();
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The button under the release, outside the window's shape none.
    const QPoint at = event->position().toPoint();
    // Hover is recomputed at the release point rather than taken from the last move, so a release
    // outside the shape or between buttons ends nothing.
    setHover(region_.contains(at) ? warningButtonAt(at.x(), at.y(), layout_) : kNoRow);
    if (hover_ == kWarningOk || hover_ == kWarningCancel)
        done(hover_);
}

void WarningDlg::keyPressEvent(QKeyEvent* event) {
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        done(kWarningCancel);
        return;
    case Qt::Key_Space:
        done(focused_);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    default:
        // Enter and every other key do nothing: a stray Enter must not take the primary click.
        return;
    }
}

// Two buttons: either way, the other one.
bool WarningDlg::focusNextPrevChild(bool) {
    setFocusedButton(focused_ == kWarningOk ? kWarningCancel : kWarningOk);
    // Returning true keeps Qt from moving the keyboard to any other widget, so Tab and Backtab
    // only swap the two buttons.
    return true;
}

void WarningDlg::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    // After the toolkit has told of the dialog's own focus: then the button.
    QMetaObject::invokeMethod(this, &WarningDlg::announce, Qt::QueuedConnection);
}

void WarningDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without a window manager nobody else gives it the keyboard, and Esc must reach it.
    raise();
    activateWindow();
}

int ShowFunctionWarning(const std::string& skinsDir,
                        const std::array<SkinButton, kWarningButtonCount>& layout,
                        const QFont& font, QPoint anchor, QWidget* owner) {
    WarningDlg dialog(skinsDir, layout, font, anchor, owner);
    return dialog.exec();
}

} // namespace zantor::skin
