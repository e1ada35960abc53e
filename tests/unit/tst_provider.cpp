// The request provider, the recording transport and the logging plug-in: results arrive later on
// the main thread, every status is a reply, a gone provider drops its result, and the console
// lines never show a secret.
#include "OrvaneBenefitsProvider.h"
#include "OrvaneUserApiProvider.h"
#include "kit/core/Environment.h"
#include "kit/core/net/NetworkLog.h"
#include "kit/core/net/Provider.h"
#include "kit/testing/FakeTransport.h"
#include "support/ConsoleCapture.h"

#include <QThread>
#include <QtTest>

using Account = OrvaneUserApiProvider;
using Benefits = OrvaneBenefitsProvider;
using kit::net::Reply;
using kit::net::Result;
using kit::net::TransportFailure;

// Every case runs against a fake transport installed into the shared environment, so no request
// ever leaves the process and each answer is one the case queued itself.
class ProviderTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::net::FakeTransport> transport;
    std::unique_ptr<kit::EnvironmentOverride> scope;

private slots:
    void init() {
        transport = std::make_shared<kit::net::FakeTransport>();
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.transport = transport;
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl(u"https://api.example"_qs);
        });
    }
    // Dropping the override after each case keeps the transport and store of one case out of the
    // next, since init() builds fresh ones.
    void cleanup() { scope.reset(); }

    void resultsArriveLaterOnTheMainThreadAndEveryStatusIsAReply() {
        // Queued answers are consumed in request order, so the four results below line up with
        // these four lines: 401, 500 with an HTML body, a connection failure, then 200.
        transport->respondJson(401, R"({"err_code":"errUnauthorized"})");
        transport->respondJson(500, "<html>oops</html>");
        transport->respondFailure(u"the server refused the connection"_qs);
        transport->respondJson(200, "[]");
        kit::net::Provider<Benefits> provider;
        QList<Result> results;
        QList<QThread *> threads;
        // The case never calls deliverAll(), so QTRY_COMPARE below only succeeds if the transport
        // delivers on its own through the event loop.
        for (int i = 0; i < 4; ++i) {
            provider.request(Benefits::getCategories(), [&](const Result &r) {
                results.append(r);
                threads.append(QThread::currentThread());
            });
        }
        QVERIFY(results.isEmpty()); // never inside request()
        QTRY_COMPARE(results.size(), 4);
        QCOMPARE(std::get<Reply>(results[0]).statusCode, 401);
        QCOMPARE(std::get<Reply>(results[1]).statusCode, 500);
        // A 500 whose body is not JSON still arrives as a Reply with the body untouched, not as a
        // failure.
        QCOMPARE(std::get<Reply>(results[1]).body, "<html>oops</html>");
        QCOMPARE(std::get<TransportFailure>(results[2]).description,
                 u"the server refused the connection"_qs);
        QCOMPARE(std::get<Reply>(results[3]).statusCode, 200);
        // QTEST_GUILESS_MAIN creates the application object, so every completion must have run on
        // that object's thread.
        QCOMPARE(threads, QList<QThread *>(4, QCoreApplication::instance()->thread()));
    }

    // A screen must not pass on an answer its test never chose.
    void aRequestNobodyQueuedAResultForFailsTheTest() {
        // Nothing is queued here, so the request has no scripted answer.
        kit::net::Provider<Benefits> provider;
        std::optional<Result> result;
        provider.request(Benefits::getCategories(), [&](const Result &r) { result = r; });
        QEXPECT_FAIL("", "the transport fails the test for the unqueued request", Continue);
        transport->deliverAll();
        QVERIFY(true); // reported as an unexpected pass unless the transport failed the test
        // Even when the test is failed, the caller still gets a TransportFailure rather than no
        // result.
        QVERIFY(result.has_value());
        QVERIFY(std::holds_alternative<TransportFailure>(*result));
    }

    void aResultForAGoneProviderIsDropped() {
        int called = 0;
        transport->respondJson(200, "[]");
        {
            kit::net::Provider<Benefits> provider;
            // The provider is destroyed at the closing brace, before any delivery happens.
            provider.request(Benefits::getBenefits(), [&](const Result &) { ++called; });
        }
        transport->deliverAll();
        QCoreApplication::processEvents();
        // One recorded request shows it was sent; a count of zero calls shows the completion was
        // dropped, not that the request was never made.
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(called, 0);
    }

    void heldResultsWaitForDeliverAll() {
        // With automatic delivery off, the event loop alone delivers nothing, so processEvents()
        // below leaves the first request pending.
        transport->autoDeliver = false;
        transport->respondJson(200, "{}");
        transport->respondJson(200, "{}");
        kit::net::Provider<Benefits> provider;
        QStringList order;
        provider.request(Benefits::getBenefit(1), [&](const Result &) {
            order << u"first"_qs;
            // A request sent by a completion is delivered by the same deliverAll().
            provider.request(Benefits::getBenefit(2),
                             [&](const Result &) { order << u"second"_qs; });
        });
        QCoreApplication::processEvents();
        // Only one request is pending, because the second is sent from inside the first
        // completion.
        QCOMPARE(transport->pendingCount(), 1);
        QVERIFY(order.isEmpty());
        transport->deliverAll();
        QCOMPARE(order, (QStringList{u"first"_qs, u"second"_qs}));
        QCOMPARE(transport->pendingCount(), 0);
    }

    void loggingShowsTheExchangeButNoSecret() {
        // The session token is stored so that authenticated requests carry it; the log must show
        // it only as a redacted Authorization header.
        kit::env().secureStore->write(u"token"_qs, u"SESSION-TOKEN-1"_qs);
        QStringList captured;
        {
            const ConsoleCapture console({"orvane.network"});
            kit::net::Provider<Account> provider{/*logging*/ true};
            transport->respondJson(200, R"({"id_token":"ID-TOKEN-2","user":{"name":"Ann"}})");
            // One JSON answer per request: the authenticate reply with a token, then three empty
            // objects.
            for (int i = 0; i < 3; ++i)
                transport->respondJson(200, "{}");
            provider.request(Account::authenticate(u"ann@orvane.example"_qs, u"PASSWORD-3"_qs),
                             [](auto &) {});
            provider.request(Account::resetPasswordFinish(u"RESET-KEY-4"_qs, u"NEW-PASSWORD-5"_qs),
                             [](auto &) {});
            provider.request(Account::setPushNotificationsToken(u"PUSH-TOKEN-6"_qs), [](auto &) {});
            provider.request(Account::loginAsGuest(u"VISITOR-CODE-7"_qs), [](auto &) {});
            transport->deliverAll();
            captured = console.lines();
        }
        const QString log = captured.join(u'\n');
        for (const char *secret : {"SESSION-TOKEN-1", "ID-TOKEN-2", "PASSWORD-3", "RESET-KEY-4",
                                   "NEW-PASSWORD-5", "PUSH-TOKEN-6", "VISITOR-CODE-7"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
        // Requests are logged when sent, replies when they arrive.
        QCOMPARE(captured.size(), 8);
        QVERIFY(captured[0].contains(u"POST https://api.example/mobile/v1/authenticate"));
        QVERIFY(captured[0].contains(u"ann@orvane.example"));
        QVERIFY(captured[0].contains(u"Content-Type: application/json"));
        QVERIFY(captured[1].contains(u"RESET-KEY") == false && captured[1].contains(u"<redacted>"));
        QVERIFY(captured[2].contains(u"PUT https://api.example/mobile/v1/user/<redacted>"));
        QVERIFY(captured[2].contains(u"Authorization: <redacted>"));
        QVERIFY(captured[3].contains(u"GET https://api.example/mobile/v1/users/guest/<redacted>"));
        QVERIFY(captured[4].contains(u"Reply: 200"));
        // The byte count is taken from the raw body before redaction:
        // {"id_token":"ID-TOKEN-2","user":{"name":"Ann"}} is 47 bytes.
        QVERIFY(captured[4].contains(u"47 bytes"));
        QVERIFY(captured[4].contains(uR"("name":"Ann")"));
        QVERIFY(captured[4].contains(uR"("id_token":"<redacted>")"));
    }

    void redactionIsByStructure_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged");
        // Secret member names are redacted at any depth, including inside arrays, while other
        // members such as keep are left alone.
        QTest::newRow("nested members")
            << QByteArray(R"({"a":[{"password":"x","keep":1}],"token":"y"})")
            << uR"({"a":[{"password":"<redacted>","keep":1}],"token":"<redacted>"})"_qs;
        // When a secret name holds an object, the whole value becomes one redacted string.
        QTest::newRow("secret holding an object")
            << QByteArray(R"({"key":{"id_token":"x","n":2}})") << uR"({"key":"<redacted>"})"_qs;
        QTest::newRow("escaped secret name")
            << QByteArray("{\"pass\\u0077ord\":\"x\"}") << uR"({"password":"<redacted>"})"_qs;
        // Numbers keep their written form, so 1.50 stays 1.50 and 2 to the power 64 is not
        // rounded; only the whitespace between tokens is removed.
        QTest::newRow("numbers and escapes as written")
            << QByteArray(" [1.50, -0, 1E+2, 18446744073709551616, \"a\\\"b\\u00e9\", true, null] ")
            << u"[1.50,-0,1E+2,18446744073709551616,\"a\\\"b\\u00e9\",true,null]"_qs;
        QTest::newRow("member name with a quote")
            << QByteArray("{\"a\\\"b\":1}") << u"{\"a\\\"b\":1}"_qs;
        // A document whose top level is a scalar is logged as it is.
        QTest::newRow("top-level number") << QByteArray("42") << u"42"_qs;
        QTest::newRow("top-level text") << QByteArray(R"("ok")") << uR"("ok")"_qs;
        QTest::newRow("top-level null") << QByteArray("null") << u"null"_qs;
        // Exactly what the decoders refuse is not shown as JSON.
        QTest::newRow("number without fraction digits") << QByteArray("[2.e3]") << u"(not JSON)"_qs;
        QTest::newRow("leading zero") << QByteArray(R"({"n":01})") << u"(not JSON)"_qs;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << u"(not JSON)"_qs;
        // C3 followed by 28 is not valid UTF-8, so the body is refused even though its structure
        // is JSON.
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"password\":\"\xC3\x28\"}") << u"(not JSON)"_qs;
        // Only a single document is accepted; anything after the first value makes the whole body
        // not JSON.
        QTest::newRow("second document")
            << QByteArray(R"({"password":"x"} {"password":"y"})") << u"(not JSON)"_qs;
        QTest::newRow("top-level scalar followed by garbage")
            << QByteArray("42 x") << u"(not JSON)"_qs;
        QTest::newRow("html body") << QByteArray("<html>password=x</html>") << u"(not JSON)"_qs;
        // An empty body gets its own marker instead of the not-JSON one.
        QTest::newRow("empty") << QByteArray() << u"(empty)"_qs;
    }

    void redactionIsByStructure() {
        QFETCH(QByteArray, body);
        QTEST(kit::net::redactedBody(body), "logged");
    }

    // Only the value of the secret query item is replaced; category and the order of items are
    // kept.
    void secretQueryValuesAreRedacted() {
        const QUrl url(
            u"https://api.example/dev/push/events?registrationToken=REG-9&category=7"_qs);
        QCOMPARE(kit::net::redactedUrl(url),
                 u"https://api.example/dev/push/events?registrationToken=<redacted>&category=7"_qs);
    }

    void noLoggingWhenTheOwnerHasNone() {
        const ConsoleCapture console({"orvane.network"});
        // A default-constructed provider has logging off, so nothing is written to the network
        // category even though a full exchange completes.
        kit::net::Provider<Benefits> provider;
        transport->respondJson(200, "[]");
        provider.request(Benefits::getCategories(), [](auto &) {});
        transport->deliverAll();
        QVERIFY(console.lines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProviderTest)
#include "tst_provider.moc"
