// The picture network against a scripted loopback server: https only, TLS verified with the host
// name checked, at most three https redirects, no credentials, and nothing sent when refused.
#include "kit/core/net/PictureNetwork.h"
#include "support/FaultServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

using Exchange = FaultServer::Exchange;
using Received = FaultServer::Received;

class PictureNetworkTest final : public QObject {
    Q_OBJECT

    QTemporaryDir cache;
    std::unique_ptr<TestCertificates> certificates;
    std::unique_ptr<FaultServer> server;
    std::unique_ptr<FaultServer> plain;
    TestCertificates::Issued issued;

    void script(FaultServer &s) {
        s.on("/picture.png", [](Exchange &e, const Received &) {
            e.reply(200, "PNG", "Content-Type: image/png\r\n");
        });
        s.on("/hop", [&s](Exchange &e, const Received &r) {
            const int left = r.target.split('?').value(1).toInt();
            const QByteArray next = left > 1 ? QByteArray("/hop?" + QByteArray::number(left - 1))
                                             : QByteArray("/picture.png");
            e.reply(302, {}, "Location: " + s.origin() + next + "\r\n");
        });
        s.on("/to-http", [this](Exchange &e, const Received &) {
            e.reply(302, {}, "Location: " + plain->origin() + "/picture.png\r\n");
        });
    }

    // The distinct targets that reached a server. Qt may write a request of a redirect chain a
    // second time on a reused connection (harmless for a GET without credentials), so the
    // chain is judged by which addresses were asked for, not by how many writes arrived.
    static QByteArrayList targets(const FaultServer &s) {
        QByteArrayList seen;
        for (const Received &request : s.received)
            if (!seen.contains(request.target))
                seen << request.target;
        return seen;
    }

    // The reply's error once it finished (NoError with the body on success).
    static QNetworkReply::NetworkError load(QNetworkAccessManager &network, const QByteArray &url,
                                            QByteArray *body = nullptr) {
        QNetworkRequest request(QUrl::fromEncoded(url));
        request.setRawHeader("Authorization", "Bearer SESSION");
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000); }();
        if (body)
            *body = reply->readAll();
        return reply->error();
    }

private slots:
    void initTestCase() {
        QVERIFY(cache.isValid());
        certificates = std::make_unique<TestCertificates>();
        QVERIFY2(certificates->isValid(), qPrintable(certificates->errorText()));
        issued = certificates->issue(u"/CN=orvane pictures"_qs, u"DNS:localhost,IP:127.0.0.1"_qs);
        QVERIFY(!issued.certificate.isNull());
    }

    // Fresh servers for every case, so that nothing a previous case left on a connection is
    // counted against the next one.
    void init() {
        server = std::make_unique<FaultServer>(issued.certificate, issued.key);
        plain = std::make_unique<FaultServer>();
        QVERIFY(server->start() && plain->start());
        script(*server);
        script(*plain);
    }

    void picturesArriveOverHttpsWithoutCredentials() {
        auto network = kit::makePictureNetwork(cache.path(), certificates->caFile());
        QByteArray body;
        QCOMPARE(load(*network, server->origin() + "/hop?3", &body), QNetworkReply::NoError);
        QCOMPARE(body, "PNG");
        QCOMPARE(targets(*server), QByteArrayList({"/hop?3", "/hop?2", "/hop?1", "/picture.png"}));
        for (const Received &request : std::as_const(server->received))
            QVERIFY(request.header("Authorization").isEmpty());
    }

    void refusedWithoutSending_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("plainServer");
        QTest::addColumn<QByteArrayList>("reachingTheServer");
        QTest::newRow("plain http") << QByteArray("/picture.png") << true << QByteArrayList();
        QTest::newRow("four redirects") << QByteArray("/hop?4") << false
                                        << QByteArrayList({"/hop?4", "/hop?3", "/hop?2", "/hop?1"});
        QTest::newRow("redirect down to http")
            << QByteArray("/to-http") << false << QByteArrayList({"/to-http"});
    }

    void refusedWithoutSending() {
        QFETCH(QByteArray, path);
        QFETCH(bool, plainServer);
        auto network = kit::makePictureNetwork(cache.path(), certificates->caFile());
        const QByteArray origin = plainServer ? plain->origin() : server->origin();
        QVERIFY(load(*network, origin + path) != QNetworkReply::NoError);
        QTEST(targets(*server), "reachingTheServer");
        QCOMPARE(plain->received.size(), 0);
    }

    void tlsIsVerified_data() {
        QTest::addColumn<bool>("trustTheCa");
        QTest::addColumn<QString>("altNames");
        QTest::newRow("unknown issuer") << false << u"IP:127.0.0.1"_qs;
        QTest::newRow("certificate for another host") << true << u"DNS:other.example"_qs;
    }

    void tlsIsVerified() {
        QFETCH(bool, trustTheCa);
        QFETCH(QString, altNames);
        const auto issued = certificates->issue(u"/CN=127.0.0.1"_qs, altNames);
        FaultServer other(issued.certificate, issued.key);
        QVERIFY(other.start());
        script(other);
        auto network =
            kit::makePictureNetwork(cache.path(), trustTheCa ? certificates->caFile() : QString());
        QVERIFY(load(*network, other.origin() + "/picture.png") != QNetworkReply::NoError);
        QCOMPARE(other.received.size(), 0);
    }
};

QTEST_GUILESS_MAIN(PictureNetworkTest)
#include "tst_picturenetwork.moc"
