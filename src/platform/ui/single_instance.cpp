#include "platform/ui/single_instance.h"

#include "platform/files/runtime_folder.h"
#include "platform/log.h"

#include <QLocalSocket>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace zantor::ui {
namespace {

// One line per request: "restore", a space and the token when there is one.
constexpr char kRestore[] = "restore";
// A token is a short printable string; anything longer is not one.
constexpr qsizetype kMaxRequest = 4096;

// Tokens are printable ASCII without spaces; anything else is not passed on.
bool isToken(const QByteArray& token) {
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c <= '~'; });
}

// The token of a request line, or nothing when the line is no restore request.
std::optional<QString> restoreToken(const QByteArray& line) {
    const QByteArray request = line.trimmed();
    if (request == kRestore)
        return QString();
    if (!request.startsWith(QByteArray(kRestore) + ' '))
        return std::nullopt;
    const QByteArray token = request.mid(qsizetype(qstrlen(kRestore)) + 1);
    return isToken(token) ? QString::fromLatin1(token) : QString();
}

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

std::unique_ptr<SingleInstance> SingleInstance::acquire(const QString& name,
                                                        const QString& activationToken) {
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
        QByteArray request(kRestore);
        if (const QByteArray token = activationToken.toLatin1(); !token.isEmpty() && isToken(token))
            request += ' ' + token;
        socket.write(request + '\n');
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
                while (socket->canReadLine()) {
                    if (const auto token = restoreToken(socket->readLine(kMaxRequest)))
                        emit restoreRequested(*token);
                }
                if (socket->bytesAvailable() > kMaxRequest) // no line end: not a request
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

} // namespace zantor::ui
