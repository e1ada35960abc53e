// The request provider, the recording transport and the logging plug-in: results arrive later on
// the main thread, every status is a reply, a gone provider drops its result, and the console
// lines never show a secret.
#include "OrvaneBenefitsProvider.h"
#include "OrvaneUserApiProvider.h"
#include "kit/core/Environment.h"
#include "kit/core/net/NetworkLog.h"
#include "kit/core/net/Provider.h"
#include "kit/testing/FakeTransport.h"

#include <QThread>
#include <QtTest>

using Account = OrvaneUserApiProvider;
using Benefits = OrvaneBenefitsProvider;
using kit::net::Reply;
using kit::net::Result;
using kit::net::TransportFailure;

namespace {
QStringList captured;
void capture(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QByteArrayView(context.category) == "orvane.network")
        captured.append(message);
}
} // namespace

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
    void cleanup() { scope.reset(); }

    void resultsArriveLaterOnTheMainThreadAndEveryStatusIsAReply() {
        transport->respondJson(401, R"({"err_code":"errUnauthorized"})");
        transport->respondJson(500, "<html>oops</html>");
        transport->respondFailure(u"the server refused the connection"_qs);
        kit::net::Provider<Benefits> provider;
        QList<Result> results;
        QList<QThread *> threads;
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
        QCOMPARE(std::get<Reply>(results[1]).body, "<html>oops</html>");
        QCOMPARE(std::get<TransportFailure>(results[2]).description,
                 u"the server refused the connection"_qs);
        QCOMPARE(std::get<Reply>(results[3]).statusCode,
                 200); // the default once the queue is empty
        QCOMPARE(threads, QList<QThread *>(4, QCoreApplication::instance()->thread()));
    }

    void aResultForAGoneProviderIsDropped() {
        int called = 0;
        {
            kit::net::Provider<Benefits> provider;
            provider.request(Benefits::getBenefits(), [&](const Result &) { ++called; });
        }
        transport->deliverAll();
        QCoreApplication::processEvents();
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(called, 0);
    }

    void heldResultsWaitForDeliverAll() {
        transport->autoDeliver = false;
        kit::net::Provider<Benefits> provider;
        QStringList order;
        provider.request(Benefits::getBenefit(1), [&](const Result &) {
            order << u"first"_qs;
            // A request sent by a completion is delivered by the same deliverAll().
            provider.request(Benefits::getBenefit(2),
                             [&](const Result &) { order << u"second"_qs; });
        });
        QCoreApplication::processEvents();
        QCOMPARE(transport->pendingCount(), 1);
        QVERIFY(order.isEmpty());
        transport->deliverAll();
        QCOMPARE(order, (QStringList{u"first"_qs, u"second"_qs}));
        QCOMPARE(transport->pendingCount(), 0);
    }

    void loggingShowsTheExchangeButNoSecret() {
        kit::env().secureStore->write(u"token"_qs, u"SESSION-TOKEN-1"_qs);
        captured.clear();
        const auto previous = qInstallMessageHandler(capture);
        {
            kit::net::Provider<Account> provider{/*logging*/ true};
            transport->respondJson(200, R"({"id_token":"ID-TOKEN-2","user":{"name":"Ann"}})");
            provider.request(Account::authenticate(u"ann@orvane.example"_qs, u"PASSWORD-3"_qs),
                             [](auto &) {});
            provider.request(Account::resetPasswordFinish(u"RESET-KEY-4"_qs, u"NEW-PASSWORD-5"_qs),
                             [](auto &) {});
            provider.request(Account::setPushNotificationsToken(u"PUSH-TOKEN-6"_qs), [](auto &) {});
            provider.request(Account::loginAsGuest(u"VISITOR-CODE-7"_qs), [](auto &) {});
            transport->deliverAll();
        }
        qInstallMessageHandler(previous);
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
        QVERIFY(captured[4].contains(u"47 bytes"));
        QVERIFY(captured[4].contains(uR"("name":"Ann")"));
        QVERIFY(captured[4].contains(uR"("id_token":"<redacted>")"));
    }

    void redactionIsByStructure_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("logged");
        QTest::newRow("nested members")
            << QByteArray(R"({"a":[{"password":"x","keep":1}],"token":"y"})")
            << uR"({"a":[{"keep":1,"password":"<redacted>"}],"token":"<redacted>"})"_qs;
        QTest::newRow("html body") << QByteArray("<html>password=x</html>") << u"(not JSON)"_qs;
        QTest::newRow("empty") << QByteArray() << u"(empty)"_qs;
    }

    void redactionIsByStructure() {
        QFETCH(QByteArray, body);
        QTEST(kit::net::redactedBody(body), "logged");
    }

    void secretQueryValuesAreRedacted() {
        const QUrl url(
            u"https://api.example/dev/push/events?registrationToken=REG-9&category=7"_qs);
        QCOMPARE(kit::net::redactedUrl(url),
                 u"https://api.example/dev/push/events?registrationToken=<redacted>&category=7"_qs);
    }

    void noLoggingWhenTheOwnerHasNone() {
        captured.clear();
        const auto previous = qInstallMessageHandler(capture);
        kit::net::Provider<Benefits> provider;
        provider.request(Benefits::getCategories(), [](auto &) {});
        transport->deliverAll();
        qInstallMessageHandler(previous);
        QVERIFY(captured.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProviderTest)
#include "tst_provider.moc"
