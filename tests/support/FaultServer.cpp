/*
 * TestCertificates runs the openssl command-line tool into its temporary folder: the constructor
 * makes the CA, and each issue() makes a key, a signing request and a certificate the CA signs,
 * under a new numbered name. FaultServer wraps each accepted connection in a plain or TLS socket
 * that it owns. It buffers what arrives on each socket, cuts the bytes into requests by the end of
 * the head and by Content-Length, and records each request in received. It then hands the request
 * to the behaviour for its path, else to otherwise, else answers 404.
 */
#include "FaultServer.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>

namespace {
// stream() keeps writing only while fewer than 64 KiB (65536 bytes) are queued on the socket.
constexpr qint64 streamWindow = qint64{64} * 1024;

// Only these statuses get their own phrase; any other, such as 500, goes out as "HTTP/1.1 500
// Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// For TLS, both the plaintext not yet encrypted and the encrypted bytes not yet sent count as
// pending.
qint64 pendingBytes(QTcpSocket *socket) {
    qint64 pending = socket->bytesToWrite();
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        pending += tls->encryptedBytesToWrite();
    return pending;
}
} // namespace

TestCertificates::TestCertificates() {
    // The error is set and openssl is never run, so isValid() is false.
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return;
    }
    // A self-signed CA with an unencrypted P-256 key, valid for two days and marked as a
    // certificate signer. A failure leaves the error set through run().
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
         QStringLiteral("/CN=Fault Server Test CA"), QStringLiteral("-addext"),
         QStringLiteral("basicConstraints=critical,CA:true"), QStringLiteral("-addext"),
         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
         folder.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"), caFile()});
}

QString TestCertificates::caFile() const {
    return folder.filePath(QStringLiteral("ca.pem"));
}

bool TestCertificates::run(const QStringList &arguments) {
    QProcess openssl;
    // Merged channels put openssl's error messages into the failure text. A process that fails to
    // start, runs past 30 s, crashes or exits non-zero counts as failed.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

TestCertificates::Issued TestCertificates::issue(const QString &subject, const QString &altNames) {
    // The counter gives every certificate its own files: server1, server2, and so on.
    const QString name = QStringLiteral("server") + QString::number(++issued);
    const QString keyFile = folder.filePath(name + QStringLiteral(".key"));
    const QString requestFile = folder.filePath(name + QStringLiteral(".csr"));
    const QString certificateFile = folder.filePath(name + QStringLiteral(".pem"));
    const QString extensionsFile = folder.filePath(name + QStringLiteral(".ext"));
    QFile extensions(extensionsFile);
    // Every failure returns an empty certificate and key; only openssl failures set the error, so
    // isValid() can still be true afterwards.
    if (!extensions.open(QIODevice::WriteOnly))
        return Issued{QSslCertificate(), QSslKey()};
    // The extensions make the certificate a non-CA server certificate; a subjectAltName line is
    // added only when names are given.
    extensions.write("basicConstraints=CA:false\nextendedKeyUsage=serverAuth\n");
    if (!altNames.isEmpty())
        extensions.write("subjectAltName=" + altNames.toUtf8() + '\n');
    extensions.close();
    // Two openssl runs: a new key and signing request, then signing by the CA; -CAcreateserial
    // makes the serial file on first use.
    if (!run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
              QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
              QStringLiteral("-subj"), subject, QStringLiteral("-keyout"), keyFile,
              QStringLiteral("-out"), requestFile}) ||
        !run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), requestFile,
              QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
              folder.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
              extensionsFile, QStringLiteral("-out"), certificateFile}))
        return Issued{QSslCertificate(), QSslKey()};
    QFile keyData(keyFile);
    if (!keyData.open(QIODevice::ReadOnly))
        return Issued{QSslCertificate(), QSslKey()};
    // value(0) gives an empty certificate when the file holds none.
    return {QSslCertificate::fromPath(certificateFile).value(0),
            QSslKey(keyData.readAll(), QSsl::Ec)};
}

QByteArray FaultServer::Received::header(const QByteArray &name) const {
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to skip the request line. Splitting on '\n' and trimming drops the '\r' of CRLF
    // lines.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Names compare without regard to case and the first match wins; a colon at position 0
        // does not count, and a missing header gives an empty array.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void FaultServer::Exchange::write(const QByteArray &bytes) {
    socket->write(bytes);
}

void FaultServer::Exchange::reply(int status, const QByteArray &body,
                                  const QByteArray &extraHeaders) {
    // The extra headers are written verbatim, so each must end in CRLF. For example, reply(404,
    // "no such path") sends "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\n\r\nno such path".
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
                  "\r\n" + body);
}

void FaultServer::Exchange::close() {
    socket->disconnectFromHost();
}

void FaultServer::Exchange::reset() {
    socket->abort();
}

void FaultServer::Exchange::stream(std::function<QByteArray()> next) {
    // The guarded pointer turns null once the socket is deleted after a disconnect, which ends the
    // pumping.
    QPointer<QTcpSocket> guarded = socket;
    // Held in a shared pointer so that both signal connections and the first call run one and the
    // same function.
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [guarded, next = std::move(next)] {
        // The pump returns on an empty chunk, but the connections stay, so any later write-out
        // calls next() again.
        while (guarded && guarded->state() == QAbstractSocket::ConnectedState &&
               pendingBytes(guarded) < streamWindow) {
            const QByteArray chunk = next();
            if (chunk.isEmpty())
                return;
            guarded->write(chunk);
        }
    };
    // Plain sockets report progress with bytesWritten; for TLS, encryptedBytesWritten also fires
    // as encrypted data leaves.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [pump] { (*pump)(); });
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, [pump] { (*pump)(); });
    (*pump)();
}

FaultServer::FaultServer() : tls(false) {}

FaultServer::FaultServer(const QSslCertificate &certificate, const QSslKey &key)
    : tls(true), certificate(certificate), key(key) {}

// Sockets are disconnected from the server first, so a readyRead during teardown no longer reaches
// readFrom(), and are then dropped.
FaultServer::~FaultServer() {
    close();
    const auto sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool FaultServer::start() {
    return listen(QHostAddress::LocalHost);
}

QByteArray FaultServer::origin(const QByteArray &host) const {
    return (tls ? "https://" : "http://") + host + ':' + QByteArray::number(serverPort());
}

void FaultServer::setCertificate(const QSslCertificate &newCertificate, const QSslKey &newKey) {
    // Only connections accepted afterwards use the new pair, because incomingConnection() reads
    // it.
    certificate = newCertificate;
    key = newKey;
}

void FaultServer::on(const QByteArray &path, const Behaviour &behaviour) {
    // A second call for the same path replaces the earlier behaviour.
    behaviours.insert(path, behaviour);
}

int FaultServer::count(const QByteArray &path) const {
    return static_cast<int>(std::count_if(received.begin(), received.end(), [&](const Received &r) {
        // The query is ignored, so "/a?x=1" counts for "/a".
        return r.target.split('?').value(0) == path;
    }));
}

void FaultServer::forget() {
    // Resets the connection count too; the behaviours stay.
    received.clear();
    connections = 0;
}

void FaultServer::incomingConnection(qintptr descriptor) {
    QTcpSocket *socket = nullptr;
    if (tls) {
        auto *secure = new QSslSocket(this);
        secure->setLocalCertificate(certificate);
        secure->setPrivateKey(key);
        // Any handshake error on the server side drops the connection.
        connect(secure, &QSslSocket::sslErrors, secure, [secure] { secure->abort(); });
        socket = secure;
    } else {
        socket = new QTcpSocket(this);
    }
    // A socket that cannot take the descriptor is deleted and not counted.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    ++connections;
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // Encryption starts only after the signals are connected.
    if (auto *secure = qobject_cast<QSslSocket *>(socket))
        secure->startServerEncryption();
}

void FaultServer::readFrom(QTcpSocket *socket) {
    // Bytes not yet forming a whole request wait in a dynamic property on the socket between
    // reads.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Loops so that several requests arriving in one read are all handled.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        Received request;
        request.head = buffer.left(end);
        const QList<QByteArray> requestLine =
            request.head.left(request.head.indexOf('\r')).split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        // With no Content-Length, or one that does not parse, the length is 0 and the body is
        // empty.
        const qint64 length = request.header("Content-Length").toLongLong();
        // When the body is incomplete, the whole buffer is kept and its head is parsed again on
        // the next read.
        if (buffer.size() < end + 4 + length)
            break;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Recorded before the behaviour runs, so a request whose behaviour resets the connection
        // still counts.
        received.append(request);
        Exchange exchange(socket);
        const auto behaviour = behaviours.constFind(request.target.split('?').value(0));
        if (behaviour != behaviours.constEnd())
            (*behaviour)(exchange, request);
        else if (otherwise)
            otherwise(exchange, request);
        else
            exchange.reply(404, "no such path");
        // After a behaviour closed or reset the connection, the rest of the buffer is not kept.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    socket->setProperty("buffer", buffer);
}
