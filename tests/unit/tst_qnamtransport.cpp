// The product's transport against a tiny local TLS server: certificate trust, every status as a
// reply, the overall deadline, the body cap, redirects, plain http, and what reaches the wire.
#include "OrvaneBenefitsProvider.h"
#include "OrvaneUserApiProvider.h"
#include "kit/core/Environment.h"
#include "kit/core/net/Provider.h"
#include "kit/core/net/QnamTransport.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;
using kit::net::Reply;
using kit::net::Result;
using kit::net::TransportFailure;

namespace {

// Answers by path; records the request line and headers of everything it receives.
class TlsServer final : public QTcpServer {
public:
    QSslCertificate certificate;
    QSslKey key;
    QList<QByteArray> heads; // request line and headers, as received

    QByteArray origin(const char *host = "127.0.0.1") const {
        return "https://" + QByteArray(host) + ':' + QByteArray::number(serverPort());
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { read(socket); });
        socket->startServerEncryption();
    }

private:
    void read(QSslSocket *socket) {
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            socket->setProperty("buffer", buffer);
            return;
        }
        const QByteArray head = buffer.left(end);
        socket->setProperty("buffer", buffer.mid(end + 4));
        heads.append(head);
        const QByteArray target = head.split(' ').value(1);
        answer(socket, target);
    }

    static void send(QSslSocket *socket, int status, const QByteArray &body,
                     const QByteArray &extra = {}) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body);
    }

    void answer(QSslSocket *socket, const QByteArray &target) {
        if (target == "/ok") {
            send(socket, 200, R"({"ok":true})", "Content-Type: application/json\r\n");
        } else if (target.startsWith("/status/")) {
            send(socket, target.mid(8).toInt(), R"({"err_code":"errUnauthorized"})");
        } else if (target == "/trickle") {
            // Never finishes: one byte now and then, so that only an overall deadline ends it.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(20);
        } else if (target == "/big") {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 64; ++i)
                socket->write(QByteArray(64 * 1024, 'a'));
            socket->disconnectFromHost();
        } else if (target == "/big-declared") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\nabc");
        } else if (target == "/redirect-other") {
            send(socket, 302, {}, "Location: " + origin("localhost") + "/echo\r\n");
        } else if (target == "/redirect-http") {
            send(socket, 302, {},
                 "Location: http://127.0.0.1:" + QByteArray::number(serverPort()) + "/echo\r\n");
        } else {
            send(socket, 200, target); // the path as it arrived
        }
    }
};

// Stand-in for a screen: sends once and keeps the result.
Result fetch(kit::net::Transport &transport, const QByteArray &url,
             const kit::net::Headers &headers = {}) {
    std::optional<Result> result;
    kit::net::Request request;
    request.method = "GET";
    request.url = QUrl::fromEncoded(url);
    request.headers = headers;
    transport.send(request, [&](const Result &r) { result = r; });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000); }();
    return result.value_or(TransportFailure{u"no result"_qs});
}

} // namespace

class QnamTransportTest final : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    TlsServer server;
    QString caFile;

    kit::net::QnamTransport::Options trusted() const {
        kit::net::QnamTransport::Options options;
        options.caCertificate = caFile;
        return options;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        caFile = folder.filePath(u"cert.pem"_qs);
        const QString keyFile = folder.filePath(u"key.pem"_qs);
        QProcess openssl;
        openssl.start(u"openssl"_qs,
                      {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs,
                       u"ec_paramgen_curve:prime256v1"_qs, u"-nodes"_qs, u"-days"_qs, u"2"_qs,
                       u"-subj"_qs, u"/CN=orvane test"_qs, u"-addext"_qs,
                       u"subjectAltName=IP:127.0.0.1,DNS:localhost"_qs, u"-keyout"_qs, keyFile,
                       u"-out"_qs, caFile});
        QVERIFY(openssl.waitForFinished(20000));
        QCOMPARE(openssl.exitCode(), 0);
        server.certificate = QSslCertificate::fromPath(caFile).value(0);
        QFile keyData(keyFile);
        QVERIFY(keyData.open(QIODevice::ReadOnly));
        server.key = QSslKey(keyData.readAll(), QSsl::Ec);
        QVERIFY(!server.certificate.isNull() && !server.key.isNull());
        QVERIFY(server.listen(QHostAddress::LocalHost));
    }

    void init() { server.heads.clear(); }

    void untrustedCertificateIsAFailureWithoutTheUrl() {
        kit::net::QnamTransport transport; // system trust store only
        const Result result = fetch(transport, server.origin() + "/users/guest/VISITOR-CODE");
        QVERIFY(std::holds_alternative<TransportFailure>(result));
        const QString description = std::get<TransportFailure>(result).description;
        QVERIFY2(!description.contains(u"VISITOR-CODE") && !description.contains(u"127.0.0.1"),
                 qPrintable(description));
    }

    void trustedViaTheConfiguredCa() {
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, server.origin() + "/ok");
        QVERIFY(std::holds_alternative<Reply>(result));
        QCOMPARE(std::get<Reply>(result).statusCode, 200);
        QCOMPARE(std::get<Reply>(result).body, R"({"ok":true})");
    }

    void errorStatusesAreReplies_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
        QTest::newRow("404") << 404;
    }

    void errorStatusesAreReplies() {
        QFETCH(int, status);
        kit::net::QnamTransport transport(trusted());
        const Result result =
            fetch(transport, server.origin() + "/status/" + QByteArray::number(status));
        QVERIFY(std::holds_alternative<Reply>(result));
        QCOMPARE(std::get<Reply>(result).statusCode, status);
        QCOMPARE(std::get<Reply>(result).body, R"({"err_code":"errUnauthorized"})");
    }

    void aReplyThatNeverEndsFailsAtTheDeadline() {
        auto options = trusted();
        options.deadline = 300ms;
        kit::net::QnamTransport transport(options);
        const Result result = fetch(transport, server.origin() + "/trickle");
        QVERIFY(std::holds_alternative<TransportFailure>(result));
        QCOMPARE(std::get<TransportFailure>(result).description, u"the request took too long"_qs);
    }

    void anOversizedBodyFails_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("streamed") << QByteArray("/big");
        QTest::newRow("declared") << QByteArray("/big-declared");
    }

    void anOversizedBodyFails() {
        QFETCH(QByteArray, path);
        auto options = trusted();
        options.maxBodyBytes = 1024 * 1024;
        kit::net::QnamTransport transport(options);
        const Result result = fetch(transport, server.origin() + path);
        QVERIFY(std::holds_alternative<TransportFailure>(result));
        QCOMPARE(std::get<TransportFailure>(result).description, u"reply too large"_qs);
    }

    void redirectsElsewhereAreNotFollowed_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("other host") << QByteArray("/redirect-other");
        QTest::newRow("down to http") << QByteArray("/redirect-http");
    }

    void redirectsElsewhereAreNotFollowed() {
        QFETCH(QByteArray, path);
        kit::net::QnamTransport transport(trusted());
        const Result result =
            fetch(transport, server.origin() + path, {{"Authorization", "Bearer SESSION"}});
        QVERIFY(std::holds_alternative<TransportFailure>(result));
        QCOMPARE(server.heads.size(), 1); // the redirect target was never asked
        QVERIFY(server.heads[0].contains("Authorization: Bearer SESSION"));
    }

    void plainHttpIsNeverSent() {
        kit::net::QnamTransport transport(trusted());
        const Result result =
            fetch(transport, "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/ok");
        QVERIFY(std::holds_alternative<TransportFailure>(result));
        QVERIFY(server.heads.isEmpty());
    }

    void pathSegmentsArriveAsSent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("separators")
            << u"a/../b?c#d"_qs << QByteArray("/mobile/v1/users/guest/a%2F..%2Fb%3Fc%23d");
        QTest::newRow("percent") << u"%2e%2e%2f"_qs
                                 << QByteArray("/mobile/v1/users/guest/%252e%252e%252f");
        QTest::newRow("dots inside") << u"..a"_qs << QByteArray("/mobile/v1/users/guest/..a");
    }

    void pathSegmentsArriveAsSent() {
        QFETCH(QString, code);
        auto transport = std::make_shared<kit::net::QnamTransport>(trusted());
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.transport = transport;
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl::fromEncoded(server.origin());
        }};
        kit::net::Provider<OrvaneUserApiProvider> provider;
        std::optional<Result> result;
        provider.request(OrvaneUserApiProvider::loginAsGuest(code),
                         [&](const Result &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(std::holds_alternative<Reply>(*result));
        QTEST(std::get<Reply>(*result).body, "path");
    }

    void searchKeywordTravelsInThePath() {
        auto transport = std::make_shared<kit::net::QnamTransport>(trusted());
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.transport = transport;
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl::fromEncoded(server.origin());
        }};
        kit::net::Provider<OrvaneBenefitsProvider> provider;
        std::optional<Result> result;
        provider.request(OrvaneBenefitsProvider::search(u"coffee shop"_qs),
                         [&](const Result &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(std::get<Reply>(*result).body, "/mobile/v1/search/coffee%20shop");
    }
};

QTEST_GUILESS_MAIN(QnamTransportTest)
#include "tst_qnamtransport.moc"
