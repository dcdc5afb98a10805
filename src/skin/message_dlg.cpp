#include "skin/message_dlg.h"

#include "skin/menu_window.h"
#include "skin/skin_image.h"
#include "skin/skin_images.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace zantor::skin {
namespace {

// Where the parts lie in the warning picture (460 × 150): the sign and the text at the top, a
// rule and the buttons in the bottom band, an empty stretch of that band right of Cancel.
constexpr int kWidth = 460;
constexpr int kTopBand = 80, kBottomBand = 70;
constexpr QRect kTextArea(70, 18, 374, 58);
constexpr QRect kOkInPicture(120, 100, 100, 32);
constexpr QRect kEmptyInPicture(350, 100, 100, 32);
constexpr int kMaxTextHeight = 400;
constexpr QRgb kFallbackFill = qRgb(0x14, 0x18, 0x1e);
const QColor kTextColour(226, 231, 236);
const QColor kBorder(22, 128, 172);

} // namespace

MessageDlg::MessageDlg(const std::string& skinsDir, const QString& text, const QString& detail,
                       const QFont& font, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      normal_(loadSkinImage(skinsDir, image::kWarningNormal)),
      over_(loadSkinImage(skinsDir, image::kWarningOver)), label_(new QLabel(this)) {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setModal(true);
    label_->setFont(font);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setText(detail.isEmpty() ? text : text + "\n\n" + detail);
    // The text, a file name or a web address in it, can be selected and copied.
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    label_->setPalette(palette);
    label_->setAccessibleName(label_->text());
    const int textHeight =
        std::clamp(label_->heightForWidth(kTextArea.width()), kTextArea.height(), kMaxTextHeight);
    label_->setGeometry(kTextArea.x(), kTextArea.y(), kTextArea.width(), textHeight);
    setFixedSize(kWidth,
                 kTextArea.y() + textHeight + (kTopBand - kTextArea.bottom() - 1) + kBottomBand);
}

QRect MessageDlg::okRect() const {
    return QRect(QPoint((width() - kOkInPicture.width()) / 2,
                        height() - kBottomBand + (kOkInPicture.y() - kTopBand)),
                 kOkInPicture.size());
}

QPoint MessageDlg::okCentre() const {
    return okRect().center();
}

void MessageDlg::setHover(bool hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    update(okRect());
}

void MessageDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int middle = height() - kTopBand - kBottomBand;
    if (normal_.width() < kWidth || normal_.height() < kTopBand + kBottomBand) {
        painter.fillRect(rect(), QColor::fromRgb(kFallbackFill));
        painter.setPen(kBorder);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        // The top band with the sign, its last row stretched to the text, then the bottom band
        // with its buttons blanked out: the one button is drawn in the middle.
        painter.drawImage(QPoint(0, 0), normal_, QRect(0, 0, kWidth, kTopBand));
        if (middle > 0)
            painter.drawImage(QRect(0, kTopBand, kWidth, middle), normal_,
                              QRect(0, kTopBand - 1, kWidth, 1));
        const int bottom = height() - kBottomBand;
        painter.drawImage(QPoint(0, bottom), normal_,
                          QRect(0, normal_.height() - kBottomBand, kWidth, kBottomBand));
        for (const int x : {kOkInPicture.x(), kOkInPicture.x() + 120})
            painter.drawImage(QPoint(x, bottom + kOkInPicture.y() - kTopBand), normal_,
                              kEmptyInPicture);
        const QImage& button = hover_ && !over_.isNull() ? over_ : normal_;
        painter.drawImage(okRect().topLeft(), button, kOkInPicture);
    }
    painter.setFont(label_->font());
    painter.setPen(kTextColour);
    painter.drawText(okRect(), Qt::AlignCenter, QStringLiteral("OK"));
}

void MessageDlg::mouseMoveEvent(QMouseEvent* event) {
    setHover(okRect().contains(event->position().toPoint()));
}

void MessageDlg::leaveEvent(QEvent*) {
    setHover(false);
}

void MessageDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && okRect().contains(event->position().toPoint()))
        accept();
}

void MessageDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        // A key still held, or typed right after the box opened, is no answer to it.
        if (!event->isAutoRepeat() && shown_.isValid() && shown_.elapsed() >= keyGuard_.count())
            accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MessageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    shown_.start();
    // Centred on the window that asked, else on the screen; without a window manager nobody
    // else gives it the keyboard.
    const QWidget* over = parentWidget() && parentWidget()->isVisible() ? parentWidget() : nullptr;
    const QPoint centre = over ? over->frameGeometry().center()
                               : (screen() ? screen()->availableGeometry().center() : QPoint());
    move(placeOnScreen(centre - QPoint(width() / 2, height() / 2), size()).topLeft());
    raise();
    activateWindow();
}

void ShowSkinnedMessage(const std::string& skinsDir, const QString& text, const QString& detail,
                        const QFont& font, QWidget* owner) {
    MessageDlg dialog(skinsDir, text, detail, font, owner);
    dialog.exec();
}

} // namespace zantor::skin
