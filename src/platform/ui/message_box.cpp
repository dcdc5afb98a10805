#include "platform/ui/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <utility>

namespace zantor::ui {
namespace {

MessagePresenter& presenter() {
    static MessagePresenter current;
    return current;
}

MessageGate*& deciding() {
    static MessageGate* current = nullptr;
    return current;
}

} // namespace

void setMessagePresenter(MessagePresenter presenter) {
    ui::presenter() = std::move(presenter);
}

MessageGate::MessageGate(std::function<bool()> open)
    : open_(std::move(open)), replaced_(std::exchange(deciding(), this)) {}

MessageGate::~MessageGate() {
    // Out of order too: a gate made after this one and still alive goes on deciding.
    for (MessageGate** link = &deciding(); *link; link = &(*link)->replaced_)
        if (*link == this) {
            *link = replaced_;
            return;
        }
}

bool MessageGate::boxesOpen() {
    const MessageGate* gate = deciding();
    return !gate || !gate->open_ || gate->open_();
}

void showMessageBox(QWidget* parent, const QString& text, const QString& detail) {
    if (!MessageGate::boxesOpen()) {
        std::fprintf(stderr, "%s: %s%s%s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(text), detail.isEmpty() ? "" : " ", qPrintable(detail));
        return;
    }
    if (const MessagePresenter& present = presenter()) {
        // A copy: the presenter may be replaced while its message is shown.
        const MessagePresenter shown = present;
        shown(parent, text, detail);
        return;
    }
    // A message with the reason of a failure is a warning; the others inform.
    QMessageBox box(detail.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                    QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    // A message's text and detail (a file name, a web address) can be selected and copied.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    box.exec();
}

void MessageBoxMessages::showMessage(std::string_view text, std::string_view detail) {
    const QString shownText = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QString shownDetail = QString::fromUtf8(detail.data(), qsizetype(detail.size()));
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        showMessageBox(nullptr, shownText, shownDetail);
        return;
    }
    QMetaObject::invokeMethod(
        app, [shownText, shownDetail] { showMessageBox(nullptr, shownText, shownDetail); },
        Qt::QueuedConnection);
}

} // namespace zantor::ui
