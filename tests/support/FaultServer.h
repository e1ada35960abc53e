#pragma once

// A small HTTP/1.1 server on loopback, plain or TLS, that answers each path with a scripted
// behaviour — including the broken ones a hostile or failing server produces (resets, truncated
// bodies, stalls, bad chunking, endless headers). It counts what it received so that a test can
// tell "refused before sending" from "sent and then failed", and spot a request sent twice.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QTcpSocket;

// Certificates made for a test with the openssl tool: one CA, and server certificates it signs.
class TestCertificates final {
public:
    TestCertificates();
    [[nodiscard]] bool isValid() const { return error.isEmpty(); }
    [[nodiscard]] QString errorText() const { return error; }
    [[nodiscard]] QString caFile() const; // PEM, for the transport's extra CA

    // A server certificate signed by the CA. `subject` like "/CN=localhost"; `altNames` in
    // openssl's form ("DNS:localhost,IP:127.0.0.1"), empty for a certificate without any.
    struct Issued {
        QSslCertificate certificate;
        QSslKey key;
    };
    [[nodiscard]] Issued issue(const QString &subject, const QString &altNames);

private:
    bool run(const QStringList &arguments);
    QTemporaryDir folder;
    QString error;
    int issued = 0;
};

class FaultServer final : public QTcpServer {
    Q_OBJECT
public:
    // One request as it arrived.
    struct Received {
        QByteArray method;
        QByteArray target;
        QByteArray head; // request line and header lines
        QByteArray body;
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
    };

    // The open exchange a behaviour answers on.
    class Exchange {
    public:
        explicit Exchange(QTcpSocket *socket) : socket(socket) {}
        void write(const QByteArray &bytes);
        // A complete reply with a Content-Length.
        void reply(int status, const QByteArray &body, const QByteArray &extraHeaders = {});
        void close(); // orderly close once everything written has gone out
        void reset(); // drops the connection at once
        // Writes `next()` whenever the peer has taken what was written before, until it returns
        // an empty array: an endless body or header stream without filling this process' memory.
        void stream(std::function<QByteArray()> next);
        [[nodiscard]] QTcpSocket *connection() const { return socket; }

    private:
        QTcpSocket *socket;
    };
    using Behaviour = std::function<void(Exchange &, const Received &)>;

    FaultServer(); // plain http
    FaultServer(const QSslCertificate &certificate, const QSslKey &key);
    ~FaultServer() override;

    [[nodiscard]] bool start(); // 127.0.0.1, any free port
    [[nodiscard]] QByteArray origin(const QByteArray &host = "127.0.0.1") const;
    void setCertificate(const QSslCertificate &certificate, const QSslKey &key);

    // The behaviour for one path (without the query); other paths get `otherwise` (by default
    // a 404).
    void on(const QByteArray &path, const Behaviour &behaviour);
    Behaviour otherwise;

    QList<Received> received;
    int connections = 0;
    [[nodiscard]] int count(const QByteArray &path) const;
    void forget(); // clears what was received

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QTcpSocket *socket);
    bool tls;
    QSslCertificate certificate;
    QSslKey key;
    QHash<QByteArray, Behaviour> behaviours;
};
