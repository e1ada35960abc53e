// The development analytics and push clients: owner-only JSON lines and batched uploads; the
// event-stream parser and the registration hand-over.
#include "kit/core/Environment.h"
#include "kit/core/dev/DevAnalytics.h"
#include "kit/core/dev/DevPushMessaging.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/ManualClock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// Each test builds a fresh manual clock, fake transport and temporary folder in init, and installs
// them into the environment, so the clients under test and kit::env() see the same clock and
// transport.
class DevServicesTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    // Shared between the environment and the clients, which also receive it directly in their
    // constructors; tests read the recorded requests from it.
    std::shared_ptr<kit::net::FakeTransport> transport;
    // While this override is alive, kit::env() returns the test clock and transport; resetting it
    // in cleanup restores the previous environment.
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::unique_ptr<QTemporaryDir> folder;

    // Splits the whole file on '\n' and drops the empty pieces, so a trailing newline adds no
    // entry. A file that cannot be opened yields an empty list, the same as an empty file.
    QList<QByteArray> lines(const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> result = file.readAll().split('\n');
        result.removeAll(QByteArray());
        return result;
    }

    // Writes the secret with a trailing newline, yet the upload test expects the header without
    // it, so the client must trim what it reads. The data directory does not exist yet; the first
    // test checks that the client creates it owner-only.
    kit::DevAnalytics::Options analyticsOptions() {
        QFile secret(folder->filePath(u"secret"_qs));
        // If the file cannot be opened nothing is written, but devSecretFile still names the path.
        if (secret.open(QIODevice::WriteOnly))
            secret.write("dev-secret\n");
        kit::DevAnalytics::Options options;
        options.dataDirectory = folder->filePath(u"data/app"_qs);
        options.endpoint = QUrl(u"https://127.0.0.1:8443/dev/analytics"_qs);
        options.devSecretFile = secret.fileName();
        // With a batch size of 3, the third logged event starts an upload; one or two events stay
        // in the file.
        options.batchSize = 3;
        options.uploadInterval = 30s;
        return options;
    }

private slots:
    // The lambda captures this and assigns the members only when the override runs, so clock and
    // transport must be created before the override.
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        transport = std::make_shared<kit::net::FakeTransport>();
        folder = std::make_unique<QTemporaryDir>();
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.clock = clock;
            e.transport = transport;
        });
    }
    // Only the environment is restored here; the folder and the fakes are replaced by the next
    // init.
    void cleanup() { scope.reset(); }

    // Two events logged 1500 ms apart must each become one JSON object per line in an owner-only
    // file, with no upload yet.
    void eventsAreOwnerOnlyJsonLines() {
        kit::DevAnalytics analytics(analyticsOptions(), transport);
        analytics.logEvent(u"LoginViewController"_qs);
        clock->advance(1500ms);
        analytics.logEvent(u"user rated an offer"_qs);
        // 0x7077 keeps the owner, group and other permission bits and drops Qt's "User" bits
        // (0x0700), which describe the current user rather than the file mode. The file must be
        // exactly owner read and write.
        QCOMPARE(QFile::permissions(analytics.filePath()) & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The created directory must be exactly 0700: owner read, write and execute, nothing for
        // group or others.
        QCOMPARE(QFile::permissions(folder->filePath(u"data/app"_qs)) & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const auto written = lines(analytics.filePath());
        QCOMPARE(written.size(), 2);
        // The first line holds exactly two keys; the time is ISO 8601 in UTC with milliseconds.
        QCOMPARE(QJsonDocument::fromJson(written[0]).object(),
                 (QJsonObject{{u"name"_qs, u"LoginViewController"_qs},
                              {u"time"_qs, u"2026-01-05T09:00:00.000Z"_qs}}));
        // The 1500 ms clock advance shows up as .500 in the second stamp.
        QCOMPARE(QJsonDocument::fromJson(written[1]).object().value(u"time"),
                 u"2026-01-05T09:00:01.500Z"_qs);
        QVERIFY(transport->requests().isEmpty()); // below the batch size
    }

    // Events logged while an upload is pending must survive its success; only the sent events
    // leave the file.
    void aFullBatchIsUploadedAndLeavesTheFile() {
        kit::DevAnalytics analytics(analyticsOptions(), transport);
        // With automatic delivery off, the upload stays pending until deliverAll, which leaves
        // room to log during the flight.
        transport->autoDeliver = false;
        for (const char *name : {"a", "b", "c"})
            analytics.logEvent(QString::fromLatin1(name));
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request upload = transport->lastRequest();
        QCOMPARE(upload.method, "POST");
        QCOMPARE(upload.url.toString(), u"https://127.0.0.1:8443/dev/analytics"_qs);
        // The header carries the secret file's content without its trailing newline.
        QCOMPARE(upload.header("X-Dev-Secret"), "dev-secret");
        // The body is a JSON array of the batched events in the order they were logged, so index 2
        // is "c".
        const QJsonArray sent = QJsonDocument::fromJson(upload.body).array();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[2].toObject().value(u"name"), u"c"_qs);
        analytics.logEvent(u"d"_qs); // while the upload is in flight
        // The 200 reply only takes effect at deliverAll, after "d" has been appended.
        transport->respondJson(200, "{}");
        transport->deliverAll();
        // One line left: the client removed exactly the three uploaded events rather than emptying
        // the file.
        const auto left = lines(analytics.filePath());
        QCOMPARE(left.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(left[0]).object().value(u"name"), u"d"_qs);
    }

    // A refused upload must leave the batch on disk, and the next interval tick must send it
    // again.
    void aFailedUploadKeepsTheEventsForTheNextTick() {
        kit::DevAnalytics analytics(analyticsOptions(), transport);
        transport->respondFailure(u"the server refused the connection"_qs);
        // Starting with an empty file sends nothing; start also arms the interval timer that fires
        // at 112.
        analytics.start(); // nothing waiting yet: no request
        QVERIFY(transport->requests().isEmpty());
        for (const char *name : {"a", "b", "c"})
            analytics.logEvent(QString::fromLatin1(name));
        // The failure must log this warning; ignoreMessage expects it and keeps it out of the
        // output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"analytics: upload failed"_qs));
        transport->deliverAll();
        // All three events are still on disk after the failed upload.
        QCOMPARE(lines(analytics.filePath()).size(), 3);
        transport->respondJson(200, "{}");
        // 30 s is the configured uploadInterval, so exactly one timer tick elapses.
        clock->advance(30s); // the timer tries again
        // Two requests in total, the failed one and this retry, so the failure itself sent nothing
        // further before the tick.
        QCOMPARE(transport->requests().size(), 2);
        transport->deliverAll();
        // After the successful retry the file holds no lines.
        QCOMPARE(lines(analytics.filePath()).size(), 0);
    }

    // The stream mixes a comment line, CRLF and LF endings, an event field, a data value split
    // over two lines and an unterminated final event.
    void eventStreamIsSplitIntoEvents() {
        kit::EventStreamParser parser;
        QList<QByteArray> events;
        const QByteArray stream =
            ": keep-alive\n\ndata: {\"title\":\"A\"}\r\n\r\nevent: x\ndata: {\"a\":\ndata: 1}\n\n"
            "data: {\"partial\"";
        for (const char c : stream) // byte by byte: chunking must not matter
            QVERIFY(parser.feed(QByteArray(1, c), events));
        // Only data payloads come out. The two data lines join with '\n', the event and comment
        // lines add nothing, and the unterminated partial event stays buffered.
        QCOMPARE(events, (QList<QByteArray>{R"({"title":"A"})", "{\"a\":\n1}"}));
        // An event longer than maxEventBytes makes feed return false; here the buffer already
        // holds the partial event, so the total is over the limit.
        QVERIFY(!parser.feed("data: " + QByteArray(kit::EventStreamParser::maxEventBytes, 'x'),
                             events));
    }

    // Registration must POST to the endpoint plus "/register" with the secret, and deliver the
    // token only through the callback, after start returns.
    void registrationHandsOverTheToken() {
        QFile secret(folder->filePath(u"secret"_qs));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        // No trailing newline here, unlike the analytics secret; either form gives the same
        // header.
        secret.write("dev-secret");
        secret.close();
        // The stream then fails to connect (nothing listens) and waits on the manual clock.
        kit::DevPushMessaging messaging(
            {QUrl(u"https://127.0.0.1:1/dev/push"_qs), secret.fileName(), {}, {}}, transport);
        // Collects every token handed to the callback, so a duplicate delivery would show as a
        // second entry.
        QStringList handed;
        messaging.onRegistrationToken = [&](const QString &token) { handed << token; };
        transport->respondJson(200, R"({"registrationToken":"REG-1"})");
        // start sends the registration request at once; the reply comes later through the event
        // loop.
        messaging.start();
        QCOMPARE(transport->lastRequest().url.toString(),
                 u"https://127.0.0.1:1/dev/push/register"_qs);
        QCOMPARE(transport->lastRequest().method, "POST");
        QCOMPARE(transport->lastRequest().header("X-Dev-Secret"), "dev-secret");
        // The token is still unset right after start, because the reply has not been delivered
        // yet.
        QCOMPARE(messaging.registrationToken(), std::nullopt);
        // QTRY_COMPARE runs the event loop until the reply has been delivered and the callback has
        // run exactly once.
        QTRY_COMPARE(handed, QStringList{u"REG-1"_qs});
        QCOMPARE(messaging.registrationToken(), u"REG-1"_qs);
    }

    // An unreachable service must log once, keep waiting rather than retrying at once, and try
    // again on the manual clock.
    void anAbsentPushServiceIsRetriedLater() {
        kit::DevPushMessaging messaging({QUrl(u"https://127.0.0.1:1/dev/push"_qs), {}, {}, {}},
                                        transport);
        transport->respondFailure(u"the server refused the connection"_qs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"push: .* not reachable"_qs));
        messaging.start();
        // After the failure is delivered there is still only one request, so the retry waits on
        // the clock.
        transport->deliverAll();
        QCOMPARE(transport->requests().size(), 1);
        // One manual second is enough for the retry to become due.
        clock->advance(1s);
        QCOMPARE(transport->requests().size(), 2);
        // Without a secret file the header is empty.
        QVERIFY(transport->lastRequest().header("X-Dev-Secret").isEmpty());
    }
};

// GUI-less main gives the core event loop that QTRY_COMPARE and delivered replies need.
QTEST_GUILESS_MAIN(DevServicesTest)
#include "tst_devservices.moc"
