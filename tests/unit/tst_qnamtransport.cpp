// The product's transport against a scripted loopback server, plain and TLS: certificate trust and
// host names, every status as a reply, no redirects for API requests and https-only hops for the
// rest, broken replies as failures, the time limits on the kit's clock, the body cap, plain http,
// and what reaches the wire.
#include "OrvaneBenefitsProvider.h"
#include "OrvaneUserApiProvider.h"
#include "kit/core/Environment.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/core/net/Provider.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/core/net/Tls.h"
#include "kit/testing/ManualClock.h"
#include "support/FaultServer.h"
#include "support/Gzip.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace std::chrono_literals;
using kit::net::Redirects;
using kit::net::Reply;
using kit::net::Request;
using kit::net::Result;
using kit::net::TransportFailure;
using Exchange = FaultServer::Exchange;
using Received = FaultServer::Received;

namespace {

// Builds a bare request with only method, URL and redirect policy. fromEncoded keeps percent
// escapes exactly as written, so the bytes on the wire are the ones each test spells out. The
// default of Redirects::None is the policy that API requests use.
Request get(const QByteArray &url, Redirects redirects = Redirects::None) {
    Request request;
    request.method = "GET";
    request.url = QUrl::fromEncoded(url);
    request.redirects = redirects;
    return request;
}

// Sends once; the result is filled in when it arrives.
std::shared_ptr<std::optional<Result>> start(kit::net::Transport &transport,
                                             const Request &request) {
    // The result lives behind a shared_ptr, so the callback can fill it in after start has
    // returned, and the caller can poll has_value while the event loop runs.
    auto result = std::make_shared<std::optional<Result>>();
    transport.send(request, [result](const Result &r) { *result = r; });
    return result;
}

Result fetch(kit::net::Transport &transport, const Request &request) {
    const auto result = start(transport, request);
    // QTRY_VERIFY_WITH_TIMEOUT spins the event loop for up to 10000 ms and bails out with a plain
    // return. That return only compiles in a void function, hence the immediately called lambda
    // inside a function that returns a Result.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 10000); }();
    // On a timeout the failure is already recorded, and callers still get a Result: a
    // TransportFailure reading "no result".
    return result->value_or(TransportFailure{u"no result"_qs});
}

// A Reply yields an empty string, so isEmpty checks and exact string comparisons both treat any
// reply as "not a failure".
QString failureOf(const Result &result) {
    const auto *failure = std::get_if<TransportFailure>(&result);
    return failure ? failure->description : QString();
}

} // namespace

// The servers are started once for the whole run in initTestCase. The clock, the environment scope
// and any held socket are per test, set up in init and released in cleanup.
class QnamTransportTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCertificates> certificates;
    // Shared by every test; the certificate names both hosts, so a test may reach it by either
    // name.
    std::unique_ptr<FaultServer> server; // TLS, with a certificate for 127.0.0.1 and localhost
    // A plain-http server. It is the target of the downgrade redirect and of the plain-http
    // refusal test, and its received list shows nothing reached it.
    std::unique_ptr<FaultServer> plain;
    // A fresh clock for each test, installed through scope, so the transport's time limits move
    // only when a test calls advance.
    std::shared_ptr<kit::ManualClock> clock;
    // While this is alive the environment's clock is the manual one; cleanup resets it first.
    std::unique_ptr<kit::EnvironmentOverride> scope;
    // QPointer becomes null once the socket is deleted, so cleanup and the slow-reply test can
    // tell whether the connection still exists.
    QPointer<QTcpSocket> held; // a connection a test keeps open to write to later

    // Adds the test CA file to the trust. Without these options the transport trusts only the
    // system store, which does not hold the test CA.
    kit::net::QnamTransport::Options trusted() const {
        kit::net::QnamTransport::Options options;
        options.caCertificate = certificates->caFile();
        return options;
    }

    // Registers the same handlers on any FaultServer, so the TLS server, the plain one and per-row
    // servers answer alike. Handlers read their parameter from the raw target, query included.
    void script(FaultServer &s) {
        s.on("/ok", [](Exchange &e, const Received &) {
            e.reply(200, R"({"ok":true})", "Content-Type: application/json\r\n");
        });
        s.on("/status", [](Exchange &e, const Received &r) {
            // For "/status?=404" the part after '=' is "404". Without '=', value(1) is an empty
            // array and toInt gives 0.
            e.reply(r.target.split('=').value(1).toInt(), R"({"err_code":"errUnauthorized"})");
        });
        // /redirect?307 answers with that status, pointing at /ok on the same origin.
        s.on("/redirect", [&s](Exchange &e, const Received &r) {
            // "/redirect?307" replies 307 with an empty body and a Location pointing at /ok on
            // this server's own origin.
            e.reply(r.target.split('?').value(1).toInt(), {},
                    "Location: " + s.origin() + "/ok\r\n");
        });
        // /hop?3 redirects three times before /ok.
        s.on("/hop", [&s](Exchange &e, const Received &r) {
            // The count of hops left, read from the query.
            const int left = r.target.split('?').value(1).toInt();
            // Worked example: /hop?3 → /hop?2 → /hop?1 → /ok, three redirects in all; /hop?4 takes
            // four.
            const QByteArray next =
                left > 1 ? QByteArray("/hop?" + QByteArray::number(left - 1)) : QByteArray("/ok");
            e.reply(302, {}, "Location: " + s.origin() + next + "\r\n");
        });
        s.on("/to-other-host", [&s](Exchange &e, const Received &) {
            // The same server under the name localhost: only the host differs, and the certificate
            // covers it.
            e.reply(302, {}, "Location: " + s.origin("localhost") + "/ok\r\n");
        });
        s.on("/to-http", [this](Exchange &e, const Received &) {
            // Captures this, so the handler reads plain at request time. The Location is an http
            // origin.
            e.reply(302, {}, "Location: " + plain->origin() + "/ok\r\n");
        });
        s.on("/reset-after-headers", [](Exchange &e, const Received &) {
            // Announces 100000 bytes but sends none of them.
            e.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            // Flushes before the reset so the headers reach the client before the connection is
            // aborted.
            e.connection()->flush();
            e.reset();
        });
        s.on("/truncated", [](Exchange &e, const Received &) {
            // Sends 1006 of the 100000 announced bytes, then closes.
            e.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1006, 'a'));
            e.close();
        });
        s.on("/truncated-error", [](Exchange &e, const Received &) {
            // A truncated body under an error status, so an error reply is not excused from being
            // whole.
            e.write("HTTP/1.1 404 Not Found\r\nContent-Length: 5000\r\n\r\n" +
                    QByteArray(100, 'a'));
            e.close();
        });
        s.on("/chunk-cut-short", [](Exchange &e, const Received &) {
            // The second chunk announces 0x400 = 1024 bytes; only the 5 bytes of "world" follow
            // before the close.
            e.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\n400\r\nworld");
            e.close();
        });
        s.on("/chunks-without-end", [](Exchange &e, const Received &) {
            // A complete first chunk but no terminating zero-size chunk before the close.
            e.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\n");
            e.close();
        });
        s.on("/unreadable-chunk-size", [](Exchange &e, const Received &) {
            // "zz" is not a hex size. No close follows, so only the parser can end this reply.
            e.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n");
        });
        s.on("/broken-gzip", [](Exchange &e, const Received &) {
            // 1 MiB of 'x' behind the first 20 bytes of a real gzip stream: the start is
            // plausible, but the rest does not inflate.
            QByteArray garbage(qsizetype{1024} * 1024, 'x');
            garbage.prepend(gzip("a valid start").left(20));
            e.reply(200, garbage, "Content-Encoding: gzip\r\n");
        });
        s.on("/gzip", [](Exchange &e, const Received &) {
            // 50000 'z' sent compressed; the matching row expects exactly those bytes, so the body
            // must arrive inflated.
            e.reply(200, gzip(QByteArray(50000, 'z')), "Content-Encoding: gzip\r\n");
        });
        s.on("/chunked", [](Exchange &e, const Received &) {
            // Chunks of 5 and 6 bytes joined make "hello world", ended by the zero-size chunk.
            e.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
        });
        s.on("/until-close", [](Exchange &e, const Received &) {
            // No length and no chunking, so the body ends only when the connection closes.
            e.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello world");
            e.close();
        });
        // Headers and a first part, then nothing until the test writes to `held`.
        s.on("/stall", [this](Exchange &e, const Received &) {
            // Announces 1000 bytes and sends 10, which is the bytesFirst of the "stalled body"
            // row.
            e.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(10, 'a'));
            // Kept so a test can write more of the body later; cleanup aborts it.
            held = e.connection();
        });
        s.on("/endless-body", [](Exchange &e, const Received &) {
            // Connection: close with no length, so the body has no declared end.
            e.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // The callback supplies 16 KiB of 'a' each time it is called.
            e.stream([] { return QByteArray(qsizetype{16} * 1024, 'a'); });
        });
        s.on("/declared-too-large", [](Exchange &e, const Received &) {
            // 104857600 is 100 × 1024 × 1024, far over the 1 MiB cap set in anOversizedBodyFails.
            // Only 3 bytes follow, so the refusal must come from the declared length.
            e.write("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\nabc");
        });
        s.on("/endless-headers", [](Exchange &e, const Received &) {
            // The status line is sent, but the headers never reach their blank line.
            e.write("HTTP/1.1 200 OK\r\n");
            // Each piece is a header line of 10 + 1000 + 2 = 1012 bytes, so the headers keep
            // growing and never end.
            e.stream([] { return QByteArray("X-Filler: " + QByteArray(1000, 'h') + "\r\n"); });
        });
        s.on("/sized", [](Exchange &e, const Received &r) {
            // "/sized?300000" gives a body of 300000 'b'.
            e.reply(200, QByteArray(r.target.split('?').value(1).toInt(), 'b'));
        });
        // Any other target is echoed back as the body, so the path tests can see exactly what
        // reached the wire.
        s.otherwise = [](Exchange &e, const Received &r) { e.reply(200, r.target); };
    }

private slots:
    void initTestCase() {
        certificates = std::make_unique<TestCertificates>();
        // Fails the whole run with the helper's own error text if the certificates cannot be made.
        QVERIFY2(certificates->isValid(), qPrintable(certificates->errorText()));
        const auto issued =
            certificates->issue(u"/CN=orvane test"_qs, u"DNS:localhost,IP:127.0.0.1"_qs);
        QVERIFY(!issued.certificate.isNull() && !issued.key.isNull());
        server = std::make_unique<FaultServer>(issued.certificate, issued.key);
        plain = std::make_unique<FaultServer>();
        QVERIFY(server->start());
        QVERIFY(plain->start());
        script(*server);
        script(*plain);
    }

    void init() {
        // Runs before each test, because tests compare received counts against their own requests
        // only.
        server->forget();
        plain->forget();
        // A new clock per test, so time advanced in one test never carries into the next.
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
    }

    void cleanup() {
        // Restores the environment first. A socket a test left open is then aborted, so a stalled
        // reply does not linger.
        scope.reset();
        if (held)
            held->abort();
    }

    // Without the test CA the handshake fails. The failure text must leak neither the path's code
    // nor the address, and nothing is received because the request is never written.
    void untrustedCertificateIsAFailureWithoutTheUrl() {
        kit::net::QnamTransport transport; // system trust store only
        const Result result = fetch(transport, get(server->origin() + "/users/guest/VISITOR-CODE"));
        const QString description = failureOf(result);
        QVERIFY(!description.isEmpty());
        QVERIFY2(!description.contains(u"VISITOR-CODE") && !description.contains(u"127.0.0.1"),
                 qPrintable(description));
        QCOMPARE(server->received.size(), 0);
    }

    void trustedViaTheConfiguredCa() {
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, get(server->origin() + "/ok"));
        QVERIFY(std::holds_alternative<Reply>(result));
        QCOMPARE(std::get<Reply>(result).statusCode, 200);
        QCOMPARE(std::get<Reply>(result).body, R"({"ok":true})");
    }

    // Start-up does no TLS work: the settings are built by the first request, from one reading
    // of the CA file, and the picture network trusts the CA through the same settings.
    void tlsSettingsAreBuiltOnceByTheFirstRequest() {
        // Works on a copy of the CA so the file can be deleted after the first build.
        QTemporaryDir folder;
        const QString caCopy = folder.filePath(u"ca.pem"_qs);
        QVERIFY(QFile::copy(certificates->caFile(), caCopy));
        auto tls = std::make_shared<kit::net::TlsSettings>(caCopy);
        kit::net::QnamTransport::Options options;
        options.tls = tls;
        kit::net::QnamTransport transport(options);
        // The picture network gets the same settings object as the transport.
        const auto pictures = kit::makePictureNetwork(QString(), tls);
        // Neither constructor has built the settings yet.
        QVERIFY(!tls->isBuilt());

        QVERIFY(std::holds_alternative<Reply>(fetch(transport, get(server->origin() + "/ok"))));
        QVERIFY(tls->isBuilt());
        // Once the copy is gone, any later read of the CA file would find nothing.
        QVERIFY(QFile::remove(caCopy));
        std::unique_ptr<QNetworkReply> picture(
            pictures->get(QNetworkRequest(QUrl(QString::fromLatin1(server->origin() + "/ok")))));
        QTRY_VERIFY_WITH_TIMEOUT(picture->isFinished(), 10000);
        // The picture request succeeds only if the settings built from the first reading were kept
        // and shared.
        QCOMPARE(picture->error(), QNetworkReply::NoError);
    }

    // The rows show that only alternative-name entries count, never the common name. An address
    // must appear as an IP entry, not a DNS one. DNS names match in any case.
    void theCertificateMustNameTheHost_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("altNames");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("common name, other alternative name")
            << u"/CN=localhost"_qs << u"DNS:other.example"_qs << QByteArray("localhost") << false;
        QTest::newRow("address as common name, other alternative name")
            << u"/CN=127.0.0.1"_qs << u"DNS:other.example"_qs << QByteArray("127.0.0.1") << false;
        QTest::newRow("address as common name, other address")
            << u"/CN=127.0.0.1"_qs << u"IP:127.0.0.2"_qs << QByteArray("127.0.0.1") << false;
        QTest::newRow("address only as a DNS name")
            << u"/CN=orvane test"_qs << u"DNS:127.0.0.1"_qs << QByteArray("127.0.0.1") << false;
        QTest::newRow("address entry")
            << u"/CN=orvane test"_qs << u"IP:127.0.0.1"_qs << QByteArray("127.0.0.1") << true;
        QTest::newRow("DNS entry, any case")
            << u"/CN=orvane test"_qs << u"DNS:LocalHost"_qs << QByteArray("localhost") << true;
    }

    void theCertificateMustNameTheHost() {
        QFETCH(QString, subject);
        QFETCH(QString, altNames);
        QFETCH(QByteArray, host);
        QFETCH(bool, accepted);
        const auto issued = certificates->issue(subject, altNames);
        QVERIFY(!issued.certificate.isNull());
        // Each row has its own server and certificate, destroyed when the row ends.
        FaultServer named(issued.certificate, issued.key);
        QVERIFY(named.start());
        script(named);
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, get(named.origin(host) + "/ok"));
        if (accepted) {
            QVERIFY2(std::holds_alternative<Reply>(result), qPrintable(failureOf(result)));
            QCOMPARE(named.received.size(), 1);
        } else {
            // A refused name is reported as a failure that mentions the secure connection.
            QVERIFY(failureOf(result).contains(u"secure connection"));
            QCOMPARE(named.received.size(), 0); // refused before the request was written
        }
    }

    void wildcardsNameOneLabel_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("matches");
        // The certificate holds *.cdn.example and *.example. The rows show that a wildcard stands
        // for exactly one leftmost label, and that "other.example" is expected not to match.
        QTest::newRow("one label") << u"img.cdn.example"_qs << true;
        QTest::newRow("any case") << u"IMG.Cdn.Example"_qs << true;
        QTest::newRow("two labels") << u"a.img.cdn.example"_qs << false;
        QTest::newRow("no label") << u"cdn.example"_qs << false;
        QTest::newRow("suffix only") << u"other.example"_qs << false;
    }

    void wildcardsNameOneLabel() {
        QFETCH(QString, host);
        // Static, so the certificate is issued once and shared by every row.
        static const auto issued =
            certificates->issue(u"/CN=img.cdn.example"_qs, u"DNS:*.cdn.example,DNS:*.example"_qs);
        QVERIFY(!issued.certificate.isNull());
        // Checks the matching function directly, with no server or connection involved.
        QTEST(kit::net::certificateMatchesHost(issued.certificate, host), "matches");
    }

    void errorStatusesAreReplies_data() {
        QTest::addColumn<int>("status");
        // The list includes 401 and 407, which ask for credentials, and 599 at the top of the
        // range. Each must still come back as an ordinary reply.
        for (int status : {400, 401, 403, 404, 407, 409, 418, 422, 500, 503, 599})
            QTest::newRow(QByteArray::number(status).constData()) << status;
    }

    void errorStatusesAreReplies() {
        QFETCH(int, status);
        kit::net::QnamTransport transport(trusted());
        // Builds targets such as "/status?=404", the form the handler splits on '='.
        const Result result =
            fetch(transport, get(server->origin() + "/status?=" + QByteArray::number(status)));
        QVERIFY2(std::holds_alternative<Reply>(result), qPrintable(failureOf(result)));
        QCOMPARE(std::get<Reply>(result).statusCode, status);
        // The error body must arrive untouched for the caller to read.
        QCOMPARE(std::get<Reply>(result).body, R"({"err_code":"errUnauthorized"})");
    }

    void apiRequestsFollowNoRedirect_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        // Ten rows: GET and POST, each with every redirect status.
        for (const char *method : {"GET", "POST"})
            for (int status : {301, 302, 303, 307, 308})
                QTest::addRow("%s %d", method, status) << QByteArray(method) << status;
    }

    void apiRequestsFollowNoRedirect() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        kit::net::QnamTransport transport(trusted());
        // Qt's duplicate write on a redirect came now and then: a few rounds make it show.
        const int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            Request request = get(server->origin() + "/redirect?" + QByteArray::number(status));
            request.method = method;
            // The request carries a bearer header, as API requests do.
            request.headers = {{"Authorization", "Bearer SESSION"}};
            if (method == "POST")
                request.body = R"({"rating":5})";
            const Result result = fetch(transport, request);
            QVERIFY2(std::holds_alternative<Reply>(result), qPrintable(failureOf(result)));
            QCOMPARE(std::get<Reply>(result).statusCode, status);
        }
        // Five rounds with five requests at the server means no round was written twice.
        QCOMPARE(server->count("/redirect"), rounds); // each sent exactly once
        // No redirect was followed: the redirect status itself came back as the reply.
        QCOMPARE(server->count("/ok"), 0);            // and never followed
    }

    void credentialsNeverLeaveTheOrigin() {
        kit::net::QnamTransport transport(trusted());
        Request request = get(server->origin() + "/to-other-host");
        request.headers = {{"Authorization", "Bearer SESSION"}};
        // Under the default policy the cross-host redirect is returned as a reply, and only one
        // request is sent.
        const Result result = fetch(transport, request);
        QVERIFY(std::holds_alternative<Reply>(result));
        QCOMPARE(server->received.size(), 1);

        request.redirects = Redirects::HttpsOnly; // a request that may move must not carry them
        // The request is refused before sending, so the count stays at 1.
        QVERIFY(failureOf(fetch(transport, request)).contains(u"credentials"));
        QCOMPARE(server->received.size(), 1);
    }

    void picturesAndDocumentsFollowHttpsRedirects_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("arrives");
        // The rows show that three hops arrive and four are refused, that another host is allowed,
        // and that http is never a target.
        QTest::newRow("three hops") << QByteArray("/hop?3") << true;
        QTest::newRow("another host") << QByteArray("/to-other-host") << true;
        QTest::newRow("four hops") << QByteArray("/hop?4") << false;
        QTest::newRow("down to http") << QByteArray("/to-http") << false;
    }

    void picturesAndDocumentsFollowHttpsRedirects() {
        QFETCH(QByteArray, path);
        QFETCH(bool, arrives);
        kit::net::QnamTransport transport(trusted());
        // No headers are set here, so the credentials rule does not apply.
        const Result result = fetch(transport, get(server->origin() + path, Redirects::HttpsOnly));
        if (arrives) {
            QVERIFY2(std::holds_alternative<Reply>(result), qPrintable(failureOf(result)));
            QCOMPARE(std::get<Reply>(result).body, R"({"ok":true})");
        } else {
            // The refusal has this exact text. Neither /ok nor the plain server was reached, so
            // the bad Location was never requested.
            QCOMPARE(failureOf(result), u"redirect refused"_qs);
            QCOMPARE(server->count("/ok"), 0);
            QCOMPARE(plain->received.size(), 0);
        }
    }

    void brokenRepliesAreFailures_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("reset after the headers") << QByteArray("/reset-after-headers");
        QTest::newRow("truncated body") << QByteArray("/truncated");
        QTest::newRow("truncated error body") << QByteArray("/truncated-error");
        QTest::newRow("chunk cut short") << QByteArray("/chunk-cut-short");
        QTest::newRow("chunks without the last one") << QByteArray("/chunks-without-end");
        QTest::newRow("unreadable chunk size") << QByteArray("/unreadable-chunk-size");
        QTest::newRow("gzip that does not inflate") << QByteArray("/broken-gzip");
    }

    void brokenRepliesAreFailures() {
        QFETCH(QByteArray, path);
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, get(server->origin() + path));
        const auto *reply = std::get_if<Reply>(&result);
        // Qt 6.4 reads a chunk size it cannot parse as 0, the last chunk, and ends the body
        // there without an error; nothing of the rest reaches the transport to tell.
        QEXPECT_FAIL("unreadable chunk size", "Qt ends the body at an unparsable chunk size",
                     Continue);
        // The message is built only when a reply wrongly arrived, and it gives the body's size.
        QVERIFY2(!reply, reply ? qPrintable(QString::number(reply->body.size()) +
                                            u" bytes arrived as a reply"_qs)
                               : "");
        // Exactly one request per path: a broken reply is reported, not retried.
        QCOMPARE(server->count(path), 1);
    }

    void wholeRepliesArrive_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("gzip") << QByteArray("/gzip") << QByteArray(50000, 'z');
        QTest::newRow("chunked") << QByteArray("/chunked") << QByteArray("hello world");
        QTest::newRow("ended by closing")
            << QByteArray("/until-close") << QByteArray("hello world");
    }

    void wholeRepliesArrive() {
        QFETCH(QByteArray, path);
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, get(server->origin() + path));
        QVERIFY2(std::holds_alternative<Reply>(result), qPrintable(failureOf(result)));
        // The body is compared with the row's bytes: inflated for gzip, joined for chunks, and
        // read to the close for the last row.
        QTEST(std::get<Reply>(result).body, "body");
    }

    void timeLimitsRunOnTheKitClock_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<qint64>("bytesFirst");
        // Limits are 10 s for the headers, 15 s of silence and 30 s in all (see options below).
        QTest::newRow("endless headers") << QByteArray("/endless-headers") << 10'000
                                         << u"the server took too long to answer"_qs << qint64(0);
        QTest::newRow("stalled body")
            << QByteArray("/stall") << 15'000 << u"the server stopped answering"_qs << qint64(10);
    }

    void timeLimitsRunOnTheKitClock() {
        QFETCH(QByteArray, path);
        QFETCH(int, afterMs);
        const std::chrono::milliseconds after(afterMs);
        auto options = trusted();
        // Three separate limits: one until the headers are complete, one for silence, and one for
        // the whole request.
        options.headersDeadline = 10s;
        options.transferTimeout = 15s;
        options.deadline = 30s;
        kit::net::QnamTransport transport(options);
        qint64 received = 0;
        Request request = get(server->origin() + path);
        request.progress = [&](qint64 bytes, qint64) { received = bytes; };
        const auto result = start(transport, request);
        // Waits until the server has the request, so the clock is not advanced before anything
        // happened.
        QTRY_COMPARE(server->count(path), 1);
        // The silence is counted from the last bytes, so wait for what the server does send
        // before moving the clock; on a loaded machine they can arrive well after the request.
        QFETCH(qint64, bytesFirst);
        QTRY_COMPARE(received, bytesFirst);
        // Lets pending events run before and after the clock moves, so the transport sees both the
        // bytes and the new time.
        QCoreApplication::processEvents();
        // Worked example for the stall row: at 14999 ms there is no result; one more millisecond
        // reaches 15000 ms and the silence limit fires.
        clock->advance(after - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!result->has_value());
        clock->advance(1ms);
        QTRY_VERIFY(result->has_value());
        QTEST(failureOf(**result), "failure");
    }

    // Sending data restarts the silence limit, but the 40 s overall deadline still ends the
    // request.
    void dataKeepsASlowReplyAliveUntilTheDeadline() {
        auto options = trusted();
        options.transferTimeout = 15s;
        options.deadline = 40s;
        kit::net::QnamTransport transport(options);
        qint64 received = 0;
        Request request = get(server->origin() + "/stall");
        request.progress = [&](qint64 bytes, qint64) { received = bytes; };
        const auto result = start(transport, request);
        QTRY_COMPARE(received, 10);
        // Each 14 s gap stays under the 15 s silence limit. The writes come at 14 s and 28 s,
        // raising the received total to 20 and then 30 bytes.
        for (qint64 expected : {20, 30}) {
            clock->advance(14s); // never 15 s of silence
            QCoreApplication::processEvents();
            QVERIFY(!result->has_value());
            // The server connection must still exist before more is written to it.
            QVERIFY(held);
            held->write(QByteArray(10, 'b'));
            QTRY_COMPARE(received, expected);
        }
        // 28 s + 12 s − 1 ms = 39.999 s: silence since the last write is under 15 s, and the total
        // is just short of 40 s.
        clock->advance(12s - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!result->has_value());
        clock->advance(1ms);
        QTRY_VERIFY(result->has_value());
        // The failure at 40 s is the overall deadline, not silence, since only 12 s have passed
        // since the last data.
        QCOMPARE(failureOf(**result), u"the request took too long"_qs);
    }

    void progressIsReportedOnTheMainThread() {
        kit::net::QnamTransport transport(trusted());
        QList<QPair<qint64, qint64>> reports;
        QList<QThread *> threads;
        // A body of 300000 bytes, large enough to be reported in several progress calls.
        Request request = get(server->origin() + "/sized?300000");
        request.progress = [&](qint64 received, qint64 total) {
            reports.append({received, total});
            threads.append(QThread::currentThread());
        };
        const Result result = fetch(transport, request);
        QVERIFY(std::holds_alternative<Reply>(result));
        QVERIFY(!reports.isEmpty());
        // The last report has received equal to total, with both at 300000.
        QCOMPARE(reports.last(), (QPair<qint64, qint64>(300000, 300000)));
        // Every report came on the test's own thread.
        QCOMPARE(threads, QList<QThread *>(reports.size(), QThread::currentThread()));

        reports.clear();
        // The same request is reused with a new URL; its progress callback stays attached.
        request.url = QUrl::fromEncoded(server->origin() + "/chunked");
        QVERIFY(std::holds_alternative<Reply>(fetch(transport, request)));
        QVERIFY(!reports.isEmpty());
        // A chunked reply announces no length, so the total is reported as -1.
        QCOMPARE(reports.last().second, -1); // no length announced
    }

    void anOversizedBodyFails_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<qint64>("requestCap");
        // The first two rows exceed the transport's 1 MiB cap, one by never ending and one by
        // declaring 100 MiB. The third sends 5000 bytes, under 1 MiB but over the request's own
        // 4096.
        QTest::newRow("streamed without end") << QByteArray("/endless-body") << qint64(0);
        QTest::newRow("declared") << QByteArray("/declared-too-large") << qint64(0);
        QTest::newRow("over the request's own cap") << QByteArray("/sized?5000") << qint64(4096);
    }

    void anOversizedBodyFails() {
        QFETCH(QByteArray, path);
        QFETCH(qint64, requestCap);
        auto options = trusted();
        // 1024 × 1024 = 1048576 bytes for every request on this transport.
        options.maxBodyBytes = qint64{1024} * 1024;
        kit::net::QnamTransport transport(options);
        Request request = get(server->origin() + path);
        request.maxBodyBytes = requestCap;
        QCOMPARE(failureOf(fetch(transport, request)), u"reply too large"_qs);
    }

    void plainHttpIsNeverSent() {
        kit::net::QnamTransport transport(trusted());
        const Result result = fetch(transport, get(plain->origin() + "/ok"));
        // An http URL is refused before any connection, with this exact text, and the plain server
        // receives nothing.
        QCOMPARE(failureOf(result), u"refused to send a request that is not https"_qs);
        QCOMPARE(plain->received.size(), 0);
    }

    void pathSegmentsArriveAsSent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("path");
        // The code is one path segment. '/', '?' and '#' arrive as %2F, %3F and %23, so they
        // neither split the path nor start a query or fragment.
        QTest::newRow("separators")
            << u"a/../b?c#d"_qs << QByteArray("/mobile/v1/users/guest/a%2F..%2Fb%3Fc%23d");
        // '%' is escaped to %25, so "%2e%2e%2f" is not read as "../" on the server.
        QTest::newRow("percent") << u"%2e%2e%2f"_qs
                                 << QByteArray("/mobile/v1/users/guest/%252e%252e%252f");
        // Dots inside a segment are left as they are.
        QTest::newRow("dots inside") << u"..a"_qs << QByteArray("/mobile/v1/users/guest/..a");
    }

    void pathSegmentsArriveAsSent() {
        QFETCH(QString, code);
        auto transport = std::make_shared<kit::net::QnamTransport>(trusted());
        // Installs the transport and a base URL pointing at the TLS server. This nests over the
        // test's clock scope and lasts until the test ends.
        kit::EnvironmentOverride network{[&](kit::Environment &e) {
            e.transport = transport;
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl::fromEncoded(server->origin());
        }};
        kit::net::Provider<OrvaneUserApiProvider> provider;
        std::optional<Result> result;
        // The echoing handler returns the target, so the expected body is the path exactly as
        // sent.
        provider.request(OrvaneUserApiProvider::loginAsGuest(code),
                         [&](const Result &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(std::holds_alternative<Reply>(*result));
        QTEST(std::get<Reply>(*result).body, "path");
    }

    void searchKeywordTravelsInThePath() {
        auto transport = std::make_shared<kit::net::QnamTransport>(trusted());
        kit::EnvironmentOverride network{[&](kit::Environment &e) {
            e.transport = transport;
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl::fromEncoded(server->origin());
        }};
        kit::net::Provider<OrvaneBenefitsProvider> provider;
        std::optional<Result> result;
        // The keyword "coffee shop" contains a space.
        provider.request(OrvaneBenefitsProvider::search(u"coffee shop"_qs),
                         [&](const Result &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        // The space arrives as %20 in the path, echoed back as the body.
        QCOMPARE(std::get<Reply>(*result).body, "/mobile/v1/search/coffee%20shop");
    }
};

// Runs the tests under a QCoreApplication with no GUI; the moc file included below supplies the
// Q_OBJECT parts.
QTEST_GUILESS_MAIN(QnamTransportTest)
#include "tst_qnamtransport.moc"
