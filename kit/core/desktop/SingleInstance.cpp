#include "SingleInstance.h"

#include "kit/core/Environment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kit {

namespace {

const QString folderName = QStringLiteral("orvane-quil");
const QString socketName = QStringLiteral("links");
constexpr char confirmation[] = "ok\n";

// True when the connected peer runs as this user. The owner-only folder already keeps others
// out; this also holds should the folder's permissions ever be loosened behind our back.
bool peerIsThisUser(const QLocalSocket &socket) {
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

void drop(QLocalSocket *socket) {
    socket->abort();
    socket->deleteLater();
}

// Where one connection is in its message; lives as long as its socket.
struct Reading {
    QByteArray buffer;
    Timer deadline;
};

} // namespace

QString SingleInstance::runtimeFolder(QString *error) {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        if (error)
            *error = QStringLiteral("no runtime folder");
        return {};
    }
    return prepareFolder(base, error);
}

QString SingleInstance::prepareFolder(const QString &base, QString *error) {
    QString path = QDir(base).filePath(folderName);
    const QByteArray native = QFile::encodeName(path);
    // Created owner-only from the start; an existing folder is judged as it is found.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error =
                u"cannot create " + path + u": " + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (error)
            *error = path + u" is not a folder";
        return {};
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        if (error)
            *error = path + u" is not owner-only; refusing to use it";
        return {};
    }
    return path;
}

bool SingleInstance::forward(const QString &folder, const QString &link, int timeoutMs) {
    const QByteArray message = link.toUtf8() + '\n';
    if (folder.isEmpty() || link.contains(u'\n') || link.contains(u'\r') ||
        message.size() > maxMessageBytes)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QDir(folder).filePath(socketName));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 16) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.read(16 - answer.size());
    }
    return answer == confirmation;
}

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent), folder(std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    return QDir(folder).filePath(socketName);
}

bool SingleInstance::isListening() const {
    return server && server->isListening();
}

bool SingleInstance::listen(QString *error) {
    if (isListening())
        return true;
    // Without our own folder the socket would land where others can reach or replace it.
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("no private runtime folder");
        return false;
    }
    if (someoneAnswers()) {
        if (error)
            *error = QStringLiteral("another instance is receiving links");
        return false;
    }
    if (!serve(error))
        return false;
    // Qt 6.4's server closes itself and deletes its socket file when an accept fails (at the
    // open-file limit, say), and says nothing; the file may also be deleted under it. Either
    // way no later start could reach us: the folder's changes tell, and we listen again.
    if (!watcher) {
        watcher = new QFileSystemWatcher({folder}, this);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this,
                &SingleInstance::keepListening);
    }
    return true;
}

// Someone answering means another instance receives. Asked before listening, because Qt 6.4
// listening with access options replaces a socket file even while its owner still answers on it.
// Nobody answering means a socket file left behind by an instance that did not end cleanly.
bool SingleInstance::someoneAnswers() const {
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    if (!probe.waitForConnected(1000))
        return false;
    probe.abort();
    return true;
}

bool SingleInstance::serve(QString *error) {
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    if (!server) {
        server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (server->listen(path))
        return true;
    if (error)
        *error = server->errorString();
    return false;
}

void SingleInstance::keepListening() {
    struct stat info {};
    if (isListening() && ::lstat(QFile::encodeName(socketPath()).constData(), &info) == 0 &&
        S_ISSOCK(info.st_mode))
        return;
    retry.invalidate();
    server->close();
    // Another start that found nobody meanwhile receives now; links go there.
    if (someoneAnswers())
        return;
    if (!serve(nullptr))
        retry.start(relistenDelay, false, [this] { keepListening(); });
}

void SingleInstance::accept() {
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection held is an open file: beyond a few, a flood would use up the process's
        // limit, and Qt's server stops at the first accept that fails for it.
        if (clients >= maxClients || !peerIsThisUser(*socket)) {
            drop(socket);
            continue;
        }
        ++clients;
        connect(socket, &QObject::destroyed, this, [this] { --clients; });
        auto reading = std::make_shared<Reading>();
        // A client that never finishes its message is cut off; the timer ends with the socket.
        reading->deadline.start(clientTimeLimit, false, [socket = QPointer(socket)] {
            if (socket)
                drop(socket);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reading] {
            reading->buffer += socket->read(maxMessageBytes + 1 - reading->buffer.size());
            const qsizetype end = reading->buffer.indexOf('\n');
            if (end < 0) {
                // Nothing longer than a link can be a link: stop reading rather than grow.
                if (reading->buffer.size() > maxMessageBytes)
                    drop(socket);
                return;
            }
            reading->deadline.invalidate();
            if (end + 1 > maxMessageBytes) {
                drop(socket);
                return;
            }
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString link = utf8.decode(reading->buffer.first(end));
            reading->buffer.clear();
            if (utf8.hasError()) {
                drop(socket);
                return;
            }
            socket->write(confirmation);
            socket->disconnectFromServer();
            if (onLink)
                onLink(link);
        });
    }
}

} // namespace kit
