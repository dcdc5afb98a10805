#include "platform/ui/dialogs.h"

#include "platform/ui/message_box.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace zantor::ui {
namespace {

// Room for the file names, sizes and dates without cutting them.
constexpr QSize kFileDialogSize(760, 480);

} // namespace

QString StandardDialogs::startPath(const QString& start) const {
    if (QDir::isAbsolutePath(start))
        return start;
    QString folder = lastFolder_;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return start.isEmpty() ? folder : QDir(folder).filePath(start);
}

std::optional<QString> StandardDialogs::run(QFileDialog& dialog) {
    dialog.resize(kFileDialogSize);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString file = dialog.selectedFiles().front();
    lastFolder_ = QFileInfo(file).absolutePath();
    return file;
}

std::optional<QColor> StandardDialogs::chooseColour(QWidget* parent, QColor initial) {
    QColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QString> StandardDialogs::chooseFileToOpen(QWidget* parent, const QString& start,
                                                         const QString& filter) {
    // A path with a file name in it opens its folder with the file proposed.
    QFileDialog dialog(parent, QString(), startPath(start), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

std::optional<QString> StandardDialogs::chooseFileToSave(QWidget* parent, const QString& start,
                                                         const QString& filter,
                                                         const QString& suffix) {
    QFileDialog dialog(parent, QString(), startPath(start), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    return run(dialog); // the save mode asks before replacing a file
}

void StandardDialogs::message(QWidget* parent, const QString& text, const QString& detail) {
    showMessageBox(parent, text, detail);
}

void StandardDialogs::openUrl(const QUrl& url, std::function<void()> failed) {
    // The toolkit's opener reports only whether xdg-open started, not whether it found a
    // browser: run it ourselves and read its exit status.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            QMetaObject::invokeMethod(qApp, std::move(failed), Qt::QueuedConnection);
        return;
    }
    // Not owned by a window: a browser that xdg-open waits for outlives this program's windows.
    auto* process = new QProcess();
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed();
                         process->deleteLater();
                     });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
}

} // namespace zantor::ui
