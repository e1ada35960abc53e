// The saved benefits without screens, on database files of the test's own: a saved record comes
// back whole (as the details need it offline), unsaving removes it, the most recently saved comes
// first, two accounts' databases keep apart, and what was saved outlives the connection.
#include "RecordDecoding.h"
#include "SavedBenefits.h"
#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every field filled, nested records and awkward text included, as the backend may send them.
Benefit fullBenefit(qint64 id) {
    Benefit b;
    b.id = id;
    b.title = u"Čaj & kava \"pri Ani\""_s;
    b.website = u"https://ana.example/čaj?x=1&y=2"_s;
    b.descriptionShort = u"Tea\nwith cake"_s;
    b.descriptionLong = QString(2000, u'ž');
    b.provider = u"Ana d.o.o."_s;
    b.discount = u"-15 %"_s;
    b.fromDate = u"2026-01-01"_s;
    b.toDate = u"31.12.2026"_s;
    b.benefitStatus = u"active"_s;
    b.details = u"https://ana.example/details.pdf"_s;
    b.rating = 3.7;
    b.thumbnail = u"https://ana.example/logo.png"_s;
    b.contactName = u"Ana"_s;
    b.contactEmail = u"ana@ana.example"_s;
    b.contactPhone = u"+386 1 234 56 78"_s;
    b.multipleAddress = false;
    Category category;
    category.id = 9007199254740993; // beyond a double's exact integers
    category.name = u"Food & Drink"_s;
    category.benefits = 10;
    category.thumbnail = u"https://ana.example/food.svg"_s;
    category.headerImage = u"https://ana.example/food.jpg"_s;
    category.headerText = u"Eat"_s;
    b.categories = QList<Category>{category};
    Location first;
    first.id = -4;
    first.address = u"Prešernov trg 1, Ljubljana"_s;
    first.coordinates = Coordinates{46.0514263, 14.5060076};
    first.email = u"trg@ana.example"_s;
    first.phone = u"+386 1 000"_s;
    Location second;
    second.id = 5;
    second.coordinates = Coordinates{std::nullopt, 14.5};
    b.locations = QList<Location>{first, second};
    return b;
}

Benefit titled(qint64 id, const QString &title) {
    Benefit b;
    b.id = id;
    b.title = title;
    return b;
}

QStringList titles(const QList<SavedBenefit> &saved) {
    QStringList out;
    for (const SavedBenefit &s : saved)
        out.append(s.benefit.title.value_or(QString()));
    return out;
}

} // namespace

class TestSavedBenefits final : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    QStringList connections;

    // A connection to one account's file in the test's folder.
    QSqlDatabase database(const QString &account) {
        const QString name = u"test-"_s + account;
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name, false);
        connections.append(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(folder.filePath(account + u".sqlite"_s));
        return db;
    }

    SavedBenefits::DatabaseSource source(const QString &account) {
        return [this, account] { return database(account); };
    }

    void closeAll() {
        for (const QString &name : std::as_const(connections)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        connections.clear();
    }

private slots:
    void init() {
        QVERIFY(folder.isValid());
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
    }

    void cleanup() {
        closeAll();
        scope.reset();
        for (const QString &file : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(file));
    }

    // The kept record is the benefit in full; the distance a list worked out is not kept, for
    // it belongs to where the person stood then.
    void aSavedRecordComesBackWhole() {
        SavedBenefits store(source(u"a"_s));
        Benefit sent = fullBenefit(42);
        Benefit withDistance = sent;
        (*withDistance.locations)[0].distance = 1234;
        QVERIFY(store.save(withDistance));
        const QList<SavedBenefit> saved = store.list();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().benefit, sent);
        QCOMPARE(saved.first().savedAt, clock->now());
        // Kept as the backend's JSON, which the reply decoder reads.
        QSqlQuery query(database(u"a"_s));
        QVERIFY(query.exec(u"SELECT record FROM saved_benefits"_s) && query.next());
        const DecodeResult<Benefit> decoded = decodeBenefit(query.value(0).toString().toUtf8());
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), sent);
    }

    void saveAndUnsaveAreAnnouncedAndAnswered() {
        SavedBenefits store(source(u"a"_s));
        QSignalSpy changes(&store, &SavedBenefits::changed);
        QVERIFY(!store.isSaved(7));
        QVERIFY(store.save(titled(7, u"Seven"_s)));
        QVERIFY(store.save(titled(8, u"Eight"_s)));
        QVERIFY(store.isSaved(7));
        QVERIFY(store.unsave(7));
        QVERIFY(!store.isSaved(7));
        QVERIFY(store.isSaved(8));
        QCOMPARE(titles(store.list()), QStringList{u"Eight"_s});
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(2), (QVariantList{qint64(7), false}));
        // A benefit without an id cannot be found again: it is not kept.
        QVERIFY(!store.save(Benefit{}));
        QCOMPARE(store.list().size(), 1);
    }

    // The most recently saved first; saving a kept benefit again takes its newer record but
    // keeps its place.
    void theMostRecentlySavedComesFirst() {
        SavedBenefits store(source(u"a"_s));
        for (const auto &[id, title] :
             {std::pair{1, u"First"_s}, std::pair{2, u"Second"_s}, std::pair{3, u"Third"_s}}) {
            QVERIFY(store.save(titled(id, title)));
            clock->advance(kit::seconds(60));
        }
        QVERIFY(store.save(titled(1, u"First, renamed"_s)));
        QCOMPARE(titles(store.list()), (QStringList{u"Third"_s, u"Second"_s, u"First, renamed"_s}));
    }

    void accountsKeepApart() {
        SavedBenefits ana(source(u"ana"_s));
        SavedBenefits marko(source(u"marko"_s));
        QVERIFY(ana.save(titled(1, u"Ana's"_s)));
        QVERIFY(marko.save(titled(2, u"Marko's"_s)));
        QCOMPARE(titles(ana.list()), QStringList{u"Ana's"_s});
        QCOMPARE(titles(marko.list()), QStringList{u"Marko's"_s});
        QVERIFY(!marko.isSaved(1));
        QVERIFY(marko.unsave(1));
        QVERIFY(ana.isSaved(1));
    }

    void savedBenefitsOutliveTheConnection() {
        {
            SavedBenefits store(source(u"a"_s));
            QVERIFY(store.save(fullBenefit(5)));
        }
        closeAll();
        SavedBenefits reopened(source(u"a"_s));
        QCOMPARE(reopened.list().size(), 1);
        QCOMPARE(reopened.list().first().benefit, fullBenefit(5));
    }

    // Without a database (no data folder) nothing is kept and nothing is claimed.
    void withoutADatabaseNothingIsKept() {
        SavedBenefits store([] { return QSqlDatabase(); });
        QSignalSpy changes(&store, &SavedBenefits::changed);
        QVERIFY(!store.save(titled(1, u"One"_s)));
        QVERIFY(!store.isSaved(1));
        QVERIFY(store.list().isEmpty());
        QCOMPARE(changes.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSavedBenefits)
#include "tst_savedbenefits.moc"
