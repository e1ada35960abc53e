// End-to-end tests of orvane-devserver: the real binary on a free port, over verified TLS.
#include "ServerProcess.h"

#include <httplib.h>
#include <png.h>
#include <sqlite3.h>
#include <zlib.h>
#ifdef ORVANE_HAVE_ZXING
#define ZX_USE_UTF8 1 // text() as UTF-8 std::string
#include <ZXing/ReadBarcode.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <thread>

using Headers = std::multimap<std::string, std::string>;

namespace {

// Parses a reply body as a JSON object; a body that is not JSON, or is an array, null or a number,
// gives an empty object, so later member lookups read as missing rather than throwing.
QJsonObject objectOf(const std::string &body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// Reads the err_code member of a reply; an empty string comes back when the body is not a JSON
// object or has no such member, so a comparison with an expected code then fails visibly.
QString errCode(const ServerProcess::Reply &reply) {
    return objectOf(reply.body).value(QStringLiteral("err_code")).toString();
}

// Compact form, so the request body carries no spaces or line breaks beyond those inside string
// values.
std::string jsonText(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// An empty token still yields the header "Bearer ", which is the case the token tests call an
// empty bearer.
Headers bearer(const std::string &token) {
    return {{"Authorization", "Bearer " + token}};
}

bool isWholeNumber(const QJsonValue &v) {
    return v.isDouble() && v.toDouble() == std::floor(v.toDouble());
}

// The body of a gzip stream, or nothing when it is not one.
std::optional<std::string> gunzip(const std::string &data) {
    // Zero-initialised so zalloc, zfree and opaque are null, which makes zlib use its default
    // allocator; inflateInit2 requires these fields to be set before it runs.
    z_stream stream{};
    // Window bits 15 plus 16 select a 32 KiB window with a gzip header and trailer only, so a
    // zlib-wrapped or raw deflate body is refused rather than accepted.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    std::string out;
    // Output is drained through a fixed 64 KiB buffer; a reply that inflates to more simply takes
    // several passes of the loop.
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    // inflate keeps returning Z_OK while it makes progress; the loop ends on Z_STREAM_END, on
    // Z_BUF_ERROR once input runs out before the end of the stream, or on a data error.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Bytes produced in this pass are the buffer size minus what inflate left unused in
        // avail_out.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Whole only when the gzip trailer was reached and no input is left over: a truncated body or
    // bytes after the first member both give nullopt.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    // Frees the inflate state on both the success and the failure path before the result is
    // returned.
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

// Text after "key=" in a mailed link.
std::string keyOf(const QString &link) {
    // Takes everything after the first "key=", so any later query parameter or fragment would stay
    // in the key; a link without the marker gives an empty string.
    const auto at = link.indexOf(QStringLiteral("key="));
    // The offset 4 is the length of "key=" itself.
    return at < 0 ? std::string() : link.mid(at + 4).toStdString();
}

// The seed file the server was started with: accounts, codes and records to compare with.
QJsonObject loadSeed() {
    // The path comes from the build; a missing or unreadable file gives an empty object, which
    // initTestCase rejects before any server is started.
    QFile file(QStringLiteral(ORVANE_DEVSERVER_SEED));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A file that is not a JSON object also gives an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// QtTest runs the private slots in declaration order against one shared server process, and later
// slots rely on earlier ones: the push tests assume the first account has no push tokens left, the
// restart checks an account registered earlier, and the final log check reads every log file
// written so far.
class DevServerApiTest : public QObject {
    Q_OBJECT

private:
    // Removed with the test object; it holds the server's data directory and every numbered log
    // file, including those of the extra processes some tests start.
    QTemporaryDir dataDir_;
    QJsonObject seed_;
    std::unique_ptr<ServerProcess> server_;
    // Session of the first seeded account, used by most tests and expected to stay valid even
    // across the restart near the end.
    std::string anaToken_;
    // Filled as tokens, keys, passwords and secrets appear; logsNameRoutesButNoSecrets searches
    // every log for each entry.
    QStringList secretsSeen_; // values that must never show up in the server's log
    // Count of log files handed out so far; the final log test reads server-1.log up to this
    // number.
    int logCount_ = 0;

    // Pre-increment makes the first file server-1.log and gives every server process its own file.
    QString nextLogFile() {
        return dataDir_.filePath(QStringLiteral("server-%1.log").arg(++logCount_));
    }

    // An index past the end of the seed's accounts reads as an empty object, so the email and
    // password helpers then return empty strings.
    QJsonObject account(int index) const {
        return seed_.value(QStringLiteral("accounts")).toArray().at(index).toObject();
    }
    std::string seedEmail(int index) const {
        return account(index).value(QStringLiteral("email")).toString().toStdString();
    }
    std::string seedPassword(int index) const {
        return account(index).value(QStringLiteral("password")).toString().toStdString();
    }

    // Sends the sign-in body with username and password members and no session header.
    ServerProcess::Reply authenticate(const ServerProcess &server, const std::string &user,
                                      const std::string &password) const {
        return server.request(
            "POST", "/mobile/v1/authenticate",
            jsonText({{QStringLiteral("username"), QString::fromStdString(user)},
                      {QStringLiteral("password"), QString::fromStdString(password)}}));
    }

    // A failed sign-in leaves the token empty, and that empty value still goes into secretsSeen_,
    // where the final log test rejects it; a broken login therefore fails that test as well.
    std::string login(const ServerProcess &server, const std::string &user,
                      const std::string &password) {
        const auto reply = authenticate(server, user, password);
        std::string token =
            objectOf(reply.body).value(QStringLiteral("id_token")).toString().toStdString();
        secretsSeen_ << QString::fromStdString(token);
        return token;
    }

    // Header carrying the development secret of the current main process; it changes meaning when
    // server_ is replaced after the restart.
    Headers devHeaders() const { return {{"X-Dev-Secret", server_->devSecret()}}; }

    // Lists the mails the server has recorded; a refused or malformed reply gives an empty array
    // rather than an error.
    QJsonArray outbox() const {
        const auto reply = server_->request("GET", "/dev/outbox", {}, devHeaders());
        return objectOf(reply.body).value(QStringLiteral("data")).toArray();
    }

    // Searches from the newest mail backwards with an exact, case-sensitive address match; the
    // tests look addresses up in lower case, matching how the mails are addressed.
    QJsonObject lastMailTo(const QString &address) const {
        const QJsonArray mails = outbox();
        // The index is signed, so an empty outbox skips the loop and the search stops cleanly
        // below zero.
        for (auto i = mails.size() - 1; i >= 0; --i) {
            if (mails.at(i).toObject().value(QStringLiteral("to")).toString() == address) {
                return mails.at(i).toObject();
            }
        }
        return {};
    }

    // Registers an account and opens its activation link, as a new employee would.
    void createActiveAccount(const QString &email, const QString &password) {
        // The address is used both as login and as email, as the registration rules expect.
        const auto reply = server_->request("POST", "/mobile/v1/register",
                                            jsonText({{QStringLiteral("login"), email},
                                                      {QStringLiteral("email"), email},
                                                      {QStringLiteral("password"), password}}));
        QCOMPARE(reply.status, 200);
        // The link is absolute; it is checked against the base URL and then cut down to a target
        // before it is requested.
        const QString link = lastMailTo(email).value(QStringLiteral("link")).toString();
        QVERIFY(link.startsWith(server_->baseUrl() + QStringLiteral("/dev/activate?key=")));
        // The activation key and the password join the secrets that must never appear in a log.
        secretsSeen_ << QString::fromStdString(keyOf(link)) << password;
        QCOMPARE(server_->request("GET", link.mid(server_->baseUrl().size()).toStdString()).status,
                 200);
    }

private slots:
    // Loads the seed first, because the accounts and codes it names are needed to sign in and to
    // fill the list of secrets.
    void initTestCase() {
        QVERIFY(dataDir_.isValid());
        seed_ = loadSeed();
        QVERIFY(!seed_.isEmpty());
        // The data directory is a subdirectory of the temporary directory, so the log files lie
        // beside it and not inside the server's own files.
        server_ = std::make_unique<ServerProcess>(dataDir_.filePath(QStringLiteral("data")),
                                                  nextLogFile());
        QString error;
        QVERIFY2(server_->start(&error), qPrintable(error));
        // login records the token itself; the seeded passwords and the development secret are
        // added right after.
        anaToken_ = login(*server_, seedEmail(0), seedPassword(0));
        QVERIFY(!anaToken_.empty());
        secretsSeen_ << QString::fromStdString(seedPassword(0))
                     << QString::fromStdString(seedPassword(1))
                     << QString::fromStdString(server_->devSecret());
        // Every seeded visitor code is a secret too, since a code alone grants a guest session.
        for (const auto &code : seed_.value(QStringLiteral("visitorCodes")).toArray()) {
            secretsSeen_ << code.toObject().value(QStringLiteral("code")).toString();
        }
    }

    // Checks the announced file locations and the exact client configuration written at start.
    void announcesItselfAndWritesClientConfig() {
        const QString dir = server_->dataDir();
        QCOMPARE(server_->caPath(), dir + QStringLiteral("/ca.pem"));
        QCOMPARE(server_->configPath(), dir + QStringLiteral("/client-config.json"));
        QFile file(server_->configPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
        const QString base = server_->baseUrl();
        const QJsonObject expected{
            {QStringLiteral("baseUrl"), base},
            {QStringLiteral("caCertificate"), dir + QStringLiteral("/ca.pem")},
            {QStringLiteral("companyDomain"), QStringLiteral("orvane.example")},
            {QStringLiteral("privacyNoticeUrl"), base + QStringLiteral("/privacy")},
            {QStringLiteral("linkHost"), QStringLiteral("127.0.0.1:%1").arg(server_->port())},
            {QStringLiteral("pushEndpoint"), base + QStringLiteral("/dev/push")},
            {QStringLiteral("analyticsEndpoint"), base + QStringLiteral("/dev/analytics")},
            {QStringLiteral("devSecretFile"), dir + QStringLiteral("/dev-secret")},
        };
        // Two offices to measure distances from; the client reads them (end-to-end tests).
        QJsonObject rest = config;
        // places is taken out first so the remaining object can be compared whole: QCOMPARE on
        // QJsonObject fails on any extra or missing member.
        const QJsonArray places = rest.take(QStringLiteral("places")).toArray();
        QCOMPARE(rest, expected);
        QCOMPARE(places.size(), 2);
        // Each private file must grant nothing to group or others, which follows from the umask of
        // 077 that main sets before anything is written.
        for (const char *name : {"client-config.json", "dev-secret", "ca-key.pem", "server-key.pem",
                                 "orvane.sqlite"}) {
            const auto permissions =
                QFileInfo(dir + QLatin1Char('/') + QLatin1String(name)).permissions();
            QVERIFY2(!(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                      QFile::WriteOther)),
                     name);
        }
        // The privacy page is requested with no session header, so it must be reachable without a
        // token.
        const auto privacy = server_->request("GET", "/privacy");
        QCOMPARE(privacy.status, 200);
        QVERIFY(privacy.contentType.starts_with("text/html"));
    }

    void untrustedClientsCannotConnect() {
        // Without the development CA the handshake must fail: the server is not trusted by
        // accident through some system store.
        httplib::SSLClient client("127.0.0.1", server_->port());
        // /dev/null as the CA file leaves an empty trust set, so verification can succeed only
        // through some other trust store, which the test rules out.
        client.set_ca_cert_path("/dev/null");
        client.enable_server_certificate_verification(true);
        // Five seconds bounds a handshake that hangs instead of failing.
        client.set_connection_timeout(5);
        // The result converts to false on any connection or TLS error, which is the expected
        // outcome here.
        QVERIFY(!client.Get("/privacy"));
    }

    // Each row gives the sign-in input, the expected status and the expected err_code, with an
    // empty code for success.
    void signInReplies_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString ana = QString::fromStdString(seedEmail(0));
        const QString anaPassword = QString::fromStdString(seedPassword(0));
        const QString inactive = QString::fromStdString(seedEmail(2));
        const QString inactivePassword = QString::fromStdString(seedPassword(2));
        // The address is matched regardless of letter case.
        QTest::newRow("address in other letter case")
            << ana.toUpper() << anaPassword << 200 << QString();
        QTest::newRow("unknown address") << QStringLiteral("nobody@orvane.example") << anaPassword
                                         << 404 << QStringLiteral("errEmailNotFound");
        QTest::newRow("wrong password") << ana << anaPassword + QStringLiteral("x") << 401
                                        << QStringLiteral("errIncorrectPassword");
        // With four characters and 51 characters refused, the accepted length runs from 5 to 50
        // characters.
        QTest::newRow("four characters")
            << ana << QStringLiteral("abcd") << 400 << QStringLiteral("errInvalidPassword");
        QTest::newRow("51 characters")
            << ana << QString(51, QLatin1Char('a')) << 400 << QStringLiteral("errInvalidPassword");
        // Five letters of two bytes each: the length rule counts characters, not bytes.
        QTest::newRow("five two-byte characters")
            << ana << QStringLiteral("ččččč") << 401 << QStringLiteral("errIncorrectPassword");
        // Fifty characters of U+017E are 100 bytes in UTF-8; the row proves the upper bound of 50
        // also counts characters, so it passes the length check and fails only on the wrong
        // password.
        QTest::newRow("50 two-byte characters")
            << ana << QString(50, QChar(0x17E)) << 401 << QStringLiteral("errIncorrectPassword");
        // Seed account 2 is the one left not activated, so correct credentials still get 403.
        QTest::newRow("not activated")
            << inactive << inactivePassword << 403 << QStringLiteral("errUserNotActivated");
    }

    // Every reply, success or error, must be JSON with that exact content type.
    void signInReplies() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply = authenticate(*server_, user.toStdString(), password.toStdString());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, std::string("application/json"));
        const QJsonObject body = objectOf(reply.body);
        if (status == 200) {
            // A session token of at least 32 characters is expected, and it is recorded as a
            // secret at once.
            QVERIFY(body.value(QStringLiteral("id_token")).toString().size() >= 32);
            secretsSeen_ << body.value(QStringLiteral("id_token")).toString();
        } else {
            QCOMPARE(body.value(QStringLiteral("err_code")).toString(), code);
            // An error reply must never carry a token alongside its code.
            QVERIFY(!body.contains(QStringLiteral("id_token")));
        }
    }

    // Checks the member names and types the client reads from categories and benefits, and that
    // the counts agree between the two lists.
    void categoriesAndBenefitsHaveTheClientsShapes() {
        const auto categoriesReply =
            server_->request("GET", "/mobile/v1/categories", {}, bearer(anaToken_));
        QCOMPARE(categoriesReply.status, 200);
        const QJsonArray categories =
            objectOf(categoriesReply.body).value(QStringLiteral("data")).toArray();
        // The seed is expected to hold at least eight categories, and at least one of them empty,
        // as checked below.
        QVERIFY(categories.size() >= 8);
        bool sawEmpty = false;
        for (const auto &value : categories) {
            const QJsonObject c = value.toObject();
            QVERIFY(isWholeNumber(c.value(QStringLiteral("id"))));
            QVERIFY(c.value(QStringLiteral("name")).isString());
            QVERIFY(isWholeNumber(c.value(QStringLiteral("benefits"))));
            QVERIFY(c.value(QStringLiteral("thumbnail"))
                        .toString()
                        .startsWith(server_->baseUrl() + QStringLiteral("/static/")));
            QVERIFY(c.value(QStringLiteral("headerImage"))
                        .toString()
                        .startsWith(server_->baseUrl() + QStringLiteral("/static/")));
            // Remembers whether some category has no benefits, so the filtered list is also tested
            // on a zero count.
            sawEmpty = sawEmpty || c.value(QStringLiteral("benefits")).toInt() == 0;

            // The count shown on the tile is the length of the category's list.
            const auto listReply =
                server_->request("GET",
                                 "/mobile/v1/benefits?category=" +
                                     std::to_string(c.value(QStringLiteral("id")).toInt()),
                                 {}, bearer(anaToken_));
            QCOMPARE(listReply.status, 200);
            const QJsonArray list =
                objectOf(listReply.body).value(QStringLiteral("data")).toArray();
            // The count shown on a tile must equal the length of the filtered list for that
            // category id.
            QCOMPARE(list.size(), c.value(QStringLiteral("benefits")).toInt());
            for (const auto &b : list) {
                bool listed = false;
                for (const auto &bc : b.toObject().value(QStringLiteral("categories")).toArray()) {
                    // Each listed benefit must name this category among its own categories; the
                    // ids are compared as JSON values.
                    listed = listed || bc.toObject().value(QStringLiteral("id")) ==
                                           c.value(QStringLiteral("id"));
                }
                QVERIFY(listed);
            }
        }
        QVERIFY(sawEmpty);

        const auto allReply = server_->request("GET", "/mobile/v1/benefits", {}, bearer(anaToken_));
        QCOMPARE(allReply.status, 200);
        const QJsonArray benefits = objectOf(allReply.body).value(QStringLiteral("data")).toArray();
        // The unfiltered list must hold exactly as many benefits as the seed file.
        QCOMPARE(benefits.size(), seed_.value(QStringLiteral("benefits")).toArray().size());
        // Counters prove the seed covers the shapes the client must handle: several addresses, no
        // address, an address with no coordinates, far places and attached documents.
        int multiple = 0, withoutLocations = 0, withoutCoordinates = 0, farAway = 0, documents = 0;
        for (const auto &value : benefits) {
            const QJsonObject b = value.toObject();
            QVERIFY(isWholeNumber(b.value(QStringLiteral("id"))));
            QVERIFY(b.value(QStringLiteral("title")).isString());
            QVERIFY(b.value(QStringLiteral("multipleAddress")).isBool());
            QVERIFY(!b.contains(QStringLiteral("rating")) ||
                    b.value(QStringLiteral("rating")).isDouble());
            QVERIFY(b.value(QStringLiteral("thumbnail")).toString().startsWith(server_->baseUrl()));
            QVERIFY(!b.value(QStringLiteral("categories")).toArray().isEmpty());
            for (const auto &c : b.value(QStringLiteral("categories")).toArray()) {
                QVERIFY(isWholeNumber(c.toObject().value(QStringLiteral("id"))));
            }
            const QJsonArray locations = b.value(QStringLiteral("locations")).toArray();
            // multipleAddress is true exactly when there is more than one location, and false for
            // zero or one.
            QCOMPARE(b.value(QStringLiteral("multipleAddress")).toBool(), locations.size() > 1);
            multiple += locations.size() > 1;
            withoutLocations += locations.isEmpty();
            for (const auto &l : locations) {
                const QJsonObject location = l.toObject();
                QVERIFY(isWholeNumber(location.value(QStringLiteral("id"))));
                if (!location.contains(QStringLiteral("coordinates"))) {
                    ++withoutCoordinates;
                    continue;
                }
                const QJsonObject at = location.value(QStringLiteral("coordinates")).toObject();
                QVERIFY(at.value(QStringLiteral("lat")).isDouble());
                // Longitude degrees are scaled by 0.69, about the cosine of 46 degrees, so both
                // axes are measured in degrees of latitude; 0.95 of those is about 105 km. A point
                // at latitude 46.05 and longitude 15.95 gives 1.44 times 0.69, about 0.99, and so
                // counts as far away.
                QVERIFY(at.value(QStringLiteral("lng")).isDouble());
                // Roughly 100 km from Ljubljana in either direction.
                farAway +=
                    std::hypot(at.value(QStringLiteral("lat")).toDouble() - 46.05,
                               (at.value(QStringLiteral("lng")).toDouble() - 14.51) * 0.69) > 0.95;
            }
            // details is optional; when present it must point to a file under /static/.
            if (b.contains(QStringLiteral("details"))) {
                ++documents;
                QVERIFY(b.value(QStringLiteral("details"))
                            .toString()
                            .startsWith(server_->baseUrl() + QStringLiteral("/static/")));
            }
        }
        QVERIFY(multiple >= 1);
        QVERIFY(withoutLocations >= 1);
        QVERIFY(withoutCoordinates >= 1);
        QVERIFY(farAway >= 2);
        QVERIFY(documents >= 2);

        // One benefit alone comes bare, equal to its entry in the list.
        const QJsonObject first = benefits.at(0).toObject();
        const auto one = server_->request(
            "GET",
            "/mobile/v1/benefits/" + std::to_string(first.value(QStringLiteral("id")).toInt()), {},
            bearer(anaToken_));
        QCOMPARE(one.status, 200);
        QCOMPARE(objectOf(one.body), first);
    }

    // Each row names a benefit member holding a URL, the content type it must be served with, and
    // the first bytes of the file.
    void picturesAndDocumentsAreServed_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("logo") << QStringLiteral("thumbnail") << QStringLiteral("image/svg+xml")
                              << QByteArray("<svg");
        QTest::newRow("document") << QStringLiteral("details") << QStringLiteral("application/pdf")
                                  << QByteArray("%PDF-");
    }

    void picturesAndDocumentsAreServed() {
        QFETCH(QString, member);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, start);
        const auto reply = server_->request("GET", "/mobile/v1/benefits", {}, bearer(anaToken_));
        // A set, so a logo shared by several benefits is fetched only once.
        QSet<QString> urls;
        for (const auto &b : objectOf(reply.body).value(QStringLiteral("data")).toArray()) {
            if (b.toObject().contains(member)) {
                urls << b.toObject().value(member).toString();
            }
        }
        QVERIFY(!urls.isEmpty());
        for (const QString &url : std::as_const(urls)) {
            // Cutting off the base URL leaves the target to request, here a path under /static/.
            const auto file =
                server_->request("GET", url.mid(server_->baseUrl().size()).toStdString());
            QCOMPARE(file.status, 200);
            // Compared whole, so the content type may carry no parameter such as a charset.
            QCOMPARE(QString::fromStdString(file.contentType), contentType);
            QVERIFY2(QByteArray::fromStdString(file.body).startsWith(start), qPrintable(url));
        }
    }

    // A scaled catalogue reaches the list both ways: every generated benefit is in the
    // all-benefits reply and in one category of its own, last in the grid, with a picture; the
    // seeded categories keep their counts. A restart on the same data adds nothing twice.
    void scaledCatalogueServesEveryGeneratedBenefitThroughOneCategory() {
        // Three hundred generated benefits, so the generated category alone has a count of 300.
        constexpr int scale = 300;
        QTemporaryDir dir;
        const QStringList arguments{QStringLiteral("--seed-scale"), QString::number(scale)};
        const QString data = dir.filePath(QStringLiteral("data"));
        QString error;
        // Two starts on the same data directory: the second must find the same counts, proving
        // generated records are not inserted again.
        for (int start = 0; start < 2; ++start) {
            ServerProcess scaled(data, nextLogFile(), arguments);
            QVERIFY2(scaled.start(&error), qPrintable(error));
            const std::string token = login(scaled, seedEmail(0), seedPassword(0));
            const auto get = [&](const std::string &target) {
                const auto reply = scaled.request("GET", target, {}, bearer(token));
                return std::make_pair(reply.status, objectOf(reply.body));
            };

            const auto [categoriesStatus, categoriesBody] = get("/mobile/v1/categories");
            QCOMPARE(categoriesStatus, 200);
            const QJsonArray categories = categoriesBody.value(QStringLiteral("data")).toArray();
            const QJsonArray seeded = seed_.value(QStringLiteral("categories")).toArray();
            // Exactly one category beyond the seeded ones, and it is the last in the list.
            QCOMPARE(categories.size(), seeded.size() + 1);
            const QJsonObject generated = categories.last().toObject();
            QCOMPARE(generated.value(QStringLiteral("benefits")).toInt(), scale);
            // Seeded counts are compared index by index against the unscaled main server, so the
            // seeded categories must also keep their order.
            const auto unscaled =
                server_->request("GET", "/mobile/v1/categories", {}, bearer(anaToken_));
            const QJsonArray before =
                objectOf(unscaled.body).value(QStringLiteral("data")).toArray();
            for (qsizetype i = 0; i < before.size(); ++i) {
                QCOMPARE(categories.at(i).toObject().value(QStringLiteral("benefits")),
                         before.at(i).toObject().value(QStringLiteral("benefits")));
            }

            const auto [listStatus, listBody] =
                get("/mobile/v1/benefits?category=" +
                    std::to_string(generated.value(QStringLiteral("id")).toInteger()));
            QCOMPARE(listStatus, 200);
            const QJsonArray list = listBody.value(QStringLiteral("data")).toArray();
            QCOMPARE(list.size(), scale);
            for (const auto &value : list) {
                const QJsonObject b = value.toObject();
                // Generated benefits carry ids from 100001 upwards, apart from the seeded ones.
                QVERIFY(b.value(QStringLiteral("id")).toInteger() >= 100001);
                const QJsonArray at = b.value(QStringLiteral("locations")).toArray();
                // Each generated benefit has one location, and it has coordinates.
                QCOMPARE(at.size(), 1);
                QVERIFY(at.first().toObject().value(QStringLiteral("coordinates")).isObject());
            }

            const auto [allStatus, allBody] = get("/mobile/v1/benefits");
            QCOMPARE(allStatus, 200);
            // The unfiltered list must hold the seeded benefits plus every generated one.
            QCOMPARE(allBody.value(QStringLiteral("data")).toArray().size(),
                     seed_.value(QStringLiteral("benefits")).toArray().size() + scale);

            // The pictures of the category, its header and its benefits are served.
            const QStringList pictures{
                generated.value(QStringLiteral("thumbnail")).toString(),
                generated.value(QStringLiteral("headerImage")).toString(),
                list.first().toObject().value(QStringLiteral("thumbnail")).toString()};
            for (const QString &url : pictures) {
                QVERIFY2(url.startsWith(scaled.baseUrl() + QStringLiteral("/static/")),
                         qPrintable(url));
                const auto file =
                    scaled.request("GET", url.mid(scaled.baseUrl().size()).toStdString());
                QCOMPARE(file.status, 200);
                QCOMPARE(QString::fromStdString(file.contentType), QStringLiteral("image/svg+xml"));
                QVERIFY(QByteArray::fromStdString(file.body).startsWith("<svg"));
            }
            // Stopped inside the loop, so the second start can open the same data directory.
            QVERIFY2(scaled.stop(&error), qPrintable(error));
        }
    }

    // Rows cover the Accept-Encoding parsing: letter case, q weights, an explicit q=0 refusal, and
    // no gzip offered at all.
    void largeRepliesAreGzippedOnlyForClientsThatTakeIt_data() {
        QTest::addColumn<QString>("acceptEncoding");
        QTest::addColumn<bool>("gzipped");
        QTest::newRow("as the client sends it") << QStringLiteral("gzip, deflate") << true;
        QTest::newRow("with a weight") << QStringLiteral("br;q=1.0, GZIP;q=0.5") << true;
        QTest::newRow("refused with q=0") << QStringLiteral("gzip;q=0, deflate") << false;
        QTest::newRow("not offered") << QStringLiteral("identity") << false;
    }

    void largeRepliesAreGzippedOnlyForClientsThatTakeIt() {
        QFETCH(QString, acceptEncoding);
        QFETCH(bool, gzipped);
        const auto plain = server_->request("GET", "/mobile/v1/benefits", {}, bearer(anaToken_));
        QCOMPARE(plain.status, 200);
        // The benefit list is used because its body exceeds 1 KiB; compression is checked only on
        // a reply that size.
        QVERIFY(plain.body.size() > 1024);

        auto client = server_->client();
        // Turns off client-side decompression, so the test sees the raw bytes and the
        // Content-Encoding header the server sent.
        client->set_decompress(false);
        httplib::Headers headers{{"Authorization", "Bearer " + anaToken_},
                                 {"Accept-Encoding", acceptEncoding.toStdString()}};
        const auto reply = client->Get("/mobile/v1/benefits", headers);
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
        QCOMPARE(reply->get_header_value("Content-Type"), std::string("application/json"));
        // Vary must be present whether or not the reply is compressed.
        QCOMPARE(reply->get_header_value("Vary"), std::string("Accept-Encoding"));
        // get_header_value returns an empty string when the header is absent, so an uncompressed
        // reply must carry no Content-Encoding at all.
        QCOMPARE(reply->get_header_value("Content-Encoding"), std::string(gzipped ? "gzip" : ""));
        // The declared length must match the bytes actually sent, compressed or not.
        QCOMPARE(reply->get_header_value("Content-Length"), std::to_string(reply->body.size()));
        if (gzipped) {
            // The compressed body must be under half the plain one and inflate back to exactly the
            // same bytes.
            QVERIFY(reply->body.size() < plain.body.size() / 2);
            QCOMPARE(gunzip(reply->body), std::optional(plain.body));
        } else {
            QCOMPARE(reply->body, plain.body);
        }
    }

    // Each row is a catalogue or rating target with a bad parameter, its expected status and
    // err_code.
    void catalogueErrors_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString invalidCategory = QStringLiteral("errInvalidCategory");
        // Text, an unknown id, a negative number, an empty value, a fraction and an encoded
        // trailing space all give 400 with the same code, so even a well-formed but unknown
        // category is refused with 400.
        for (const char *value : {"abc", "999", "-1", "", "1.5", "1%20"}) {
            QTest::addRow("category=%s", value)
                << QStringLiteral("GET")
                << QStringLiteral("/mobile/v1/benefits?category=") + QLatin1String(value) << 400
                << invalidCategory;
        }
        QTest::newRow("unknown benefit")
            << QStringLiteral("GET") << QStringLiteral("/mobile/v1/benefits/99999") << 404
            << QStringLiteral("errBenefitNotFound");
        // A non-numeric benefit id gives 404 like an unknown one, not 400.
        QTest::newRow("benefit id not a number")
            << QStringLiteral("GET") << QStringLiteral("/mobile/v1/benefits/abc") << 404
            << QStringLiteral("errBenefitNotFound");
        // Only ratings 1 to 5 are valid: 0, 6, 33, -1 and text are all refused.
        for (const char *value : {"0", "6", "x", "33", "-1"}) {
            QTest::addRow("rating %s", value)
                << QStringLiteral("POST")
                << QStringLiteral("/mobile/v1/benefits/1/rating/") + QLatin1String(value) << 400
                << QStringLiteral("errInvalidRating");
        }
        QTest::newRow("rating an unknown benefit")
            << QStringLiteral("POST") << QStringLiteral("/mobile/v1/benefits/99999/rating/4") << 404
            << QStringLiteral("errBenefitNotFound");
    }

    void catalogueErrors() {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply =
            server_->request(method.toStdString(), target.toStdString(), {}, bearer(anaToken_));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, std::string("application/json"));
        QCOMPARE(errCode(reply), code);
    }

    // Every protected target is paired with every bad Authorization form, 11 targets by 6 headers,
    // 66 rows.
    void protectedTargetsNeedAValidToken_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("authorization");
        const char *const targets[][2] = {
            {"GET", "/mobile/v1/categories"},          {"GET", "/mobile/v1/benefits"},
            {"GET", "/mobile/v1/benefits?category=1"}, {"GET", "/mobile/v1/benefits/1"},
            {"GET", "/mobile/v1/search/kava"},         {"POST", "/mobile/v1/benefits/1/rating/4"},
            {"POST", "/mobile/v1/contact-us"},         {"POST", "/mobile/v1/suggest/benefit"},
            {"PUT", "/mobile/v1/user/device-1"},       {"DELETE", "/mobile/v1/user/token"},
            {"DELETE", "/mobile/v1/user/device-1"},
        };
        // The last row appends one character to a valid token, so a token must match exactly and
        // not merely as a prefix.
        const std::pair<const char *, QString> headers[] = {
            {"no header", QString()},
            {"empty bearer", QStringLiteral("Bearer ")},
            {"unknown token", QStringLiteral("Bearer r_I8JKAgVmM02xHMjHq5q5pystWw1cTQ1RHt5egGDJk")},
            {"token without scheme", QString::fromStdString(anaToken_)},
            {"other scheme", QStringLiteral("Basic ") + QString::fromStdString(anaToken_)},
            {"token with extra text",
             QStringLiteral("Bearer ") + QString::fromStdString(anaToken_) + QStringLiteral("x")},
        };
        for (const auto &target : targets) {
            for (const auto &[name, value] : headers) {
                QTest::addRow("%s %s, %s", target[0], target[1], name)
                    << QString::fromLatin1(target[0]) << QString::fromLatin1(target[1]) << value;
            }
        }
    }

    void protectedTargetsNeedAValidToken() {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, authorization);
        Headers headers;
        // A null string means no header is sent at all, which differs from the empty "Bearer "
        // row.
        if (!authorization.isNull()) {
            headers.emplace("Authorization", authorization.toStdString());
        }
        // POST rows send a body valid for contact-us and suggest, so a 401 cannot come from body
        // validation; only the token is wrong.
        const std::string body =
            method == QStringLiteral("POST")
                ? "{\"appVersion\":\"1.0.0\",\"message\":\"m\",\"benefitSuggestion\":\"s\"}"
                : "";
        const auto reply =
            server_->request(method.toStdString(), target.toStdString(), body, headers);
        QCOMPARE(reply.status, 401);
        QCOMPARE(errCode(reply), QStringLiteral("errUnauthorized"));
    }

    // Uses a separate server with a token lifetime of zero, so a token is already expired when
    // used.
    void tokensExpireAfterTheirLifetime() {
        QTemporaryDir dir;
        ServerProcess shortLived(dir.filePath(QStringLiteral("data")), nextLogFile(),
                                 {QStringLiteral("--token-ttl"), QStringLiteral("0")});
        QString error;
        QVERIFY2(shortLived.start(&error), qPrintable(error));
        const std::string token = login(shortLived, seedEmail(0), seedPassword(0));
        QVERIFY(!token.empty());
        const auto reply = shortLived.request("GET", "/mobile/v1/categories", {}, bearer(token));
        QCOMPARE(reply.status, 401);
        QCOMPARE(errCode(reply), QStringLiteral("errUnauthorized"));
        // The same request with a live token on the main server succeeds.
        QCOMPARE(server_->request("GET", "/mobile/v1/categories", {}, bearer(anaToken_)).status,
                 200);
        QVERIFY2(shortLived.stop(&error), qPrintable(error));
    }

    // Registration, the refused early sign-in, duplicate and foreign addresses, and one-time
    // activation, in that order.
    void registrationNeedsActivation() {
        const QString email = QStringLiteral("Lea.Hribar@orvane.example");
        const QString password = QStringLiteral("Šmarna-gora-669");
        auto registerWith = [&](const QString &address) {
            return server_->request("POST", "/mobile/v1/register",
                                    jsonText({{QStringLiteral("login"), address},
                                              {QStringLiteral("email"), address},
                                              {QStringLiteral("password"), password}}));
        };
        // Registration succeeds, yet sign-in gives 403 until the activation link is opened.
        QCOMPARE(registerWith(email).status, 200);
        const auto early = authenticate(*server_, email.toStdString(), password.toStdString());
        QCOMPARE(early.status, 403);
        QCOMPARE(errCode(early), QStringLiteral("errUserNotActivated"));

        // The same address in lower case is a duplicate, so addresses are compared without regard
        // to case.
        const auto again = registerWith(email.toLower());
        QCOMPARE(again.status, 409);
        QCOMPARE(errCode(again), QStringLiteral("errEmailAlreadyExists"));
        // Only the exact company domain after the at sign is accepted: another domain, a longer
        // domain that starts with it, a subdomain, and a bare domain without local part all get
        // 400.
        for (const QString &foreign :
             {QStringLiteral("lea@example.com"), QStringLiteral("lea@orvane.example.evil.example"),
              QStringLiteral("lea@sub.orvane.example"), QStringLiteral("orvane.example")}) {
            const auto refused = registerWith(foreign);
            QCOMPARE(refused.status, 400);
            QCOMPARE(errCode(refused), QStringLiteral("errInvalidEmail"));
        }

        const QJsonObject mail = lastMailTo(email.toLower());
        const QString link = mail.value(QStringLiteral("link")).toString();
        QVERIFY2(link.startsWith(server_->baseUrl() + QStringLiteral("/dev/activate?key=")),
                 qPrintable(link));
        // The link must also appear in the body of the mail, not only in its link member.
        QVERIFY(mail.value(QStringLiteral("body")).toString().contains(link));
        secretsSeen_ << QString::fromStdString(keyOf(link)) << password;
        const std::string path = link.mid(server_->baseUrl().size()).toStdString();
        const auto page = server_->request("GET", path);
        QCOMPARE(page.status, 200);
        QVERIFY(page.contentType.starts_with("text/html"));
        // A key works once: the second visit to the same link gives 400.
        QCOMPARE(server_->request("GET", path).status, 400); // a key works once
        QCOMPARE(server_->request("GET", "/dev/activate?key=nonsense").status, 400);

        // After activation the original mixed-case address signs in with the same password.
        QCOMPARE(authenticate(*server_, email.toStdString(), password.toStdString()).status, 200);
    }

    // The reset flow: unknown address, mailed link, refused keys and passwords, a one-time key,
    // and the end of old sessions.
    void passwordResetReplacesThePassword() {
        const QString email = QStringLiteral("tine.rozman@orvane.example");
        const QString oldPassword = QStringLiteral("Old-password-1");
        const QString newPassword = QStringLiteral("New-password-2");
        // Starts from a new activated account, so the password change cannot affect seeded
        // accounts other tests use.
        createActiveAccount(email, oldPassword);
        const std::string oldSession =
            login(*server_, email.toStdString(), oldPassword.toStdString());
        QVERIFY(!oldSession.empty());

        auto init = [&](const QString &address) {
            return server_->request("POST", "/mobile/v1/account/reset-password/init",
                                    jsonText({{QStringLiteral("email"), address}}));
        };
        auto finish = [&](const std::string &key, const QString &password) {
            return server_->request("POST", "/mobile/v1/account/reset-password/finish",
                                    jsonText({{QStringLiteral("key"), QString::fromStdString(key)},
                                              {QStringLiteral("newPassword"), password}}));
        };
        // An unknown address gives 404 with errEmailNotFound.
        const auto unknown = init(QStringLiteral("ghost@orvane.example"));
        QCOMPARE(unknown.status, 404);
        QCOMPARE(errCode(unknown), QStringLiteral("errEmailNotFound"));

        // The address in upper case still finds the account, and the mail goes to its stored
        // lower-case address.
        QCOMPARE(init(email.toUpper()).status, 200);
        const QString link = lastMailTo(email).value(QStringLiteral("link")).toString();
        const QString prefix =
            QStringLiteral("https://127.0.0.1:%1/reset?key=").arg(server_->port());
        QVERIFY2(link.startsWith(prefix), qPrintable(link));
        const std::string key = keyOf(link);
        secretsSeen_ << QString::fromStdString(key) << newPassword;
        const auto page = server_->request("GET", "/reset?key=" + key);
        QCOMPARE(page.status, 200);
        QVERIFY(page.contentType.starts_with("text/html"));

        // A key with one extra character, and an empty key, are both refused as invalid.
        QCOMPARE(errCode(finish(key + "x", newPassword)), QStringLiteral("errInvalidKey"));
        QCOMPARE(errCode(finish("", newPassword)), QStringLiteral("errInvalidKey"));
        // A refused password leaves the key usable.
        QCOMPARE(errCode(finish(key, QStringLiteral("abc"))), QStringLiteral("errInvalidPassword"));
        // A valid key with a valid password succeeds once; the same key then reads as invalid.
        QCOMPARE(finish(key, newPassword).status, 200);
        QCOMPARE(errCode(finish(key, newPassword)), QStringLiteral("errInvalidKey"));

        QCOMPARE(errCode(authenticate(*server_, email.toStdString(), oldPassword.toStdString())),
                 QStringLiteral("errIncorrectPassword"));
        QCOMPARE(authenticate(*server_, email.toStdString(), newPassword.toStdString()).status,
                 200);
        // Sessions opened with the old password end with it.
        QCOMPARE(server_->request("GET", "/mobile/v1/categories", {}, bearer(oldSession)).status,
                 401);
    }

    // Each seeded visitor code must give a guest session; the other rows probe the raw path
    // handling of the code segment.
    void visitorCodes_data() {
        QTest::addColumn<QString>("rawCode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        for (const auto &v : seed_.value(QStringLiteral("visitorCodes")).toArray()) {
            const QString code = v.toObject().value(QStringLiteral("code")).toString();
            QTest::newRow(qPrintable(code)) << code << 200 << QString();
        }
        const QString invalid = QStringLiteral("errInvalidCode");
        const QString bad = QStringLiteral("errBadRequest");
        QTest::newRow("unknown") << QStringLiteral("nope") << 404 << invalid;
        // Encoded slashes decode inside the single code segment and never split it into path
        // segments, so the decoded text is just an unknown code and gives 404.
        QTest::newRow("encoded slashes") << QStringLiteral("a%2F..%2Fb") << 404 << invalid;
        QTest::newRow("encoded path to a list")
            << QStringLiteral("..%2F..%2Fcategories") << 404 << invalid;
        // Dot segments, raw or percent-encoded in any letter case, are refused with 400 before any
        // code lookup.
        QTest::newRow("dot dot") << QStringLiteral("..") << 400 << bad;
        QTest::newRow("encoded dot dot") << QStringLiteral("%2e%2E") << 400 << bad;
        QTest::newRow("dot") << QStringLiteral(".") << 400 << bad;
        // A malformed percent escape is refused with 400 rather than passed on literally.
        QTest::newRow("bad escape") << QStringLiteral("a%zz") << 400 << bad;
    }

    void visitorCodes() {
        QFETCH(QString, rawCode);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply =
            server_->request("GET", "/mobile/v1/users/guest/" + rawCode.toStdString());
        QCOMPARE(reply.status, status);
        const QJsonObject body = objectOf(reply.body);
        if (status != 200) {
            QCOMPARE(body.value(QStringLiteral("err_code")).toString(), code);
            QVERIFY(!body.contains(QStringLiteral("id_token")));
            return;
        }
        const std::string token = body.value(QStringLiteral("id_token")).toString().toStdString();
        secretsSeen_ << QString::fromStdString(token);
        // A guest session can read the catalogue but not rate, which gives 403 with errForbidden.
        QCOMPARE(server_->request("GET", "/mobile/v1/categories", {}, bearer(token)).status, 200);
        const auto rating =
            server_->request("POST", "/mobile/v1/benefits/1/rating/5", {}, bearer(token));
        QCOMPARE(rating.status, 403);
        QCOMPARE(errCode(rating), QStringLiteral("errForbidden"));
    }

    // Targets that would reach another resource if dot segments or encoded slashes were resolved,
    // with the status each must get.
    void rawPathsNeverReachAnotherResource_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString bad = QStringLiteral("errBadRequest");
        const QString notFound = QStringLiteral("errNotFound");
        // Dot segments are refused outright rather than resolved into another target.
        QTest::newRow("dot segments after a benefit")
            << QStringLiteral("/mobile/v1/benefits/1/../../categories") << 400 << bad;
        // An encoded slash is not a separator, so the target matches no route and gives 404.
        QTest::newRow("encoded slash as separator")
            << QStringLiteral("/mobile/v1%2Fcategories") << 404 << notFound;
        QTest::newRow("encoded trailing slash")
            << QStringLiteral("/mobile/v1/categories%2F") << 404 << notFound;
        // Static files are refused with 400 for dot segments, encoded slashes and names starting
        // with a dot.
        QTest::newRow("static dot dot") << QStringLiteral("/static/../seed.json") << 400 << bad;
        QTest::newRow("static encoded dot dot")
            << QStringLiteral("/static/logos/%2E%2E/%2e%2e/seed.json") << 400 << bad;
        QTest::newRow("static encoded slash")
            << QStringLiteral("/static/..%2Fseed.json") << 400 << bad;
        QTest::newRow("static hidden file") << QStringLiteral("/static/.seed") << 400 << bad;
        QTest::newRow("static missing file")
            << QStringLiteral("/static/logos/none.svg") << 404 << notFound;
        // A folder under /static/ gives 404, the same as a missing file.
        QTest::newRow("static folder") << QStringLiteral("/static/logos") << 404 << notFound;
        QTest::newRow("unknown route")
            << QStringLiteral("/mobile/v2/categories") << 404 << notFound;
        // A target without its leading slash is refused with 400.
        QTest::newRow("not absolute") << QStringLiteral("mobile/v1/categories") << 400 << bad;
    }

    void rawPathsNeverReachAnotherResource() {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, code);
        // A valid token is sent, so none of these replies can be a 401.
        const auto reply = server_->request("GET", target.toStdString(), {}, bearer(anaToken_));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, std::string("application/json"));
        QCOMPARE(errCode(reply), code);
    }

    // Malformed, oversized and wrong-method requests, each with its status and err_code.
    void badRequestsGetCleanErrors_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString bad = QStringLiteral("errBadRequest");
        const QString post = QStringLiteral("POST");
        const QString authenticate = QStringLiteral("/mobile/v1/authenticate");
        QTest::newRow("truncated JSON")
            << post << authenticate << QByteArray("{\"username\":") << 400 << bad;
        QTest::newRow("JSON array") << post << authenticate << QByteArray("[]") << 400 << bad;
        QTest::newRow("JSON null") << post << authenticate << QByteArray("null") << 400 << bad;
        QTest::newRow("number as user")
            << post << authenticate << QByteArray("{\"username\":1,\"password\":\"secret1\"}")
            << 400 << bad;
        QTest::newRow("missing password")
            << post << authenticate << QByteArray("{\"username\":\"a@orvane.example\"}") << 400
            << bad;
        // An empty body on a JSON target is a bad request.
        QTest::newRow("no body") << post << authenticate << QByteArray() << 400 << bad;
        // Bytes that are not valid UTF-8 are refused as a bad request.
        QTest::newRow("register garbage") << post << QStringLiteral("/mobile/v1/register")
                                          << QByteArray("\xff\xfe") << 400 << bad;
        QTest::newRow("contact without version")
            << post << QStringLiteral("/mobile/v1/contact-us") << QByteArray("{\"message\":\"hi\"}")
            << 400 << bad;
        QTest::newRow("empty suggestion object")
            << post << QStringLiteral("/mobile/v1/suggest/benefit") << QByteArray("{}") << 400
            << bad;
        // A 100 KiB contact message gives 413 while the 2 MiB row needs a far larger body on
        // authenticate, in line with each route's own bodyLimit.
        const QByteArray big = "{\"appVersion\":\"1.0.0\",\"message\":\"" +
                               QByteArray(qsizetype{100} * 1024, 'a') + "\"}";
        QTest::newRow("100 KiB message") << post << QStringLiteral("/mobile/v1/contact-us") << big
                                         << 413 << QStringLiteral("errPayloadTooLarge");
        QTest::newRow("2 MiB body")
            << post << authenticate << QByteArray(qsizetype{2} * 1024 * 1024, ' ') << 413
            << QStringLiteral("errPayloadTooLarge");
        QTest::newRow("GET on a POST target")
            << QStringLiteral("GET") << authenticate << QByteArray() << 405
            << QStringLiteral("errMethodNotAllowed");
        QTest::newRow("DELETE on a list")
            << QStringLiteral("DELETE") << QStringLiteral("/mobile/v1/categories") << QByteArray()
            << 405 << QStringLiteral("errMethodNotAllowed");
        QTest::newRow("PATCH on a benefit")
            << QStringLiteral("PATCH") << QStringLiteral("/mobile/v1/benefits/1")
            << QByteArray("{}") << 405 << QStringLiteral("errMethodNotAllowed");
    }

    void badRequestsGetCleanErrors() {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply = server_->request(method.toStdString(), target.toStdString(),
                                            body.toStdString(), bearer(anaToken_));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, std::string("application/json"));
        QCOMPARE(errCode(reply), code);
        // Each 405 reply must carry exactly one Allow header.
        if (status == 405) {
            QVERIFY(reply.headers.count("Allow") == 1);
        }
    }

    // Each row is a percent-encoded keyword for the search target and part of the one title it
    // must find.
    void searchIsCaseInsensitiveAcrossScripts_data() {
        QTest::addColumn<QString>("rawKeyword");
        QTest::addColumn<QString>("expectedTitlePart"); // empty: no result at all
        QTest::newRow("upper-case umlaut")
            << QStringLiteral("%C3%84RZTE") << QStringLiteral("Ärzte");
        // The decomposed form, a plain letter followed by a combining diaeresis, must match the
        // precomposed title.
        QTest::newRow("decomposed umlaut")
            << QStringLiteral("A%CC%88rzte") << QStringLiteral("Ärzte");
        QTest::newRow("lower-case caron")
            << QStringLiteral("%C4%8Dajnica") << QStringLiteral("Čajnica");
        QTest::newRow("upper-case caron")
            << QStringLiteral("%C4%8CAJNICA%20%C5%BDABICA") << QStringLiteral("Čajnica Žabica");
        // The search also covers addresses and long descriptions, not only titles.
        QTest::newRow("street in the address")
            << QStringLiteral("WOLFOVA") << QStringLiteral("Kavarna Zvezda");
        QTest::newRow("long description")
            << QStringLiteral("partner%20since%202015") << QStringLiteral("Kavarna Zvezda");
        // %25 decodes to a literal percent sign, which the keyword must match as such.
        QTest::newRow("percent sign in a discount")
            << QStringLiteral("50%25%20off") << QStringLiteral("Café Union");
        // Decoded once this is the text "%35"; decoded twice it would be "5" and match a lot.
        QTest::newRow("decoded only once") << QStringLiteral("%2535") << QString();
        QTest::newRow("no match") << QStringLiteral("zzqqxx") << QString();
    }

    void searchIsCaseInsensitiveAcrossScripts() {
        QFETCH(QString, rawKeyword);
        QFETCH(QString, expectedTitlePart);
        const auto reply = server_->request("GET", "/mobile/v1/search/" + rawKeyword.toStdString(),
                                            {}, bearer(anaToken_));
        QCOMPARE(reply.status, 200);
        const QJsonArray found = objectOf(reply.body).value(QStringLiteral("data")).toArray();
        if (expectedTitlePart.isEmpty()) {
            QCOMPARE(found.size(), 0);
            return;
        }
        QStringList titles;
        for (const auto &b : found) {
            titles << b.toObject().value(QStringLiteral("title")).toString();
        }
        // Exactly one of the returned titles contains the expected text.
        QVERIFY2(titles.filter(expectedTitlePart).size() == 1,
                 qPrintable(titles.join(QStringLiteral(", "))));
        // Fewer than all benefits, so a keyword that matched everything would fail here.
        QVERIFY(found.size() < seed_.value(QStringLiteral("benefits")).toArray().size());
    }

    // One vote per account: a second vote replaces the first, and another account's vote is added
    // beside it.
    void ratingKeepsOneVotePerUser() {
        // Start from a seeded benefit with votes and one without any.
        QJsonObject voted, unvoted;
        // Picks the first seeded benefit that has votes and the first that has no rating at all.
        for (const auto &b : seed_.value(QStringLiteral("benefits")).toArray()) {
            const QJsonObject o = b.toObject();
            if (voted.isEmpty() && o.contains(QStringLiteral("ratingVotes"))) {
                voted = o;
            }
            if (unvoted.isEmpty() && !o.contains(QStringLiteral("rating"))) {
                unvoted = o;
            }
        }
        QVERIFY(!voted.isEmpty() && !unvoted.isEmpty());
        auto rate = [&](const QJsonObject &b, int n) {
            return server_->request("POST",
                                    "/mobile/v1/benefits/" +
                                        std::to_string(b.value(QStringLiteral("id")).toInt()) +
                                        "/rating/" + std::to_string(n),
                                    {}, bearer(anaToken_));
        };
        auto currentRating = [&](const QJsonObject &b) {
            const auto reply = server_->request(
                "GET",
                "/mobile/v1/benefits/" + std::to_string(b.value(QStringLiteral("id")).toInt()), {},
                bearer(anaToken_));
            return objectOf(reply.body).value(QStringLiteral("rating"));
        };
        // Before any vote the unrated benefit has no rating member, rather than a zero.
        QVERIFY(
            !objectOf(server_
                          ->request("GET",
                                    "/mobile/v1/benefits/" +
                                        std::to_string(unvoted.value(QStringLiteral("id")).toInt()),
                                    {}, bearer(anaToken_))
                          .body)
                 .contains(QStringLiteral("rating")));
        QCOMPARE(rate(unvoted, 4).status, 200);
        // One vote of 4 makes the rating exactly 4.
        QCOMPARE(currentRating(unvoted).toDouble(), 4.0);

        const double base = voted.value(QStringLiteral("rating")).toDouble();
        const double votes = voted.value(QStringLiteral("ratingVotes")).toDouble();
        QCOMPARE(rate(voted, 5).status, 200);
        // The 5 from the same account is replaced, so only the 1 counts next to the seeded votes.
        QCOMPARE(rate(voted, 1).status, 200); // replaces the 5
        // Seeded average times seeded votes plus the one vote, over one more vote: with an average
        // of 4 from 3 votes that is (12 + 1) / 4 = 3.25.
        QVERIFY(std::abs(currentRating(voted).toDouble() - (base * votes + 1) / (votes + 1)) <
                1e-9);

        // A second employee's vote is counted beside Ana's.
        const std::string marko = login(*server_, seedEmail(1), seedPassword(1));
        QCOMPARE(server_
                     ->request("POST",
                               "/mobile/v1/benefits/" +
                                   std::to_string(voted.value(QStringLiteral("id")).toInt()) +
                                   "/rating/3",
                               {}, bearer(marko))
                     .status,
                 200);
        // With the second account's 3 added, the same example gives (12 + 1 + 3) / 5 = 3.2.
        QVERIFY(std::abs(currentRating(voted).toDouble() - (base * votes + 1 + 3) / (votes + 2)) <
                1e-9);
    }

    void feedbackIsStored() {
        // The current time makes the message unique, so the counts below can require exactly one
        // row.
        const QString message =
            QStringLiteral("Zelo dobra aplikacija – %1").arg(QDateTime::currentMSecsSinceEpoch());
        const auto contact =
            server_->request("POST", "/mobile/v1/contact-us",
                             jsonText({{QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
                                       {QStringLiteral("message"), message}}),
                             bearer(anaToken_));
        QCOMPARE(contact.status, 200);
        // A successful contact reply is an empty JSON object.
        QCOMPARE(objectOf(contact.body), QJsonObject());
        const auto emptyContact =
            server_->request("POST", "/mobile/v1/contact-us",
                             "{\"appVersion\":\"1.0.0\",\"message\":\"\"}", bearer(anaToken_));
        // An empty message is accepted as long as appVersion is present.
        QCOMPARE(emptyContact.status, 200);
        // A suggestion needs only benefitSuggestion, without appVersion.
        const auto suggestion =
            server_->request("POST", "/mobile/v1/suggest/benefit",
                             jsonText({{QStringLiteral("benefitSuggestion"),
                                        message + QStringLiteral(" (suggestion)")}}),
                             bearer(anaToken_));
        QCOMPARE(suggestion.status, 200);

        sqlite3 *db = nullptr;
        // Opened read-only while the server still runs; SQLite allows this reader beside the
        // server's connection.
        QCOMPARE(sqlite3_open_v2(qPrintable(server_->dataDir() + QStringLiteral("/orvane.sqlite")),
                                 &db, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        // Counts rows matching one text value; -1 means the statement gave no row, so a failed
        // query cannot pass as a count of 1.
        auto count = [db](const char *sql, const QString &value) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            const QByteArray utf8 = value.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time.
            sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
            sqlite3_finalize(stmt);
            return n;
        };
        QCOMPARE(count("SELECT COUNT(*) FROM contact_messages WHERE message = ?", message), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM suggestions WHERE suggestion = ?",
                       message + QStringLiteral(" (suggestion)")),
                 1);
        sqlite3_close(db);
    }

    // Every development side channel, without a secret, with a wrong one and with an empty one, 6
    // targets by 3 forms, 18 rows.
    void sidechannelsNeedTheSecret_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("secret");
        const char *const targets[][2] = {
            {"POST", "/dev/push/register"}, {"GET", "/dev/push/events?registrationToken=x"},
            {"POST", "/dev/push/send"},     {"POST", "/dev/analytics"},
            {"GET", "/dev/analytics"},      {"GET", "/dev/outbox"},
        };
        for (const auto &t : targets) {
            QTest::addRow("%s %s without secret", t[0], t[1])
                << QString::fromLatin1(t[0]) << QString::fromLatin1(t[1]) << QString();
            QTest::addRow("%s %s with a wrong secret", t[0], t[1])
                << QString::fromLatin1(t[0]) << QString::fromLatin1(t[1])
                << QStringLiteral(
                       "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
            // An empty secret must not match, so the check cannot pass on an empty configured
            // value.
            QTest::addRow("%s %s with an empty secret", t[0], t[1])
                << QString::fromLatin1(t[0]) << QString::fromLatin1(t[1]) << QStringLiteral("");
        }
    }

    void sidechannelsNeedTheSecret() {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, secret);
        // A valid session is sent as well, so the refusal comes from the secret alone: a session
        // does not stand in for it.
        Headers headers = bearer(anaToken_);
        if (!secret.isNull()) {
            headers.emplace("X-Dev-Secret", secret.toStdString());
        }
        const std::string body =
            method == QStringLiteral("POST") ? "{\"title\":\"t\",\"body\":\"b\"}" : "";
        const auto reply =
            server_->request(method.toStdString(), target.toStdString(), body, headers);
        // These targets answer 403 with errForbidden, not 401.
        QCOMPARE(reply.status, 403);
        QCOMPARE(errCode(reply), QStringLiteral("errForbidden"));
    }

    // Registers a device, binds it to the first account, sends before the stream opens, and checks
    // who receives later sends.
    void pushReachesTheEventStream() {
        const auto registration = server_->request("POST", "/dev/push/register", {}, devHeaders());
        QCOMPARE(registration.status, 200);
        const std::string device = objectOf(registration.body)
                                       .value(QStringLiteral("registrationToken"))
                                       .toString()
                                       .toStdString();
        // Device tokens are at least 32 characters and count as secrets.
        QVERIFY(device.size() >= 32);
        secretsSeen_ << QString::fromStdString(device);
        // The PUT binds this device token to the first account's session.
        QCOMPARE(server_->request("PUT", "/mobile/v1/user/" + device, {}, bearer(anaToken_)).status,
                 200);

        auto send = [&](const QJsonObject &message) {
            const auto reply =
                server_->request("POST", "/dev/push/send", jsonText(message), devHeaders());
            // -1 when the reply has no delivered member, so a broken reply is not mistaken for
            // zero deliveries.
            return objectOf(reply.body).value(QStringLiteral("delivered")).toInt(-1);
        };
        const QJsonObject forAna{
            {QStringLiteral("title"), QStringLiteral("Nova ugodnost")},
            {QStringLiteral("body"), QStringLiteral("20 % popusta v Kavarni Zvezda")},
            {QStringLiteral("benefitId"), QStringLiteral("12")},
            {QStringLiteral("email"), QString::fromStdString(seedEmail(0)).toUpper()}};
        // One delivery is counted even though no event stream is open yet.
        QCOMPARE(send(forAna), 1);

        // The stream may open after the send: the notification waits for it.
        std::promise<std::string> event;
        auto eventFuture = event.get_future();
        const Headers dev = devHeaders();
        const httplib::Headers streamHeaders(dev.begin(), dev.end());
        // The callback accumulates chunks until it holds a whole event: the text after "data: " up
        // to the blank line that ends it.
        std::thread reader([&] {
            auto cli = server_->client();
            std::string buffer;
            bool done = false;
            cli->Get("/dev/push/events?registrationToken=" + device, streamHeaders,
                     [&](const char *data, size_t length) {
                         buffer.append(data, length);
                         const auto start = buffer.find("data: ");
                         const auto end =
                             buffer.find("\n\n", start == std::string::npos ? 0 : start);
                         if (start != std::string::npos && end != std::string::npos) {
                             // Skips the six characters of "data: " and keeps the event text up to
                             // the blank line.
                             event.set_value(buffer.substr(start + 6, end - start - 6));
                             done = true;
                             // Returning false stops the download, so the reader thread ends once
                             // the event has arrived.
                             return false;
                         }
                         return true;
                     });
            // A stream that ends without an event still fulfils the promise once, with an empty
            // text, so the parse below fails.
            if (!done) {
                event.set_value({});
            }
        });
        const bool arrived =
            eventFuture.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        reader.join();
        QVERIFY(arrived);
        const QJsonObject payload = objectOf(eventFuture.get());
        QCOMPARE(payload.value(QStringLiteral("title")), forAna.value(QStringLiteral("title")));
        QCOMPARE(payload.value(QStringLiteral("body")), forAna.value(QStringLiteral("body")));
        // benefitId is passed through as the string it was sent as.
        QCOMPARE(payload.value(QStringLiteral("benefitId")), QJsonValue(QStringLiteral("12")));

        QJsonObject forMarko = forAna;
        forMarko.insert(QStringLiteral("email"), QString::fromStdString(seedEmail(1)));
        // The second account has no device, so nothing is delivered.
        QCOMPARE(send(forMarko), 0);
        QJsonObject forEveryone = forAna;
        forEveryone.remove(QStringLiteral("email"));
        // Without an email the message goes to every registered device, at least this one.
        QVERIFY(send(forEveryone) >= 1);

        QCOMPARE(server_->request("DELETE", "/mobile/v1/user/token", {}, bearer(anaToken_)).status,
                 200);
        // DELETE on /mobile/v1/user/token removes the account's devices, so the same send now
        // reaches none.
        QCOMPARE(send(forAna), 0);
    }

    // Signing out on one device takes that device's token from that account alone: the account's
    // other device, and another account on the same device, keep their notifications.
    void oneDeviceUnregistersItsOwnToken() {
        const std::string marko = login(*server_, seedEmail(1), seedPassword(1));
        QVERIFY(!marko.empty());
        std::vector<std::string> devices;
        for (int i = 0; i < 2; ++i) {
            const auto registration =
                server_->request("POST", "/dev/push/register", {}, devHeaders());
            QCOMPARE(registration.status, 200);
            devices.push_back(objectOf(registration.body)
                                  .value(QStringLiteral("registrationToken"))
                                  .toString()
                                  .toStdString());
            secretsSeen_ << QString::fromStdString(devices.back());
        }
        const auto put = [&](const std::string &session, const std::string &device) {
            return server_->request("PUT", "/mobile/v1/user/" + device, {}, bearer(session)).status;
        };
        const auto remove = [&](const std::string &session, const std::string &device) {
            return server_->request("DELETE", "/mobile/v1/user/" + device, {}, bearer(session))
                .status;
        };
        const auto send = [&](int account) {
            const QJsonObject message{
                {QStringLiteral("title"), QStringLiteral("t")},
                {QStringLiteral("body"), QStringLiteral("b")},
                {QStringLiteral("email"), QString::fromStdString(seedEmail(account))}};
            const auto reply =
                server_->request("POST", "/dev/push/send", jsonText(message), devHeaders());
            return objectOf(reply.body).value(QStringLiteral("delivered")).toInt(-1);
        };
        QCOMPARE(put(anaToken_, devices[0]), 200);
        QCOMPARE(put(anaToken_, devices[1]), 200);
        QCOMPARE(put(marko, devices[0]), 200);
        // The first account has no devices left from the previous test, so its count is exactly
        // its two devices here.
        QCOMPARE(send(0), 2);
        QCOMPARE(send(1), 1);

        // Another account cannot take Ana's token away; Ana's sign-out on device 0 does.
        QCOMPARE(remove(marko, devices[1]), 200);
        QCOMPARE(send(0), 2);
        // The first account's removal of device 0 leaves device 0 for the second account and
        // device 1 for the first.
        QCOMPARE(remove(anaToken_, devices[0]), 200);
        QCOMPARE(send(0), 1);
        QCOMPARE(send(1), 1);
        // Unknown to the account, or gone already: nothing to do, and no error.
        QCOMPARE(remove(anaToken_, devices[0]), 200);

        QCOMPARE(remove(anaToken_, devices[1]), 200);
        QCOMPARE(remove(marko, devices[0]), 200);
        // After all removals neither account receives anything.
        QCOMPARE(send(0), 0);
        QCOMPARE(send(1), 0);
    }

    // Events are accepted as a JSON array or as one object per line; a batch with a bad entry is
    // refused whole.
    void analyticsAreCollected() {
        const std::string array = "[{\"name\":\"LoginViewController\",\"time\":\"2024-05-01T10:00:"
                                  "00Z\"},{\"name\":\"user_logged_in\",\"time\":1714557600}]";
        // Two lines, the second without a time.
        const std::string lines =
            "{\"name\":\"guest_logged_in\",\"time\":\"t1\"}\n{\"name\":\"user rated an offer\"}\n";
        QCOMPARE(server_->request("POST", "/dev/analytics", array, devHeaders()).status, 200);
        QCOMPARE(server_->request("POST", "/dev/analytics", lines, devHeaders()).status, 200);
        // An entry without a name is refused with 400.
        QCOMPARE(server_->request("POST", "/dev/analytics", "[{\"time\":1}]", devHeaders()).status,
                 400);
        // One invalid line refuses the whole batch; the list below shows its valid first line was
        // not stored.
        QCOMPARE(
            server_->request("POST", "/dev/analytics", "{\"name\":\"x\"}\nnot json", devHeaders())
                .status,
            400);

        const auto reply = server_->request("GET", "/dev/analytics", {}, devHeaders());
        QCOMPARE(reply.status, 200);
        QStringList names;
        QJsonArray times;
        for (const auto &e : objectOf(reply.body).value(QStringLiteral("data")).toArray()) {
            names << e.toObject().value(QStringLiteral("name")).toString();
            times << e.toObject().value(QStringLiteral("time"));
        }
        QCOMPARE(names,
                 (QStringList{QStringLiteral("LoginViewController"),
                              QStringLiteral("user_logged_in"), QStringLiteral("guest_logged_in"),
                              QStringLiteral("user rated an offer")}));
        // Times come back as sent: a string, a number, a free text, and an empty value for the
        // event that had none.
        QCOMPARE(times, (QJsonArray{QStringLiteral("2024-05-01T10:00:00Z"), 1714557600,
                                    QStringLiteral("t1"), QJsonValue()}));
    }

    // Decodes each visitor picture from the data directory and compares the text with the seeded
    // code.
    void visitorQrPicturesDecode() {
#ifndef ORVANE_HAVE_ZXING
        QSKIP("ZXing is not installed");
#else
        const QJsonArray codes = seed_.value(QStringLiteral("visitorCodes")).toArray();
        QVERIFY(codes.size() >= 2);
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // Pictures are numbered from 1 in the order of the seed's visitor codes.
            const QString file = server_->dataDir() + QStringLiteral("/visitor-%1.png").arg(i + 1);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            QVERIFY2(png_image_begin_read_from_file(&image, qPrintable(file)), qPrintable(file));
            // Asks libpng for 8-bit grey, one byte per pixel, which matches ImageFormat::Lum
            // below.
            image.format = PNG_FORMAT_GRAY;
            std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
            // A row stride of 0 means tightly packed rows of the image width.
            QVERIFY(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
            const ZXing::ImageView view(pixels.data(), static_cast<int>(image.width),
                                        static_cast<int>(image.height), ZXing::ImageFormat::Lum);
            // Restricted to QR codes, so a different symbol type found in the picture cannot pass.
            const auto result = ZXing::ReadBarcode(
                view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
            QVERIFY(result.isValid());
            QCOMPARE(QString::fromStdString(result.text()),
                     codes.at(i).toObject().value(QStringLiteral("code")).toString());
        }
#endif
    }

    // Six threads with five requests each; all 30 must succeed at once on the same server.
    void servesConcurrentRequests() {
        std::atomic<int> ok = 0;
        constexpr int clients = 6;
        std::vector<std::thread> threads;
        threads.reserve(clients);
        for (int t = 0; t < clients; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 5; ++i) {
                    ok += server_->request("GET", "/mobile/v1/benefits", {}, bearer(anaToken_))
                              .status == 200;
                }
            });
        }
        for (auto &t : threads) {
            t.join();
        }
        QCOMPARE(ok.load(), 30);
    }

    // Stops the main server while an event stream is open, starts a new one on the same directory,
    // and checks what persists.
    void restartKeepsDataAndStopsWithOpenStreams() {
        const QString dir = server_->dataDir();
        auto read = [&](const char *name) {
            QFile f(dir + QLatin1Char('/') + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QString oldBaseUrl = server_->baseUrl();
        // CA and secret are read as bytes, so after the restart they must be reused, not
        // regenerated.
        const QByteArray ca = read("ca.pem");
        const QByteArray secret = read("dev-secret");
        const auto before =
            objectOf(server_->request("GET", "/mobile/v1/benefits/1", {}, bearer(anaToken_)).body);

        // An open event stream must not keep the server from stopping.
        const auto registration = server_->request("POST", "/dev/push/register", {}, devHeaders());
        const std::string device = objectOf(registration.body)
                                       .value(QStringLiteral("registrationToken"))
                                       .toString()
                                       .toStdString();
        // Set on the first received chunk, or when the request returns without one, so the wait
        // below always ends.
        std::promise<void> opened;
        const Headers dev = devHeaders();
        const httplib::Headers streamHeaders(dev.begin(), dev.end());
        // The client is created on the main thread and moved into the capture, before the stream
        // thread starts.
        std::thread stream([&, cli = server_->client()] {
            bool signalled = false;
            cli->Get("/dev/push/events?registrationToken=" + device, streamHeaders,
                     [&](const char *, size_t) {
                         if (!signalled) {
                             signalled = true;
                             opened.set_value();
                         }
                         return true;
                     });
            if (!signalled) {
                opened.set_value();
            }
        });
        // Waits until the stream is live, so stop happens with the stream open.
        opened.get_future().wait();
        QString error;
        // Stop must succeed despite the open stream; the stream thread is joined only after it.
        const bool stopped = server_->stop(&error);
        stream.join();
        QVERIFY2(stopped, qPrintable(error));

        // A new process on the same directory replaces server_, so later tests and cleanup use it.
        server_ = std::make_unique<ServerProcess>(dir, nextLogFile());
        QVERIFY2(server_->start(&error), qPrintable(error));
        QCOMPARE(read("ca.pem"), ca);
        QCOMPARE(read("dev-secret"), secret);
        // Sessions, accounts made through the API and ratings all survive.
        // Pictures and documents follow the new port; everything else is as before.
        const QString oldBase = QString::fromUtf8(QJsonDocument(before).toJson());
        QVERIFY(oldBase.contains(oldBaseUrl));
        const QString moved = QString(oldBase).replace(oldBaseUrl, server_->baseUrl());
        QCOMPARE(
            objectOf(server_->request("GET", "/mobile/v1/benefits/1", {}, bearer(anaToken_)).body),
            QJsonDocument::fromJson(moved.toUtf8()).object());
        // The account registered in registrationNeedsActivation signs in with its lower-case
        // address.
        QCOMPARE(authenticate(*server_, "lea.hribar@orvane.example", "Šmarna-gora-669").status,
                 200);
    }

    // Line breaks and terminal escapes in a request, percent-encoded or raw, never make a second
    // line or reach the terminal: each request is one line, its target as it was sent.
    void logKeepsEachRequestOnOneLine() {
        // A separate server and log file, so the log holds exactly the lines these requests
        // produce.
        QTemporaryDir dir;
        const QString logFile = nextLogFile();
        ServerProcess server(dir.filePath(QStringLiteral("data")), logFile);
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        // A whole log line of its own, as the server would write it, and its percent-encoded form.
        const QByteArray forged =
            "2026-01-01T00:00:00.000Z 127.0.0.1 GET /mobile/v1/authenticate 200";
        // Spaces percent-encoded, so the whole forged line fits into a single request target.
        const std::string encoded = QByteArray(forged).replace(" ", "%20").toStdString();
        // Targets carry an encoded line feed with the forged line and an escape, an encoded
        // carriage return and line feed with a title sequence and bell, raw escape and delete
        // bytes, and an encoded line feed on a route target.
        const std::vector<std::string> targets = {
            "/static/x%0a" + encoded + "%1b[2J",
            "/static/logos/x%0d%0a%1b]0;title%07.svg",
            "/static/logos/x\x1b[2J\x7f.svg",
            "/mobile/v1/categories%0a" + encoded,
        };
        for (const std::string &target : targets) {
            // Each of these targets gets an error status.
            QVERIFY(server.request("GET", target).status >= 400);
        }
        QVERIFY2(server.stop(&error), qPrintable(error));

        QFile file(logFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        QVERIFY(log.endsWith('\n'));
        // chopped(1) drops the final newline before the split, so no empty last element appears.
        QByteArrayList lines = log.chopped(1).split('\n');
        // The last line is the "stopping" that main writes to stderr on a stop signal; the rest
        // must be one line per request.
        QCOMPARE(lines.takeLast(), QByteArray("stopping"));
        QCOMPARE(lines.size(), qsizetype(targets.size()));
        for (const QByteArray &line : lines) {
            // The forged line never appears whole, because its spaces stay percent-encoded.
            QVERIFY2(!line.contains(forged), line.constData());
            for (const char c : line) {
                // No byte below 0x20 and no 0x7f, so neither raw line breaks nor terminal escapes
                // reach the log.
                QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, line.constData());
            }
        }
        // The first line shows the static target as sent, with %0a kept encoded.
        QVERIFY2(lines.at(0).contains(" GET /static/x%0a2026-01-01T00:00:00.000Z%20"), lines.at(0));
    }

    // Reads every log file written during the run, so this slot must run after all others that
    // start a server.
    void logsNameRoutesButNoSecrets() {
        QByteArray log;
        for (int i = 1; i <= logCount_; ++i) {
            QFile file(dataDir_.filePath(QStringLiteral("server-%1.log").arg(i)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            log += file.readAll();
        }
        QVERIFY(log.contains("POST /mobile/v1/authenticate 200"));
        // Route labels show placeholders such as {hashCode} and {token} in place of the values
        // from the target.
        QVERIFY(log.contains("GET /mobile/v1/users/guest/{hashCode} 200"));
        QVERIFY(log.contains("PUT /mobile/v1/user/{token} 200"));
        // More than ten secrets shows the collection itself worked before each is searched for.
        QVERIFY(secretsSeen_.size() > 10);
        for (const QString &secret : std::as_const(secretsSeen_)) {
            // An empty entry means a login or a key lookup failed earlier; it would also match any
            // log.
            QVERIFY(!secret.isEmpty());
            QVERIFY2(!log.contains(secret.toUtf8()),
                     qPrintable(QStringLiteral("log shows a secret")));
        }
    }

    // Stops whichever process is current, the restarted one after
    // restartKeepsDataAndStopsWithOpenStreams.
    void cleanupTestCase() {
        if (server_) {
            QString error;
            QVERIFY2(server_->stop(&error), qPrintable(error));
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(DevServerApiTest)
#include "DevServerApiTest.moc"
