// Decoding of the catalogue replies and reading of error and sign-in replies: the type rules, the
// all-or-nothing lists, and inputs that must fail without harm.
#include "ErrorReply.h"
#include "RecordDecoding.h"

#include <QFile>
#include <QtTest>

namespace {
QByteArray fixture(const char *name) {
    QFile file(QStringLiteral(ORVANE_FIXTURES_DIR "/api/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}
QByteArray list(const QByteArray &element) {
    return "{\"data\":[" + element + "]}";
}
} // namespace

class DecodingTest final : public QObject {
    Q_OBJECT

private slots:
    void fullBenefitListDecodes() {
        const auto result = decodeBenefitList(fixture("benefits.json"));
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->size(), 2);
        const Benefit &gym = result->at(0);
        QCOMPARE(gym.id, 12);
        QCOMPARE(gym.title, u"Gym –20 %"_qs);
        QCOMPARE(gym.descriptionLong,
                 u"Twenty percent off every membership.\nShow your ID card."_qs);
        QCOMPARE(gym.rating, 4.0);
        QCOMPARE(gym.multipleAddress, false);
        QCOMPARE(gym.contactPhone, u"+385 91 000 000"_qs);
        QCOMPARE(gym.categories->at(0),
                 (Category{u"https://img.example/sport.png"_qs, 7, u"Sport"_qs,
                           u"https://img.example/sport-header.png"_qs, u"Move more"_qs, 3}));
        const Location &where = gym.locations->at(0);
        QCOMPARE(where.id, 100);
        QCOMPARE(where.coordinates, (Coordinates{45.815, 15.9819}));
        QCOMPARE(where.distance, std::nullopt); // the client's own field, never decoded
        QCOMPARE(where.email, u"gym@partner.example"_qs);
        const Benefit &second = result->at(1);
        QCOMPARE(second.id, 13); // 13.0 is a whole number
        QCOMPARE(second.title, std::nullopt);
        QCOMPARE(second.categories, std::nullopt);
        Location onlyId;
        onlyId.id = 101;
        QCOMPARE(second.locations->at(0), onlyId);
        QCOMPARE(second.rating, 3.5);
    }

    void benefitListRules_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty list") << QByteArray(R"({"data": []})") << true;
        QTest::newRow("other members beside data")
            << QByteArray(R"({"total":0,"data":[],"x":null})") << true;
        QTest::newRow("id 4.5") << list(R"({"id":4.5})") << false;
        QTest::newRow("id as text") << list(R"({"id":"4"})") << false;
        QTest::newRow("id 2^63") << list(R"({"id":9223372036854775808})") << false;
        QTest::newRow("id 1e300") << list(R"({"id":1e300})") << false;
        QTest::newRow("id -2^63") << list(R"({"id":-9223372036854775808})") << true;
        QTest::newRow("id 1e2") << list(R"({"id":1e2})") << true;
        QTest::newRow("rating as text") << list(R"({"rating":"4"})") << false;
        QTest::newRow("multipleAddress as text") << list(R"({"multipleAddress":"true"})") << false;
        QTest::newRow("multipleAddress 1") << list(R"({"multipleAddress":1})") << false;
        QTest::newRow("title as number") << list(R"({"title":5})") << false;
        QTest::newRow("all null")
            << list(R"({"id":null,"title":null,"locations":null,"rating":null})") << true;
        QTest::newRow("one bad element fails all")
            << list(R"({"id":1},{"id":2},{"id":"3"})") << false;
        QTest::newRow("element not an object") << list(R"({"id":1},7)") << false;
        QTest::newRow("locations not an array") << list(R"({"locations":{}})") << false;
        QTest::newRow("coordinates as text")
            << list(R"({"locations":[{"coordinates":"45,15"}]})") << false;
        QTest::newRow("category count 7.5")
            << list(R"({"categories":[{"benefits":7.5}]})") << false;
        QTest::newRow("distance of any type ignored")
            << list(R"({"locations":[{"distance":"far"}]})") << true;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << false;
        QTest::newRow("no data") << QByteArray(R"({"items":[]})") << false;
        QTest::newRow("data an object") << QByteArray(R"({"data":{}})") << false;
        QTest::newRow("top-level array") << QByteArray("[]") << false;
        QTest::newRow("empty body") << QByteArray() << false;
        QTest::newRow("html") << QByteArray("<html><body>502 Bad Gateway</body></html>") << false;
        QTest::newRow("trailing garbage") << QByteArray(R"({"data":[]} x)") << false;
        QTest::newRow("two documents") << QByteArray(R"({"data":[]}{"data":[]})") << false;
        QTest::newRow("trailing whitespace") << QByteArray("{\"data\":[]}\r\n") << true;
        QTest::newRow("invalid UTF-8") << list("{\"title\":\"\xC3\x28\"}") << false;
        QTest::newRow("overlong UTF-8") << list("{\"title\":\"\xC0\xAF\"}") << false;
        QTest::newRow("NUL inside") << QByteArray("{\"data\":[]}\0", 12) << false;
        QTest::newRow("deep nesting") << QByteArray(R"({"data":[{"x":)") + QByteArray(100000, '[') +
                                             QByteArray(100000, ']') + "}]}"
                                      << false;
        QTest::newRow("huge number")
            << list(R"({"rating":)" + QByteArray(5000, '9') + "}") << false;
        QTest::newRow("truncated") << QByteArray(R"({"data":[{"id":1)") << false;
        QTest::newRow("single quotes") << QByteArray("{'data':[]}") << false;
        QTest::newRow("comment") << QByteArray(R"({"data":[]/* c */})") << false;
    }

    void benefitListRules() {
        QFETCH(QByteArray, body);
        const auto result = decodeBenefitList(body);
        QTEST(result.ok(), "decodes");
        if (!result.ok())
            QVERIFY(!result.error().isEmpty());
    }

    void categoriesFollowTheSameRules() {
        const auto ok = decodeCategoryList(
            R"({"data":[{"id":3,"name":"Sport"},{"benefits":4.0,"headerText":null}]})");
        QVERIFY2(ok.ok(), qPrintable(ok.error()));
        QCOMPARE(ok->at(0), (Category{{}, {}, u"Sport"_qs, {}, {}, 3}));
        QCOMPARE(ok->at(1).benefits, 4);
        QCOMPARE(ok->at(1).headerText, std::nullopt);
        const auto bad = decodeCategoryList(R"({"data":[{"id":3},{"name":["Sport"]}]})");
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error().contains(u"data[1].name"), qPrintable(bad.error()));
    }

    void singleBenefitIsTheWholeBody() {
        const auto plain = decodeBenefit(R"({"id":42,"title":"Cinema","locations":[]})");
        QVERIFY(plain.ok());
        QCOMPARE(plain->id, 42);
        QCOMPARE(plain->locations, QList<Location>{});
        const auto wrapped = decodeBenefit(R"({"data":{"id":42,"title":"Cinema"}})");
        QVERIFY(wrapped.ok());
        QCOMPARE(*wrapped, Benefit{}); // its members are not at the top level
        QVERIFY(!decodeBenefit("[]").ok());
        QVERIFY(!decodeBenefit("").ok());
        QVERIFY(!decodeBenefit(R"({"id":42.5})").ok());
    }

    void errorCodeAndIdToken_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorCode"); // null: none
        QTest::addColumn<QString>("idToken");
        QTest::newRow("error reply") << QByteArray(R"({"err_code":"errUnauthorized","detail":1})")
                                     << u"errUnauthorized"_qs << QString();
        QTest::newRow("other letter case kept") << QByteArray(R"({"err_code":"errunauthorized"})")
                                                << u"errunauthorized"_qs << QString();
        QTest::newRow("numeric code") << QByteArray(R"({"err_code":5})") << QString() << QString();
        QTest::newRow("null code") << QByteArray(R"({"err_code":null})") << QString() << QString();
        QTest::newRow("html") << QByteArray("<html><h1>503</h1></html>") << QString() << QString();
        QTest::newRow("array") << QByteArray(R"([{"err_code":"errUnauthorized"}])") << QString()
                               << QString();
        QTest::newRow("invalid json")
            << QByteArray(R"({"err_code":"errUnauthorized")") << QString() << QString();
        QTest::newRow("trailing garbage")
            << QByteArray(R"({"err_code":"x"}<br>)") << QString() << QString();
        QTest::newRow("empty") << QByteArray() << QString() << QString();
        QTest::newRow("sign-in reply")
            << QByteArray(R"({"id_token":"eyJ.abc.def"})") << QString() << u"eyJ.abc.def"_qs;
        QTest::newRow("empty token is a token")
            << QByteArray(R"({"id_token":""})") << QString() << u""_qs;
        QTest::newRow("numeric token")
            << QByteArray(R"({"id_token":12})") << QString() << QString();
    }

    void errorCodeAndIdToken() {
        QFETCH(QByteArray, body);
        QFETCH(QString, errorCode);
        QFETCH(QString, idToken);
        const auto code = ::errorCode(body);
        QCOMPARE(code.has_value(), !errorCode.isNull());
        if (code)
            QCOMPARE(*code, errorCode);
        const auto token = ::idToken(body);
        QCOMPARE(token.has_value(), !idToken.isNull());
        if (token)
            QCOMPARE(*token, idToken);
    }
};

QTEST_GUILESS_MAIN(DecodingTest)
#include "tst_decoding.moc"
