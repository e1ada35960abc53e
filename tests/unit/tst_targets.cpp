// Every request of the account and benefits families, as it goes out on the transport: method,
// full encoded URL (path and query), headers and JSON body members.
#include "OrvaneBenefitsProvider.h"
#include "OrvaneUserApiProvider.h"
#include "kit/core/Environment.h"
#include "kit/core/net/Provider.h"
#include "kit/testing/FakeTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using Account = OrvaneUserApiProvider;
using Benefits = OrvaneBenefitsProvider;
using Send = std::function<void(kit::net::Provider<Account> &, kit::net::Provider<Benefits> &,
                                kit::net::Completion)>;
// Registers the std::function type with Qt's metatype system, which QTest::addColumn<Send> and
// QFETCH need to store and fetch it in data rows.
Q_DECLARE_METATYPE(Send)

namespace {
// Captures the account target by value, so it outlives the data function that builds the row, and
// ignores the benefits provider it is handed.
Send account(const Account &target) {
    return [target](kit::net::Provider<Account> &p, kit::net::Provider<Benefits> &,
                    kit::net::Completion done) { p.request(target, std::move(done)); };
}
// Mirrors account(): sends a benefits target through the benefits provider and leaves the account
// provider unused.
Send benefits(const Benefits &target) {
    return [target](kit::net::Provider<Account> &, kit::net::Provider<Benefits> &p,
                    kit::net::Completion done) { p.request(target, std::move(done)); };
}
// Turns each header into one "name: value" line and sorts the list, so comparing against a row
// does not depend on the order the provider added its headers.
QStringList headerLines(const kit::net::Headers &headers) {
    QStringList lines;
    for (const auto &[name, value] : headers)
        lines.append(QString::fromUtf8(name + ": " + value));
    lines.sort();
    return lines;
}
// Matches the token "tok123" that the test writes to the secure store for rows whose tokenStored
// is true.
const QString auth = QStringLiteral("Authorization: Bearer tok123");
// Signed-out rows expect the Authorization header to be sent anyway, with nothing after "Bearer ".
const QString noAuth = QStringLiteral("Authorization: Bearer ");
const QString json = QStringLiteral("Content-Type: application/json");
// Base URL installed in init; every row's expected URL is this string followed by its encoded path
// and query.
const QString host = QStringLiteral("https://api.example:8443");
} // namespace

class TargetsTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::net::FakeTransport> transport;
    // Holds the environment override for one test; resetting it in cleanup ends the override.
    std::unique_ptr<kit::EnvironmentOverride> scope;

private slots:
    void init() {
        transport = std::make_shared<kit::net::FakeTransport>();
        // A fresh FakeTransport and empty MemorySecureStore for each test, so requests() starts
        // empty and a token written by one row never reaches the next.
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.transport = transport;
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl(host);
        });
    }
    void cleanup() { scope.reset(); }

    void requestGoesOutAsTheTableSays_data() {
        QTest::addColumn<Send>("send");
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QByteArray>("body"); // JSON object, member order free; empty: no body

        // Sorts the expected headers the same way headerLines() sorts the actual ones, so rows may
        // list them in any order.
        auto row = [](const char *name, const Send &send, bool tokenStored, const char *method,
                      const QString &path, QStringList headers, const char *body) {
            headers.sort();
            QTest::newRow(name) << send << tokenStored << QByteArray(method) << host + path
                                << headers << QByteArray(body);
        };
        // Account family.
        row("resetPassword", account(Account::resetPassword(u"ann@orvane.example"_qs)), true,
            "POST", u"/mobile/v1/account/reset-password/init"_qs, {json},
            R"({"email":"ann@orvane.example"})");
        row("authenticate", account(Account::authenticate(u"ann@orvane.example"_qs, u"S3cret!"_qs)),
            true, "POST", u"/mobile/v1/authenticate"_qs, {json},
            R"({"username":"ann@orvane.example","password":"S3cret!"})");
        row("registerAccount",
            account(Account::registerAccount(u"ann@orvane.example"_qs, u"S3cret!"_qs)), true,
            "POST", u"/mobile/v1/register"_qs, {json},
            R"({"login":"ann@orvane.example","email":"ann@orvane.example","password":"S3cret!"})");
        row("resetPasswordFinish", account(Account::resetPasswordFinish(u"k3y"_qs, u"N3w pass"_qs)),
            true, "POST", u"/mobile/v1/account/reset-password/finish"_qs, {json},
            R"({"key":"k3y","newPassword":"N3w pass"})");
        // The token becomes one encoded path segment: ':' gives %3A, '/' gives %2F and the space
        // gives %20, so "fcm:AB/c d" turns into "fcm%3AAB%2Fc%20d".
        row("setPushNotificationsToken",
            account(Account::setPushNotificationsToken(u"fcm:AB/c d"_qs)), true, "PUT",
            u"/mobile/v1/user/fcm%3AAB%2Fc%20d"_qs, {auth}, "");
        row("setPushNotificationsToken signed out",
            account(Account::setPushNotificationsToken(u"fcm1"_qs)), false, "PUT",
            u"/mobile/v1/user/fcm1"_qs, {noAuth}, "");
        // The token argument is not part of this URL; deleting always targets the fixed path
        // ".../user/token".
        row("deletePushNotificationsToken",
            account(Account::deletePushNotificationsToken(u"fcm1"_qs)), true, "DELETE",
            u"/mobile/v1/user/token"_qs, {auth}, "");
        row("deletePushNotificationsToken signed out",
            account(Account::deletePushNotificationsToken(u"x/y"_qs)), false, "DELETE",
            u"/mobile/v1/user/token"_qs, {noAuth}, "");
        row("unregisterPushNotificationsToken",
            account(Account::unregisterPushNotificationsToken(u"fcm:AB/c d"_qs)), true, "DELETE",
            u"/mobile/v1/user/fcm%3AAB%2Fc%20d"_qs, {auth}, "");
        // Only Content-Type goes out here, with no Authorization line, even though a token is
        // stored.
        row("loginAsGuest", account(Account::loginAsGuest(u"abc123"_qs)), true, "GET",
            u"/mobile/v1/users/guest/abc123"_qs, {json}, "");
        // Each separator is escaped, so "a/../b?c#d" stays a single segment and cannot add a query
        // or fragment.
        row("loginAsGuest code with separators", account(Account::loginAsGuest(u"a/../b?c#d"_qs)),
            true, "GET", u"/mobile/v1/users/guest/a%2F..%2Fb%3Fc%23d"_qs, {json}, "");
        // Goes to the bare "/mobile/v1/" prefix with no body.
        row("changePassword", account(Account::changePassword()), true, "POST", u"/mobile/v1/"_qs,
            {json}, "");
        // Benefits family.
        row("getCategories", benefits(Benefits::getCategories()), true, "GET",
            u"/mobile/v1/categories"_qs, {auth, json}, "");
        row("getCategories signed out", benefits(Benefits::getCategories()), false, "GET",
            u"/mobile/v1/categories"_qs, {noAuth, json}, "");
        row("getBenefits", benefits(Benefits::getBenefits()), true, "GET",
            u"/mobile/v1/benefits"_qs, {auth, json}, "");
        // The category goes into the query string, not the path.
        row("getBenefitFor", benefits(Benefits::getBenefitFor(7)), true, "GET",
            u"/mobile/v1/benefits?category=7"_qs, {auth, json}, "");
        row("getBenefit", benefits(Benefits::getBenefit(42)), true, "GET",
            u"/mobile/v1/benefits/42"_qs, {auth, json}, "");
        row("search with a space", benefits(Benefits::search(u"coffee shop"_qs)), true, "GET",
            u"/mobile/v1/search/coffee%20shop"_qs, {auth, json}, "");
        // '%' is escaped as %25 so it is not read as an escape, and 'é' becomes its UTF-8 bytes
        // %C3%A9.
        row("search with separators", benefits(Benefits::search(u"a/b?c#d%é"_qs)), false, "GET",
            u"/mobile/v1/search/a%2Fb%3Fc%23d%25%C3%A9"_qs, {noAuth, json}, "");
        row("rateBenefit", benefits(Benefits::rateBenefit(12, 4)), true, "POST",
            u"/mobile/v1/benefits/12/rating/4"_qs, {auth, json}, "");
        row("suggestBenefit", benefits(Benefits::suggestBenefit(u"Gym"_qs)), true, "POST",
            u"/mobile/v1/suggest/benefit"_qs, {auth, json}, R"({"benefitSuggestion":"Gym"})");
        // appVersion is added beside the message, so the body has two members.
        row("contactUs", benefits(Benefits::contactUs(u"Hello, there!"_qs)), true, "POST",
            u"/mobile/v1/contact-us"_qs, {auth, json},
            R"({"appVersion":"1.0.0","message":"Hello, there!"})");
        // An empty QString is still sent, as the member "message" with an empty string value.
        row("contactUs empty message", benefits(Benefits::contactUs(QString())), false, "POST",
            u"/mobile/v1/contact-us"_qs, {noAuth, json}, R"({"appVersion":"1.0.0","message":""})");
    }

    void requestGoesOutAsTheTableSays() {
        QFETCH(Send, send);
        QFETCH(bool, tokenStored);
        // The providers read the token stored under the key "token".
        if (tokenStored)
            kit::env().secureStore->write(u"token"_qs, u"tok123"_qs);
        kit::net::Provider<Account> accountProvider;
        kit::net::Provider<Benefits> benefitsProvider;
        // The completion is ignored; the test checks only what reached the transport.
        send(accountProvider, benefitsProvider, [](const kit::net::Result &) {});

        // Exactly one request must go out for each row.
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request request = transport->lastRequest();
        QTEST(request.method, "method");
        // toEncoded() yields the percent-encoded form, which is why the rows spell out escapes
        // such as %2F.
        QTEST(QString::fromLatin1(request.url.toEncoded()), "url");
        QTEST(headerLines(request.headers), "headers");
        QFETCH(QByteArray, body);
        if (body.isEmpty()) {
            // An empty expected body means the request must carry none; on failure, the actual
            // body is printed.
            QVERIFY2(request.body.isEmpty(), request.body.constData());
        } else {
            // Both sides are compared as parsed objects, so member order does not matter.
            QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                     QJsonDocument::fromJson(body).object());
            QVERIFY(!request.body.contains('\n')); // compact
        }
    }

    // Each row would yield an empty path segment or a "." or ".." segment, including the
    // percent-encoded "%2e%2E", which must be refused before anything is sent.
    void emptyAndDotSegmentsAreRefusedAndNothingIsSent_data() {
        QTest::addColumn<Send>("send");
        QTest::newRow("visitor code ..") << account(Account::loginAsGuest(u".."_qs));
        QTest::newRow("visitor code .") << account(Account::loginAsGuest(u"."_qs));
        QTest::newRow("visitor code %2e%2E") << account(Account::loginAsGuest(u"%2e%2E"_qs));
        QTest::newRow("push token ..") << account(Account::setPushNotificationsToken(u".."_qs));
        QTest::newRow("keyword ..") << benefits(Benefits::search(u".."_qs));
        QTest::newRow("empty visitor code") << account(Account::loginAsGuest(QString()));
        QTest::newRow("empty keyword") << benefits(Benefits::search(QString()));
        QTest::newRow("empty push token") << account(Account::setPushNotificationsToken(QString()));
    }

    void emptyAndDotSegmentsAreRefusedAndNothingIsSent() {
        QFETCH(Send, send);
        kit::net::Provider<Account> accountProvider;
        kit::net::Provider<Benefits> benefitsProvider;
        // Stays empty until the completion runs.
        std::optional<kit::net::Result> result;
        send(accountProvider, benefitsProvider, [&](const kit::net::Result &r) { result = r; });
        // The failure is not reported during request(); QTRY_VERIFY runs the event loop until it
        // arrives.
        QVERIFY(!result); // asynchronous, like any result
        QTRY_VERIFY(result.has_value());
        // The refusal arrives as a TransportFailure, and the transport never sees a request.
        QVERIFY(std::holds_alternative<kit::net::TransportFailure>(*result));
        QVERIFY(transport->requests().isEmpty());
    }

    void bothFamiliesReachTheSameResourceTree() {
        // Changes the base URL after init through kit::env(), which resolves to the override init
        // installed.
        kit::env().config->baseUrl =
            QUrl(u"https://api.example:8443/"_qs); // a trailing slash changes nothing
        kit::net::Provider<Account> accountProvider;
        kit::net::Provider<Benefits> benefitsProvider;
        accountProvider.request(Account::authenticate(u"a"_qs, u"b"_qs), [](auto &) {});
        benefitsProvider.request(Benefits::getCategories(), [](auto &) {});
        // Requests are recorded in call order, so index 0 is the account request and index 1 the
        // benefits one.
        QCOMPARE(transport->requests().at(0).url.toEncoded(),
                 "https://api.example:8443/mobile/v1/authenticate");
        QCOMPARE(transport->requests().at(1).url.toEncoded(),
                 "https://api.example:8443/mobile/v1/categories");
    }

    void tokenIsReadWhenTheRequestIsBuilt() {
        // The target is built before any token is stored; each request must still carry the token
        // stored at the moment request() is called.
        const auto target = Benefits::getBenefits();
        kit::env().secureStore->write(u"token"_qs, u"first"_qs);
        kit::net::Provider<Benefits> provider;
        provider.request(target, [](auto &) {});
        kit::env().secureStore->write(u"token"_qs, u"second"_qs);
        provider.request(target, [](auto &) {});
        QCOMPARE(transport->requests().at(0).header("Authorization"), "Bearer first");
        QCOMPARE(transport->requests().at(1).header("Authorization"), "Bearer second");
    }
};

QTEST_GUILESS_MAIN(TargetsTest)
#include "tst_targets.moc"
