#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace zantor::ui {

// The standard dialogs and desktop services the main window uses, behind one interface so
// that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The colour dialog; nullopt when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, QColor initial) = 0;
    // A file to read; nullopt when cancelled. `start` is a folder or a file to propose; a
    // relative one (or none) is taken in the folder of the file last chosen, else in the user's
    // documents folder. `filter` is filters separated by ";;".
    virtual std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& start,
                                                    const QString& filter) = 0;
    // A file to write, starting as chooseFileToOpen does, with `suffix` added to a name
    // without one; asks before an existing file is replaced. nullopt when cancelled.
    virtual std::optional<QString> chooseFileToSave(QWidget* parent, const QString& start,
                                                    const QString& filter,
                                                    const QString& suffix) = 0;
    // A message box (showMessageBox).
    virtual void message(QWidget* parent, const QString& text, const QString& detail) = 0;
    // Opens an address in the user's browser. `failed` runs later, on this thread, when nothing
    // opened it: no opener, or an opener that found no browser. That can be long after the
    // window that asked is gone (the opener may wait for the browser): guard what it captures.
    virtual void openUrl(const QUrl& url, std::function<void()> failed) = 0;
};

// The real dialogs.
class StandardDialogs final : public Dialogs {
public:
    std::optional<QColor> chooseColour(QWidget* parent, QColor initial) override;
    std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& start,
                                            const QString& filter) override;
    std::optional<QString> chooseFileToSave(QWidget* parent, const QString& start,
                                            const QString& filter, const QString& suffix) override;
    void message(QWidget* parent, const QString& text, const QString& detail) override;
    void openUrl(const QUrl& url, std::function<void()> failed) override;

    // Where a file dialog opens for `start` (see chooseFileToOpen).
    QString startPath(const QString& start) const;

private:
    std::optional<QString> run(QFileDialog& dialog);

    QString lastFolder_;
};

} // namespace zantor::ui
