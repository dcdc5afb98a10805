#include "app/doctor_dialog.h"

#include "app/app_context.h"
#include "app/ui_texts.h"
#include "session/doctor_checks.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <thread>

namespace zantor::app {
namespace {

constexpr UiText kTitle{"Check set-up", "설정 점검"};
constexpr UiText kChecking{"Checking…", "점검 중…"};
// The lines themselves are zantorctl doctor's, in English, to paste into a report.

} // namespace

DoctorDialog::DoctorDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), lines_(new QPlainTextEdit(this)) {
    const int language = context.settings.language;
    setWindowTitle(qs(kTitle.of(language)));
    lines_->setReadOnly(true);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines_->setPlainText(qs(kChecking.of(language)));
    lines_->setMinimumSize(720, 360);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines_);
    layout->addWidget(buttons);

    // The checks wait on the bus and on helpers, never on this thread. A dialog closed before
    // they are done is not told.
    QPointer<DoctorDialog> self(this);
    std::thread([self, subject = subjectOf(context)] {
        const QString text =
            QString::fromStdString(session::doctorReport(session::runDoctor(subject)));
        QMetaObject::invokeMethod(
            qApp,
            [self, text] {
                if (self)
                    self->showVerdicts(text);
            },
            Qt::QueuedConnection);
    }).detach();
}

session::DoctorSubject DoctorDialog::subjectOf(const AppContext& context) {
    session::DoctorSubject subject;
    subject.paths = context.paths;
    subject.simulate = context.simulate;
    subject.kind = context.kind;
    // A home that is not the installed program's is named, so that a mend reaches it.
    if (context.paths.dataDir.empty())
        subject.command = "zantorctl --home " + session::shellWord(context.paths.exeDir);
    return subject;
}

void DoctorDialog::showVerdicts(const QString& text) {
    lines_->setPlainText(text);
    emit verdictsShown();
}

} // namespace zantor::app
