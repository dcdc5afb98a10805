#include "platform/ui/single_instance.h"

#include "platform/log.h"
#include "platform/files/runtime_folder.h"

#include <QLocalSocket>

#include <unistd.h>

namespace zantor::ui {
namespace {

constexpr char kRestore[] = "restore\n";

// The socket and its lock live in the user's private runtime folder, by full path: a bare
// name would put the socket in /tmp, where another user could take the name first.
QString runtimePath(const QString& name) {
    const auto folder = privateRuntimeFolder();
    if (!folder) {
        logDebug("single instance: %s", folder.error().message.c_str());
        return {};
    }
    return QString::fromStdString(*folder) + "/" + name;
}

} // namespace

QString instanceName(const QString& program) {
    return program + "-" + QString::number(::getuid());
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const QString& name) {
    const QString path = runtimePath(name);
    if (path.isEmpty()) // no private folder: run unguarded rather than not at all
        return std::unique_ptr<SingleInstance>(new SingleInstance(nullptr, {}));
    auto lock = std::make_unique<QLockFile>(path + ".lock");
    lock->setStaleLockTime(0); // a lock whose process is gone is taken over, however old
    if (lock->tryLock(0))
        return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(lock), path));

    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(1000)) {
        socket.write(kRestore);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    return nullptr;
}

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock, const QString& serverName)
    : lock_(std::move(lock)) {
    if (!lock_)
        return;
    // Holding the lock, any server left by a crashed instance is ours to replace.
    QLocalServer::removeServer(serverName);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("restore"))
                    emit restoreRequested();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

} // namespace zantor::ui
