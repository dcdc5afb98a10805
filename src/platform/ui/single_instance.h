#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace zantor::ui {

// One running program per user: the first start holds a lock named after the program and the
// user and listens for later starts; a later start asks the first to show its window and ends.
// The later start hands on its activation token (see window_activation.h): without it a
// Wayland compositor, or an X11 window manager that prevents focus stealing, would not raise
// the window. Both the lock and the socket are in the user's private runtime folder.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The guard of the first instance, or nullptr for a later start (the first one has been
    // asked to restore its window by then, when it is reachable, with `activationToken`).
    static std::unique_ptr<SingleInstance> acquire(const QString& name,
                                                   const QString& activationToken = {});

signals:
    // `activationToken` is empty when the later start had none.
    void restoreRequested(const QString& activationToken);

private:
    // Without a lock (no private folder to keep it in) the guard guards nothing.
    SingleInstance(std::unique_ptr<QLockFile> lock, const QString& serverPath);
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

// "<name>-<user id>": the lock and server name of a program for the current user.
QString instanceName(const QString& program);

} // namespace zantor::ui
