// Decoding of the catalogue replies and reading of error and sign-in replies: the type rules, the
// all-or-nothing lists, and inputs that must fail without harm.
#include "ErrorReply.h"
#include "RecordDecoding.h"

#include <QFile>
#include <QtTest>

namespace {
// Reads a reply fixture from the api folder of the fixtures directory. If the file cannot be
// opened, qFatal stops the whole test run, so a missing fixture can never pass as an empty body.
QByteArray fixture(const char *name) {
    QFile file(QStringLiteral(ORVANE_FIXTURES_DIR "/api/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}
// Puts the caller's text into a data array as it stands. For example, list("{\"id\":1},7") gives
// {"data":[{"id":1},7]}. This lets a row pass several elements, or elements that are not objects
// or not even valid JSON.
QByteArray list(const QByteArray &element) {
    return "{\"data\":[" + element + "]}";
}

// Resident set size of this process, from /proc.
qint64 residentBytes() {
    // The second field of /proc/self/statm is the resident page count, counted here as 4096 bytes
    // per page. Returns -1 when the file cannot be opened or has fewer than two fields, which the
    // caller checks before using the value.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // For example, a statm text of "1200 350 ..." gives 350 * 4096 = 1433600 bytes.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : -1;
}
} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies rows for the slot of
// the same name, which reads each column by its name with QFETCH or QTEST.
class DecodingTest final : public QObject {
    Q_OBJECT

private slots:
    // The fixture holds two benefits. The first sets every member, so each decoded field is
    // checked. The second leaves most members out and writes its id as 13.0.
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
        // A default Location with only id set, so the comparison also requires every other member
        // of the decoded location to keep its default.
        Location onlyId;
        onlyId.id = 101;
        QCOMPARE(second.locations->at(0), onlyId);
        QCOMPARE(second.rating, 3.5);
    }

    // Each row is a whole reply body and whether decodeBenefitList must accept it. The rows cover
    // member types, the all-or-nothing list, JSON syntax and numbers that only unread members may
    // hold.
    void benefitListRules_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty list") << QByteArray(R"({"data": []})") << true;
        QTest::newRow("other members beside data")
            << QByteArray(R"({"total":0,"data":[],"x":null})") << true;
        QTest::newRow("id 4.5") << list(R"({"id":4.5})") << false;
        QTest::newRow("id as text") << list(R"({"id":"4"})") << false;
        // 9223372036854775808 is one above the largest qint64 and is refused. Its negative, in the
        // next but one row, is exactly the smallest qint64 and is accepted.
        QTest::newRow("id 2^63") << list(R"({"id":9223372036854775808})") << false;
        QTest::newRow("id 1e300") << list(R"({"id":1e300})") << false;
        QTest::newRow("id -2^63") << list(R"({"id":-9223372036854775808})") << true;
        // 1e2 is the whole number 100 written in exponent form, so it is a valid id.
        QTest::newRow("id 1e2") << list(R"({"id":1e2})") << true;
        QTest::newRow("rating as text") << list(R"({"rating":"4"})") << false;
        QTest::newRow("multipleAddress as text") << list(R"({"multipleAddress":"true"})") << false;
        // multipleAddress takes only a JSON boolean. Neither the number 1 nor the text "true"
        // counts as one.
        QTest::newRow("multipleAddress 1") << list(R"({"multipleAddress":1})") << false;
        QTest::newRow("title as number") << list(R"({"title":5})") << false;
        QTest::newRow("all null")
            << list(R"({"id":null,"title":null,"locations":null,"rating":null})") << true;
        // The third element's text id refuses the whole reply. No list is returned for the two
        // good elements before it.
        QTest::newRow("one bad element fails all")
            << list(R"({"id":1},{"id":2},{"id":"3"})") << false;
        QTest::newRow("element not an object") << list(R"({"id":1},7)") << false;
        QTest::newRow("locations not an array") << list(R"({"locations":{}})") << false;
        QTest::newRow("coordinates as text")
            << list(R"({"locations":[{"coordinates":"45,15"}]})") << false;
        QTest::newRow("category count 7.5")
            << list(R"({"categories":[{"benefits":7.5}]})") << false;
        // distance is never decoded, so any type in that member is accepted.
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
        // Whitespace after the document is allowed, while any other trailing bytes, as in the two
        // rows above, refuse the reply.
        QTest::newRow("trailing whitespace") << QByteArray("{\"data\":[]}\r\n") << true;
        QTest::newRow("invalid UTF-8") << list("{\"title\":\"\xC3\x28\"}") << false;
        QTest::newRow("overlong UTF-8") << list("{\"title\":\"\xC0\xAF\"}") << false;
        // The explicit length of 12 keeps the NUL byte, which would otherwise end the string
        // literal.
        QTest::newRow("NUL inside") << QByteArray("{\"data\":[]}\0", 12) << false;
        // 100000 nested arrays inside an unread member must produce a failed result, not a pass.
        QTest::newRow("deep nesting") << QByteArray(R"({"data":[{"x":)") + QByteArray(100000, '[') +
                                             QByteArray(100000, ']') + "}]}"
                                      << false;
        // A 5000-digit rating must fail, even though the row "rating beyond 64 bits" accepts a
        // 20-digit rating.
        QTest::newRow("huge number")
            << list(R"({"rating":)" + QByteArray(5000, '9') + "}") << false;
        QTest::newRow("truncated") << QByteArray(R"({"data":[{"id":1)") << false;
        QTest::newRow("single quotes") << QByteArray("{'data':[]}") << false;
        QTest::newRow("comment") << QByteArray(R"({"data":[]/* c */})") << false;
        // A member nobody reads may hold any valid number; the rest of the document stays strict.
        QTest::newRow("unread integer beyond 64 bits")
            << list(R"({"id":1,"unused":18446744073709551616})") << true;
        // A negative number below the qint64 range is tolerated in an unread member too, here
        // placed before the id that is read.
        QTest::newRow("unread negative integer beyond 64 bits")
            << list(R"({"unused":-9223372036854775809,"id":2})") << true;
        QTest::newRow("unread 40-digit integers in an unknown array")
            << list(R"({"unused":[1234567890123456789012345678901234567890,-1]})") << true;
        // The digits inside the title are between escaped quotes, so they are text. "\\\\" is an
        // escaped backslash that ends the x text. Only n holds a real big integer.
        QTest::newRow("unread big integer after texts with escaped quotes")
            << list("{\"title\":\"say \\\"18446744073709551616\\\"\",\"x\":\"\\\\\","
                    "\"n\":18446744073709551616}")
            << true;
        // 2.e3 is not valid JSON, since a digit must follow the point. So the body fails even
        // though the big integer beside it would be accepted on its own.
        QTest::newRow("big integer beside an invalid number")
            << list(R"({"unused":18446744073709551616,"x":2.e3})") << false;
        // A leading zero makes the number invalid JSON, whatever its size.
        QTest::newRow("big integer with a leading zero")
            << list(R"({"unused":018446744073709551616})") << false;
        QTest::newRow("big integer glued to a letter")
            << list(R"({"unused":x18446744073709551616})") << false;
        QTest::newRow("big integer beside a trailing comma")
            << list(R"({"unused":18446744073709551616,})") << false;
        QTest::newRow("largest id beside an unread integer beyond 64 bits")
            << list(R"({"id":9223372036854775807,"unused":18446744073709551616})") << true;
        // id is an integer field, so a value past 64 bits refuses the reply. rating, in the next
        // row, accepts the same number.
        QTest::newRow("id beyond 64 bits") << list(R"({"id":18446744073709551616})") << false;
        QTest::newRow("rating beyond 64 bits")
            << list(R"({"rating":18446744073709551616})") << true;
        // With a duplicated member the later value is read. "two" is not an integer, so the reply
        // fails even though the first id is valid.
        QTest::newRow("later id of two counts, and must decode")
            << list(R"({"id":1,"id":"two"})") << false;
    }

    // Any refusal must carry a non-empty error text.
    void benefitListRules() {
        QFETCH(QByteArray, body);
        const auto result = decodeBenefitList(body);
        QTEST(result.ok(), "decodes");
        if (!result.ok())
            QVERIFY(!result.error().isEmpty());
    }

    // Each row gives a number's text, whether integer fields accept it, and the value expected.
    // The value is only fetched when decodes is true.
    void integerFieldsTakeOnlyExactWholeNumbers_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<qint64>("value");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        // 9007199254740993 is 2^53 + 1, which a double cannot hold; the nearest double is
        // 9007199254740992. These rows pass only when the text is read exactly rather than through
        // a double.
        QTest::newRow("2^53 + 1 with a fraction")
            << QByteArray("9007199254740993.0") << true << qint64(9007199254740993);
        QTest::newRow("2^53 + 1 in exponent form")
            << QByteArray("9.007199254740993e15") << true << qint64(9007199254740993);
        QTest::newRow("largest, whole with a fraction")
            << QByteArray("9223372036854775807.0") << true << max;
        QTest::newRow("largest in exponent form")
            << QByteArray("9.223372036854775807E+18") << true << max;
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true << min;
        QTest::newRow("smallest with a fraction")
            << QByteArray("-9223372036854775808.000") << true << min;
        QTest::newRow("one beyond the largest, with a fraction")
            << QByteArray("9223372036854775808.0") << false << qint64(0);
        QTest::newRow("one beyond the smallest")
            << QByteArray("-9223372036854775809") << false << qint64(0);
        QTest::newRow("1e19") << QByteArray("1e19") << false << qint64(0);
        // 1E-999 is below the smallest double, yet it is not the whole number 0 and must be
        // refused.
        QTest::newRow("tiny is not zero") << QByteArray("1E-999") << false << qint64(0);
        // As a double this text would round to exactly 4.0. Read exactly, it has a nonzero
        // fraction and is refused.
        QTest::newRow("fraction beyond double precision")
            << QByteArray("4.0000000000000000001") << false << qint64(0);
        QTest::newRow("just below a whole number")
            << QByteArray("0.99999999999999999999") << false << qint64(0);
        QTest::newRow("zero with an exponent") << QByteArray("0.0e5") << true << qint64(0);
        QTest::newRow("minus zero") << QByteArray("-0") << true << qint64(0);
        // 12.5e1 is 125, a whole number. 123E-1 is 12.3 and is refused. 1200e-2 is 12.
        QTest::newRow("fraction made whole by the exponent")
            << QByteArray("12.5e1") << true << qint64(125);
        QTest::newRow("whole made fractional by the exponent")
            << QByteArray("123E-1") << false << qint64(0);
        QTest::newRow("trailing zeros cancel a negative exponent")
            << QByteArray("1200e-2") << true << qint64(12);
        QTest::newRow("long zero fraction")
            << QByteArray("7." + QByteArray(400, '0')) << true << qint64(7);
        // The 1 sits at the 401st decimal place, and e401 moves it back to the units place, giving
        // exactly 1.
        QTest::newRow("many leading zeros in the fraction")
            << QByteArray("0." + QByteArray(400, '0') + "1e401") << true << qint64(1);
    }

    // The same number is placed in a benefit id, a location id and a category count. All three
    // must accept or refuse it together and, when accepted, decode to the same value.
    void integerFieldsTakeOnlyExactWholeNumbers() {
        QFETCH(QByteArray, number);
        QFETCH(bool, decodes);
        // Every integer field goes through the same reading: a benefit's, a location's and a
        // category's, at different depths.
        const auto benefits = decodeBenefitList(
            list(R"({"id":)" + number + R"(,"locations":[{"id":)" + number + "}]}"));
        const auto categories = decodeCategoryList(list(R"({"benefits":)" + number + "}"));
        QCOMPARE(benefits.ok(), decodes);
        QCOMPARE(categories.ok(), decodes);
        if (!decodes)
            return;
        QFETCH(qint64, value);
        QCOMPARE(benefits->at(0).id, value);
        QCOMPARE(benefits->at(0).locations->at(0).id, value);
        QCOMPARE(categories->at(0).benefits, value);
    }

    // The limit counts every record in a reply, nested ones included. One benefit with limit
    // locations makes limit + 1 records. Two benefits with limit / 2 - 1 locations each make 2 + 2
    // * (limit / 2 - 1) records, which is at most the limit.
    void recordsPerReplyAreLimited_data() {
        QTest::addColumn<int>("benefits");
        QTest::addColumn<int>("locationsEach");
        QTest::addColumn<bool>("decodes");
        const int limit = int(maxRecordsPerReply);
        QTest::newRow("at the limit") << limit << 0 << true;
        QTest::newRow("one beyond") << limit + 1 << 0 << false;
        QTest::newRow("nested records count too") << 1 << limit << false;
        QTest::newRow("nested records at the limit") << 2 << limit / 2 - 1 << true;
    }

    void recordsPerReplyAreLimited() {
        QFETCH(int, benefits);
        QFETCH(int, locationsEach);
        QFETCH(bool, decodes);
        QByteArray locations;
        if (locationsEach > 0) {
            locations = R"("locations":[)";
            for (int i = 0; i < locationsEach; ++i)
                locations += i ? ",{}" : "{}";
            locations += ']';
        }
        QByteArray body = R"({"data":[)";
        for (int i = 0; i < benefits; ++i)
            body += (i ? ",{" : "{") + locations + '}';
        body += "]}";
        const auto result = decodeBenefitList(body);
        QCOMPARE(result.ok(), decodes);
        if (decodes)
            QCOMPARE(result->size(), benefits);
        else
            QVERIFY2(result.error().contains(u"records"), qPrintable(result.error()));
    }

    // Both rows fill an array of about 8 MiB with one element repeated. One row repeats a number
    // in a member that is never read. The other repeats empty records in data until the record
    // limit refuses them.
    void largeReplyLeavesNothingResident_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("decodes");
        // Two structural characters in every three bytes: the parser's buffers grow to several
        // times the body while it is read.
        QTest::newRow("numbers nobody reads") << QByteArray("unused") << QByteArray("0") << true;
        // Refused at the record limit, after building that many records.
        QTest::newRow("empty records") << QByteArray("data") << QByteArray("{}") << false;
    }

    void largeReplyLeavesNothingResident() {
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer's allocator holds freed blocks in its quarantine, so what stays
        // resident is its choice, not the decoder's; the plain build measures this.
        QSKIP("freed memory stays in the address sanitizer's quarantine");
#endif
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, element);
        QFETCH(bool, decodes);
        // Just under the transport's 8 MiB body cap.
        const qsizetype cap = qsizetype{8} * 1024 * 1024;
        const QByteArray next = ',' + element;
        // The body starts with one valid benefit, so the filled member either sits beside data or
        // extends it.
        QByteArray body = "{\"data\":[{\"id\":7}],\"" + member + "\":[" + element;
        body.reserve(cap);
        // The loop stops once the size reaches cap - 8. Adding at most three bytes per step, plus
        // the closing "]}", keeps the body under the cap.
        while (body.size() < cap - 8)
            body += next;
        body += "]}";
        QVERIFY(decodeBenefitList(list("{}")).ok()); // whatever a first reply sets up once
        const qint64 before = residentBytes();
        // residentBytes returns -1 when /proc is unreadable, and this check keeps that from
        // passing as a measurement.
        QVERIFY(before > 0);
        QCOMPARE(decodeBenefitList(body).ok(), decodes);
        const qint64 grown = residentBytes() - before;
        qInfo("resident after decoding a %lld-byte reply: %+lld KiB", qlonglong(body.size()),
              qlonglong(grown / 1024));
        // Growth must stay under 4 MiB, half the size of the body just decoded.
        QVERIFY2(grown < qint64{4} * 1024 * 1024, qPrintable(QString::number(grown)));
    }

    // A later member replaces an earlier one even when the later value is null or an empty array.
    // So id becomes 2, title becomes nullopt and locations becomes empty.
    void aMemberGivenTwiceCountsAsTheLaterOne() {
        const auto result = decodeBenefitList(list(
            R"({"id":1,"title":"first","id":2,"title":null,"locations":[{}],"locations":[]})"));
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->at(0).id, 2);
        QCOMPARE(result->at(0).title, std::nullopt);
        QCOMPARE(result->at(0).locations, QList<Location>{});
    }

    // A reply is read from its parsed tree, or from its text when an integer member is written
    // with a fraction or an exponent ("1.0"); the two readings give the same records and fail in
    // the same place with the same words.
    void bothReadingsAgree_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("spelled"); // the same reply with one integer as "N.0"
        const QByteArray full = fixture("benefits.json");
        // Checks that the fixture really spells an id as 13.0, so the "every field" row uses the
        // text reading. replace() rewrites every occurrence of "13.0" to build the plain form.
        QVERIFY(full.contains("\"id\": 13.0"));
        QTest::newRow("every field") << QByteArray(full).replace("13.0", "13") << full;
        QTest::newRow("wrong type after the integer")
            << list(R"({"id":1,"title":5})") << list(R"({"id":1.0,"title":5})");
        QTest::newRow("wrong type in a later element")
            << list(R"({"id":1},{"locations":[{},{"coordinates":{"lat":"x"}}]})")
            << list(R"({"id":1.0},{"locations":[{},{"coordinates":{"lat":"x"}}]})");
        QTest::newRow("integer beyond 64 bits in a later element")
            << list(R"({"id":1},{"categories":[{"id":9223372036854775808}]})")
            << list(R"({"id":1.0},{"categories":[{"id":9223372036854775808}]})");
        // Together with the leading {"id":1}, this makes maxRecordsPerReply + 1 elements, one more
        // than the limit.
        QByteArray beyondLimit;
        for (qsizetype i = 0; i < maxRecordsPerReply; ++i)
            beyondLimit += ",{}";
        QTest::newRow("beyond the record limit")
            << list(R"({"id":1})" + beyondLimit) << list(R"({"id":1.0})" + beyondLimit);
    }

    void bothReadingsAgree() {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, spelled);
        const auto fromTree = decodeBenefitList(plain);
        const auto fromText = decodeBenefitList(spelled);
        // The error texts are compared before the ok flags, so a mismatch in wording shows both
        // texts.
        QCOMPARE(fromTree.error(), fromText.error());
        QCOMPARE(fromTree.ok(), fromText.ok());
        if (fromTree.ok()) {
            QVERIFY(!fromTree->isEmpty());
            QVERIFY(*fromTree == *fromText);
        }
    }

    // Category lists follow the same rules as benefit lists: 4.0 is a whole count, null becomes
    // nullopt, and a wrong type fails the whole list.
    void categoriesFollowTheSameRules() {
        const auto ok = decodeCategoryList(
            R"({"data":[{"id":3,"name":"Sport"},{"benefits":4.0,"headerText":null}]})");
        QVERIFY2(ok.ok(), qPrintable(ok.error()));
        QCOMPARE(ok->at(0), (Category{{}, {}, u"Sport"_qs, {}, {}, 3}));
        QCOMPARE(ok->at(1).benefits, 4);
        QCOMPARE(ok->at(1).headerText, std::nullopt);
        const auto bad = decodeCategoryList(R"({"data":[{"id":3},{"name":["Sport"]}]})");
        QVERIFY(!bad.ok());
        // The error names the failing member by its path in the reply, with the element index.
        QVERIFY2(bad.error().contains(u"data[1].name"), qPrintable(bad.error()));
    }

    // decodeBenefit reads its members from the top-level object. A body wrapped in data decodes to
    // a default Benefit, because data is not one of its members.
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
        // Found by fuzzing: the path of a member was built from a text that no longer existed.
        const auto fuzzed =
            decodeBenefit("{\"password\":\"x\",\"a\":[1,{\"token\":2}],\"k\\\"\":\"v\"}");
        // Unknown members, nested arrays and a key with an escaped quote are all skipped, leaving
        // a default Benefit.
        QVERIFY(fuzzed.ok());
        QCOMPARE(*fuzzed, Benefit{});
    }

    // A null QString means no value is expected. An empty but non-null QString, as in the "empty
    // token is a token" row, expects an empty token.
    void errorCodeAndIdToken_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorCode"); // null: none
        QTest::addColumn<QString>("idToken");
        QTest::newRow("error reply") << QByteArray(R"({"err_code":"errUnauthorized","detail":1})")
                                     << u"errUnauthorized"_qs << QString();
        QTest::newRow("other letter case kept") << QByteArray(R"({"err_code":"errunauthorized"})")
                                                << u"errunauthorized"_qs << QString();
        // err_code is taken only when it is a JSON string. A number or null gives no code.
        QTest::newRow("numeric code") << QByteArray(R"({"err_code":5})") << QString() << QString();
        QTest::newRow("null code") << QByteArray(R"({"err_code":null})") << QString() << QString();
        QTest::newRow("html") << QByteArray("<html><h1>503</h1></html>") << QString() << QString();
        QTest::newRow("array") << QByteArray(R"([{"err_code":"errUnauthorized"}])") << QString()
                               << QString();
        // Invalid JSON or trailing bytes give no code, even when err_code itself was read.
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
        // An integer past 64 bits in another member leaves the code readable, while an invalid
        // number in the next row refuses the whole body.
        QTest::newRow("code beside an integer beyond 64 bits")
            << QByteArray(R"({"err_code":"errNotFound","requestId":123456789012345678901234})")
            << u"errNotFound"_qs << QString();
        QTest::newRow("code beside an invalid number")
            << QByteArray(R"({"err_code":"errNotFound","n":2.e3})") << QString() << QString();
        QTest::newRow("escaped member name")
            << QByteArray(R"({"err_\u0063ode":"errX"})") << u"errX"_qs << QString();
        QTest::newRow("top-level text")
            << QByteArray(R"("errUnauthorized")") << QString() << QString();
    }

    void errorCodeAndIdToken() {
        QFETCH(QByteArray, body);
        QFETCH(QString, errorCode);
        QFETCH(QString, idToken);
        // The calls are qualified with :: because the local QString variables named errorCode and
        // idToken hide the free functions.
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

// Runs the tests with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DecodingTest)
#include "tst_decoding.moc"
