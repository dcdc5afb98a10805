#pragma once

#include "session/doctor.h"

#include <QDialog>

class QPlainTextEdit;

namespace zantor::app {

struct AppContext;

// The doctor's verdicts in a window: the same lines as zantorctl doctor, selectable to copy.
// The checks run on a thread of their own; the lines replace "Checking…" when they are in.
class DoctorDialog final : public QDialog {
    Q_OBJECT
public:
    DoctorDialog(AppContext& context, QWidget* parent = nullptr);

    QPlainTextEdit* lines() const { return lines_; }

    // What the window's doctor looks at: its home, its mouse, this desktop.
    static session::DoctorSubject subjectOf(const AppContext& context);

signals:
    void verdictsShown();

private:
    void showVerdicts(const QString& text);

    QPlainTextEdit* lines_;
};

} // namespace zantor::app
