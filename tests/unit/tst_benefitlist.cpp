// The benefit list behind the category and search screens, without widgets: rows ordered nearest
// first with or without a position, only the newest request answered (also when an older large
// reply is still decoding on a worker), what each kind of answer leaves: rows, empty, or a
// failure with its cause; and the decoding hand-off to a worker for large replies.
#include "BackgroundDecoding.h"
#include "BenefitList.h"
#include "RecordDecoding.h"
#include "kit/core/Environment.h"
#include "kit/testing/FakeTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <numbers>

using namespace Qt::StringLiterals;
using Benefits = OrvaneBenefitsProvider;
using State = BenefitList::State;
using Kind = BenefitList::Failure::Kind;

namespace {

constexpr GeoPoint user{46.0500, 14.5050};

// A benefit `metres` north of the user, or one whose only location has no coordinates.
QJsonObject benefitAt(const QString &title, std::optional<double> metres) {
    QJsonObject location{{u"address"_s, QString(title + u" street 1"_s)}};
    if (metres)
        location[u"coordinates"_s] = QJsonObject{
            {u"lat"_s, user.latitude + *metres / earthMeanRadiusMetres * 180.0 / std::numbers::pi},
            {u"lng"_s, user.longitude}};
    return {{u"id"_s, title.size()}, {u"title"_s, title}, {u"locations"_s, QJsonArray{location}}};
}

QByteArray listBody(const QJsonArray &benefits) {
    return QJsonDocument(QJsonObject{{u"data"_s, benefits}}).toJson(QJsonDocument::Compact);
}

QByteArray titledBody(const QStringList &titles) {
    QJsonArray benefits;
    for (const QString &title : titles)
        benefits.append(benefitAt(title, std::nullopt));
    return listBody(benefits);
}

kit::net::Reply jsonReply(int status, const QByteArray &body) {
    return {status, body, {{"Content-Type", "application/json"}}};
}

QStringList titles(const BenefitList &list) {
    QStringList shown;
    for (const Benefit &benefit : list.rows())
        shown.append(benefit.title.value_or(QString()));
    return shown;
}

QStringList consoleLines;
void captureConsole(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QByteArrayView(context.category) == "orvane.app")
        consoleLines.append(message);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestBenefitList final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::net::FakeTransport> transport;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    QtMessageHandler previousHandler = nullptr;

private slots:
    void init() {
        transport = std::make_shared<kit::net::FakeTransport>();
        // Every answer is chosen by the test, in the order it chooses.
        transport->autoDeliver = false;
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.transport = transport;
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.config = std::make_shared<kit::ServiceConfig>();
            e.config->baseUrl = QUrl(u"https://api.example"_s);
        });
        consoleLines.clear();
        previousHandler = qInstallMessageHandler(captureConsole);
    }

    void cleanup() {
        qInstallMessageHandler(previousHandler);
        QThreadPool::globalInstance()->waitForDone();
        scope.reset();
    }

    // Nearest first by the first location, those without coordinates last in reply order, each
    // with its distance; without a position, the reply order and no distances.
    void rowsAreNearestFirstOnceThereIsAPosition_data() {
        QTest::addColumn<int>("position"); // 0: none, 1: before the reply, 2: after it
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("reordered");
        const QStringList sorted{u"Near"_s, u"Far"_s, u"Nowhere"_s};
        QTest::newRow("no position")
            << 0 << QStringList{u"Far"_s, u"Nowhere"_s, u"Near"_s} << false;
        QTest::newRow("position before the reply") << 1 << sorted << false;
        QTest::newRow("position after the reply") << 2 << sorted << true;
    }

    void rowsAreNearestFirstOnceThereIsAPosition() {
        QFETCH(int, position);
        QFETCH(QStringList, order);
        QFETCH(bool, reordered);
        BenefitList list;
        QSignalSpy reorders(&list, &BenefitList::reordered);
        if (position == 1)
            list.orderFrom(user);
        list.load(Benefits::getBenefitFor(7));
        transport->answer(0, jsonReply(200, listBody({benefitAt(u"Far"_s, 2000),
                                                      benefitAt(u"Nowhere"_s, std::nullopt),
                                                      benefitAt(u"Near"_s, 500)})));
        if (position == 2)
            list.orderFrom(user);
        QCOMPARE(list.state(), State::Rows);
        QCOMPARE(titles(list), order);
        QCOMPARE(reorders.size(), reordered ? 1 : 0);
        const Benefit &first = list.rows().first();
        if (position == 0) {
            QCOMPARE(first.locations->first().distance, std::nullopt);
            return;
        }
        QVERIFY(std::abs(*first.locations->first().distance - 500) < 0.01);
        QVERIFY(std::abs(*list.rows().at(1).locations->first().distance - 2000) < 0.01);
        QCOMPARE(list.rows().at(2).locations->first().distance, std::nullopt);
    }

    // Back to measuring from nowhere (the place the distances came from was given up): the rows
    // lose their distances at once, and a later list keeps the backend's order.
    void forgettingTheOriginDropsTheDistances() {
        BenefitList list;
        list.orderFrom(user);
        list.load(Benefits::getBenefitFor(7));
        transport->answer(
            0, jsonReply(200, listBody({benefitAt(u"Far"_s, 2000), benefitAt(u"Near"_s, 500)})));
        QCOMPARE(titles(list), (QStringList{u"Near"_s, u"Far"_s}));
        QSignalSpy reorders(&list, &BenefitList::reordered);
        list.forgetOrigin();
        QCOMPARE(reorders.size(), 1);
        for (const Benefit &benefit : list.rows())
            QCOMPARE(benefit.locations->first().distance, std::nullopt);
        list.load(Benefits::getBenefitFor(8));
        transport->answer(
            1, jsonReply(200, listBody({benefitAt(u"Far"_s, 2000), benefitAt(u"Near"_s, 500)})));
        QCOMPARE(titles(list), (QStringList{u"Far"_s, u"Near"_s}));
        QCOMPARE(list.rows().first().locations->first().distance, std::nullopt);
    }

    // The network may answer an earlier request after a later one: whichever comes last, the
    // rows answer the newest request, and the earlier answer neither ends the loading nor is
    // reported.
    void onlyTheNewestRequestIsAnswered_data() {
        QTest::addColumn<bool>("staleLast");
        QTest::newRow("earlier reply arrives last") << true;
        QTest::newRow("earlier reply arrives first") << false;
    }

    void onlyTheNewestRequestIsAnswered() {
        QFETCH(bool, staleLast);
        BenefitList list(/*logging*/ true);
        QSignalSpy answers(&list, &BenefitList::answered);
        QSignalSpy states(&list, &BenefitList::stateChanged);
        list.load(Benefits::search(u"piz"_s));
        list.load(Benefits::search(u"pizza"_s));
        QCOMPARE(transport->requests().size(), 2);
        if (!staleLast) {
            transport->answer(0, jsonReply(200, titledBody({u"Pizzeria (old)"_s})));
            QCOMPARE(list.state(), State::Loading);
            QVERIFY(list.rows().isEmpty());
            QCOMPARE(answers.size(), 0);
        }
        transport->answer(1, jsonReply(200, titledBody({u"Pizza place"_s})));
        if (staleLast)
            transport->answer(0, jsonReply(200, titledBody({u"Pizzeria (old)"_s})));
        QCOMPARE(titles(list), QStringList{u"Pizza place"_s});
        QCOMPARE(answers.size(), 1);
        QCOMPARE(states.size(), 3);
        QCOMPARE(states.at(2).at(0).value<State>(), State::Rows);
    }

    // An older request's reply, large enough to decode on a worker, is still decoding when a newer
    // request is sent and its small reply applied: the older result, once decoded, is dropped.
    void anOlderLargeReplyDecodingMeanwhileDoesNotOverwriteTheNewer() {
        QJsonArray many;
        for (int i = 0; i < 12'000; ++i)
            many.append(benefitAt(u"old %1"_s.arg(i), i));
        const QByteArray large = listBody(many);
        QVERIFY(large.size() > backgroundDecodingThreshold);
        BenefitList list;
        list.load(Benefits::search(u"spa"_s));
        transport->answer(0, jsonReply(200, large));
        // On a worker: nothing applied yet.
        QCOMPARE(list.state(), State::Loading);

        list.load(Benefits::search(u"spas"_s));
        transport->answer(1, jsonReply(200, titledBody({u"Spa"_s})));
        QCOMPARE(titles(list), QStringList{u"Spa"_s});

        // The worker finishes and hands its result to the main thread, where it is dropped.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list.state(), State::Rows);
        QCOMPARE(titles(list), QStringList{u"Spa"_s});
    }

    // What an answer leaves: a list under any status is rows; anything else is a failure with
    // its cause (and a console line), and takes the earlier rows away.
    void whatAnAnswerLeaves_data() {
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<State>("state");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");
        const QByteArray list = titledBody({u"A"_s, u"B"_s});
        QTest::newRow("a list") << 200 << list << State::Rows << Kind{} << QString();
        QTest::newRow("a list under a server error")
            << 500 << list << State::Rows << Kind{} << QString();
        QTest::newRow("an empty list")
            << 200 << QByteArray(R"({"data":[]})") << State::Empty << Kind{} << QString();
        QTest::newRow("no reply at all")
            << 0 << QByteArray() << State::Failed << Kind::Unreachable << QString();
        QTest::newRow("session expired") << 401 << QByteArray(R"({"err_code":"errUnauthorized"})")
                                         << State::Failed << Kind::Coded << u"errUnauthorized"_s;
        QTest::newRow("invalid category")
            << 404 << QByteArray(R"({"err_code":"errInvalidCategory"})") << State::Failed
            << Kind::Coded << u"errInvalidCategory"_s;
        QTest::newRow("a code that is not text") << 400 << QByteArray(R"({"err_code":7})")
                                                 << State::Failed << Kind::Unreadable << QString();
        QTest::newRow("malformed JSON") << 200 << QByteArray(R"({"data":[{"id":1,)")
                                        << State::Failed << Kind::Unreadable << QString();
        QTest::newRow("a web page") << 502 << QByteArray("<html>Bad gateway</html>")
                                    << State::Failed << Kind::Unreadable << QString();
        QTest::newRow("an empty body")
            << 200 << QByteArray() << State::Failed << Kind::Unreadable << QString();
    }

    void whatAnAnswerLeaves() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(State, state);
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        BenefitList list;
        list.load(Benefits::getBenefits());
        transport->answer(0, jsonReply(200, titledBody({u"Earlier"_s})));
        consoleLines.clear();

        list.load(Benefits::getBenefits());
        // Loading keeps the earlier rows on show.
        QCOMPARE(list.state(), State::Loading);
        QCOMPARE(titles(list), QStringList{u"Earlier"_s});
        if (status == 0)
            transport->answer(1, kit::net::TransportFailure{u"connection refused"_s});
        else
            transport->answer(1, jsonReply(status, body));

        QCOMPARE(list.state(), state);
        QCOMPARE(titles(list),
                 state == State::Rows ? (QStringList{u"A"_s, u"B"_s}) : QStringList());
        if (state != State::Failed) {
            QVERIFY(consoleLines.isEmpty());
            return;
        }
        QCOMPARE(list.failure().kind, kind);
        QCOMPARE(list.failure().code, code);
        QVERIFY(!list.failure().description.isEmpty());
        QCOMPARE(consoleLines.size(), 1);
        if (status == 0)
            QVERIFY(consoleLines.first().contains(u"connection refused"_s));
    }

    // Clearing (a keyword nothing can match) is empty at once, and drops the answer still to come.
    void clearingDropsTheAnswerStillToCome() {
        BenefitList list;
        list.load(Benefits::search(u"spa"_s));
        list.clear();
        QCOMPARE(list.state(), State::Empty);
        transport->answer(0, jsonReply(200, titledBody({u"Spa"_s})));
        QCOMPARE(list.state(), State::Empty);
        QVERIFY(list.rows().isEmpty());
    }

    // Rows from the device (the saved benefits) are an answer of their own: ordered from the
    // position already given, and the answer still to come for an earlier request is dropped.
    void rowsShownFromElsewhereAreOrderedAndDropTheAnswerToCome() {
        BenefitList list;
        list.orderFrom(user);
        list.load(Benefits::getBenefits());
        QList<Benefit> kept;
        for (const QJsonObject &json : {benefitAt(u"Far"_s, 2000), benefitAt(u"Near"_s, 100)}) {
            const DecodeResult<Benefit> decoded =
                decodeBenefit(QJsonDocument(json).toJson(QJsonDocument::Compact));
            QVERIFY(decoded.ok());
            kept.append(decoded.value());
        }
        list.show(kept);
        QCOMPARE(list.state(), State::Rows);
        QCOMPARE(titles(list), (QStringList{u"Near"_s, u"Far"_s}));
        transport->answer(0, jsonReply(200, titledBody({u"Late"_s})));
        QCOMPARE(titles(list), (QStringList{u"Near"_s, u"Far"_s}));
        list.show({});
        QCOMPARE(list.state(), State::Empty);
    }

    // The hand-off the list decodes with: on a worker from the threshold up, always applied on
    // the main thread, and not at all once its owner is gone.
    void decodingRunsOffTheMainThreadOnlyForLargeBodies_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("small") << qsizetype(100) << false;
        QTest::newRow("at the threshold") << backgroundDecodingThreshold << true;
    }

    void decodingRunsOffTheMainThreadOnlyForLargeBodies() {
        QFETCH(qsizetype, size);
        QFETCH(bool, onWorker);
        QObject owner;
        QThread *decodedOn = nullptr;
        QThread *appliedOn = nullptr;
        qsizetype applied = -1;
        decodeReply<qsizetype>(
            &owner, QByteArray(size, 'x'),
            [&decodedOn](const QByteArray &body) {
                decodedOn = QThread::currentThread();
                return body.size();
            },
            [&](qsizetype result) {
                appliedOn = QThread::currentThread();
                applied = result;
            });
        QCOMPARE(applied == -1, onWorker);
        QTRY_COMPARE(applied, size);
        QCOMPARE(decodedOn != QThread::currentThread(), onWorker);
        QCOMPARE(appliedOn, QThread::currentThread());
    }

    void decodingForAGoneOwnerIsNotApplied() {
        auto owner = std::make_unique<QObject>();
        bool applied = false;
        decodeReply<int>(
            owner.get(), QByteArray(backgroundDecodingThreshold, 'x'),
            [](const QByteArray &) { return 1; }, [&applied](int) { applied = true; });
        owner.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!applied);
    }
};

QTEST_GUILESS_MAIN(TestBenefitList)
#include "tst_benefitlist.moc"
