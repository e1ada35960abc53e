// What the catalogue keeps for a time without a network: the replies under their request's name,
// the bound and its eviction order, one account's copy out of another's reach, logout's deletion
// of the kept rows only, and the search on the device.
#include "AccountDatabase.h"
#include "KeptCatalogue.h"
#include "SessionStore.h"
#include "kit/core/Environment.h"
#include "kit/core/UserDefaults.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/core/secrets/SecureStore.h"
#include "kit/testing/ManualClock.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds a list reply whose provider is "Provider <id>"; for example, {3, "Tea room"} becomes
// {"id":3,"title":"Tea room","provider":"Provider 3"}. Titles are inserted unescaped, so they must
// not contain quotes or backslashes.
QByteArray benefitsReply(const QList<std::pair<int, QString>> &benefits) {
    QByteArray items;
    for (const auto &[id, title] : benefits) {
        if (!items.isEmpty())
            items += ',';
        items += u"{\"id\":%1,\"title\":\"%2\",\"provider\":\"Provider %1\"}"_s.arg(id)
                     .arg(title)
                     .toUtf8();
    }
    return "{\"data\":[" + items + "]}";
}

// A missing title becomes an empty string, so it still takes a place in the comparison.
QStringList titles(const QList<Benefit> &benefits) {
    QStringList out;
    for (const Benefit &benefit : benefits)
        out << benefit.title.value_or(QString());
    return out;
}

} // namespace

// Each test starts in a fresh data folder with in-memory defaults and secure store, a manual
// clock, the first test account signed in and the default bound.
class KeptCatalogueTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data;
    // While alive, the environment uses the test data folder, stores and clock.
    std::unique_ptr<kit::EnvironmentOverride> scope;
    // keptAt stamps come from this clock, so tests can compare them exactly.
    std::shared_ptr<kit::ManualClock> clock;
    // Two distinct account ids for checking that one account's kept data is separate from the
    // other's.
    const QString ana = u"user-ana"_s;
    const QString marko = u"user-marko"_s;

private slots:
    // Keeps QStandardPaths away from the real user locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The account is set inside the override, so the session state lands in the test stores.
    void init() {
        data = std::make_unique<QTemporaryDir>();
        QVERIFY(data->isValid());
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>([this](kit::Environment &e) {
            e.files.dataDirectory = data->filePath(u"app"_s);
            e.defaults = std::make_shared<kit::MemoryUserDefaults>();
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.clock = clock;
        });
        SessionStore::setAccount(ana);
        // The bound is static state that outlives a test, so it is reset both here and in cleanup.
        KeptCatalogue::setBound(KeptCatalogue::defaultBoundBytes);
    }

    // Both account databases are closed before the override and the folder holding their files are
    // removed.
    void cleanup() {
        KeptCatalogue::setBound(KeptCatalogue::defaultBoundBytes);
        AccountDatabase::close(ana);
        AccountDatabase::close(marko);
        scope.reset();
        data.reset();
    }

    // Each cacheable request target must map to a non-empty key; the test checks the five keys do
    // not collide.
    void requestsAreKeptUnderTheirOwnNames_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("categories")
            << KeptCatalogue::keyFor(OrvaneBenefitsProvider::getCategories());
        QTest::newRow("every benefit")
            << KeptCatalogue::keyFor(OrvaneBenefitsProvider::getBenefits());
        QTest::newRow("category 7")
            << KeptCatalogue::keyFor(OrvaneBenefitsProvider::getBenefitFor(7));
        QTest::newRow("category 8")
            << KeptCatalogue::keyFor(OrvaneBenefitsProvider::getBenefitFor(8));
        QTest::newRow("benefit 7") << KeptCatalogue::keyFor(OrvaneBenefitsProvider::getBenefit(7));
    }

    // Each request has a name of its own, kept and found again with the time it was received;
    // a later reply replaces the earlier one.
    void requestsAreKeptUnderTheirOwnNames() {
        QFETCH(QString, key);
        QVERIFY(!key.isEmpty());
        const QDateTime first = clock->now();
        // Closing the database after keep makes find reopen it, so the reply must have been stored
        // on disk, not only in memory.
        KeptCatalogue::keep(key, "first " + key.toUtf8());
        AccountDatabase::close(ana);
        const auto kept = KeptCatalogue::find(key);
        QVERIFY(kept);
        QCOMPARE(kept->body, "first " + key.toUtf8());
        // keptAt is the clock time of the keep call.
        QCOMPARE(kept->keptAt, first);
        // Nothing else answers to this name.
        for (const QString &other : {u"categories"_s, u"list:all"_s, u"list:category:7"_s,
                                     u"list:category:8"_s, u"benefit:7"_s})
            QCOMPARE(bool(KeptCatalogue::find(other)), other == key);

        // Rewriting after 60 s replaces both the body and the timestamp.
        clock->advance(60s);
        KeptCatalogue::keep(key, "second");
        QCOMPARE(KeptCatalogue::find(key)->body, QByteArray("second"));
        QCOMPARE(KeptCatalogue::find(key)->keptAt, first.addSecs(60));
    }

    // Searches, ratings and messages get an empty key, and keep with an empty key stores nothing
    // at all.
    void searchesAndMessagesAreNeverKept() {
        for (const auto &target :
             {OrvaneBenefitsProvider::search(u"cake"_s), OrvaneBenefitsProvider::rateBenefit(1, 4),
              OrvaneBenefitsProvider::contactUs(u"hello"_s),
              OrvaneBenefitsProvider::suggestBenefit(u"tea"_s)})
            QVERIFY(KeptCatalogue::keyFor(target).isEmpty());
        KeptCatalogue::keep(QString(), "nothing");
        QCOMPARE(KeptCatalogue::keptBytes(), 0);
    }

    // Replies and pictures share the bound; the oldest written goes first, however often it was
    // read; what alone exceeds the bound is not kept and costs nothing.
    void theOldestGoesFirstOnceTheBoundIsReached() {
        // With 200-byte bodies under a 1000-byte bound, the picture is evicted once category 4
        // arrives, so the accounting counts more than the bodies. Eviction then removes only as
        // much as needed, oldest first.
        KeptCatalogue::setBound(1000);
        const QByteArray body(200, 'x');
        const QUrl picture(u"https://pictures.example/a.png"_s);
        KeptCatalogue::keep(u"list:category:1"_s, body);
        KeptCatalogue::keepPicture(picture, body);
        KeptCatalogue::keep(u"list:category:2"_s, body);
        KeptCatalogue::keep(u"list:category:3"_s, body);
        QVERIFY(KeptCatalogue::find(u"list:category:1"_s));
        QVERIFY(KeptCatalogue::keptBytes() <= 1000);

        // Rewritten, the first becomes the newest.
        KeptCatalogue::keep(u"list:category:1"_s, body);
        KeptCatalogue::keep(u"list:category:4"_s, body);
        // The picture, now the oldest written entry, goes first, while category 2 survives this
        // round.
        QVERIFY(!KeptCatalogue::picture(picture));
        QVERIFY(KeptCatalogue::find(u"list:category:2"_s));
        KeptCatalogue::keep(u"list:category:5"_s, body);
        // Category 5 evicts category 2, the next oldest; the rewritten category 1 stays.
        QVERIFY(!KeptCatalogue::find(u"list:category:2"_s));
        for (int kept : {1, 3, 4, 5})
            QVERIFY2(KeptCatalogue::find(u"list:category:%1"_s.arg(kept)),
                     qPrintable(QString::number(kept)));
        QVERIFY(KeptCatalogue::keptBytes() <= 1000);

        // A single 1001-byte reply exceeds the bound by itself, so it is refused and nothing else
        // is evicted for it.
        KeptCatalogue::keep(u"list:all"_s, QByteArray(1001, 'y'));
        QVERIFY(!KeptCatalogue::find(u"list:all"_s));
        QVERIFY(KeptCatalogue::find(u"list:category:3"_s));
    }

    // One account's copy is not another's; logout deletes the kept rows and leaves the account's
    // file and another feature's table as they were.
    void eachAccountKeepsItsOwnAndLogoutDeletesIt() {
        // Replies and pictures are kept per account; logout clears only the kept rows of the
        // ending account.
        const QUrl picture(u"https://pictures.example/a.png"_s);
        KeptCatalogue::keep(u"categories"_s, "ana's");
        KeptCatalogue::keepPicture(picture, "png");
        QSqlDatabase anas = AccountDatabase::database(ana);
        QSqlQuery other(anas);
        // A table of another feature in the same account database, which logout must leave intact.
        QVERIFY(other.exec(u"CREATE TABLE IF NOT EXISTS saved_benefits (id INTEGER)"_s));
        QVERIFY(other.exec(u"INSERT INTO saved_benefits VALUES (42)"_s));

        // After switching, neither the reply nor the picture of the first account is visible.
        SessionStore::setAccount(marko);
        QVERIFY(!KeptCatalogue::find(u"categories"_s));
        QVERIFY(!KeptCatalogue::picture(picture));
        KeptCatalogue::keep(u"categories"_s, "marko's");

        SessionStore::setAccount(ana);
        SessionStore::setToken(u"token"_s);
        QCOMPARE(KeptCatalogue::find(u"categories"_s)->body, QByteArray("ana's"));
        SessionStore::endSession();
        // After endSession the first account keeps no bytes, but its database file and the
        // saved_benefits row 42 remain.
        QCOMPARE(KeptCatalogue::keptBytes(ana), 0);
        QVERIFY(QFile::exists(AccountDatabase::path(ana)));
        QSqlQuery saved(AccountDatabase::database(ana));
        QVERIFY(saved.exec(u"SELECT id FROM saved_benefits"_s) && saved.next());
        QCOMPARE(saved.value(0).toInt(), 42);

        SessionStore::setAccount(marko);
        // Logging the first account out left the second account's copy intact.
        QCOMPARE(KeptCatalogue::find(u"categories"_s)->body, QByteArray("marko's"));
    }

    // The picture network's disk cache follows the account signed in, in an owner-only folder of
    // its own, and logout deletes the ending account's pictures.
    void thePictureCacheFollowsTheAccount() {
        // The picture cache is moved when the account changes, and only the ending account's
        // folder is deleted on logout.
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        // A nested override on top of the test scope. The picture network is built on the parent
        // of the current account's folder and is restored when this object is destroyed.
        kit::EnvironmentOverride pictures{[&](kit::Environment &e) {
            e.files.cacheDirectory = cache.path();
            e.pictures = kit::makePictureNetwork(
                QFileInfo(SessionStore::pictureCacheFolder()).absolutePath(), QString());
        }};
        // Reads the folder the disk cache currently writes to; an empty string means the cache is
        // not a QNetworkDiskCache.
        const auto folderInUse = [] {
            auto *disk = qobject_cast<QNetworkDiskCache *>(kit::env().pictures->cache());
            return disk ? QDir(disk->cacheDirectory()).absolutePath() : QString();
        };
        QCOMPARE(folderInUse(), SessionStore::pictureCacheFolder(ana));
        SessionStore::setAccount(marko);
        QCOMPARE(folderInUse(), SessionStore::pictureCacheFolder(marko));
        QVERIFY(SessionStore::pictureCacheFolder(marko) != SessionStore::pictureCacheFolder(ana));
        // The new account's folder grants no read to group or others and no execute to others.
        QCOMPARE(QFileInfo(SessionStore::pictureCacheFolder(marko)).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        // Switching accounts does not delete the previous account's pictures.
        QVERIFY(QFileInfo::exists(SessionStore::pictureCacheFolder(ana)));

        SessionStore::setToken(u"token"_s);
        SessionStore::endSession();
        // Only the ending account's folder is deleted; the cache moves to the folder for no
        // account.
        QVERIFY(!QFileInfo::exists(SessionStore::pictureCacheFolder(marko)));
        QVERIFY(QFileInfo::exists(SessionStore::pictureCacheFolder(ana)));
        QCOMPARE(folderInUse(), SessionStore::pictureCacheFolder(SessionStore::noAccount));
    }

    // Matching ignores case and diacritics, needs every word somewhere in title or provider, and
    // lists a benefit once even if several replies contain it.
    void searchMatchesWhateverTheCaseAndTheDiacritics_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        // Žabica appears in two kept lists but is listed once.
        QTest::newRow("no diacritics") << u"zabica"_s << QStringList{u"Žabica"_s};
        QTest::newRow("upper case") << u"ŽABICA"_s << QStringList{u"Žabica"_s};
        QTest::newRow("d with stroke") << u"dakovo"_s << QStringList{u"Đakovo tea"_s};
        // "Tea room" matches "tea" in its title and "provider" in "Provider 3"; "Đakovo tea" has
        // "Provider 2". Žabica's provider has no "tea".
        QTest::newRow("two words, any order")
            << u"tea provider"_s << QStringList{u"Tea room"_s, u"Đakovo tea"_s};
        // Both words are needed, and only benefit 3's provider contains "3".
        QTest::newRow("by provider") << u"provider 3"_s << QStringList{u"Tea room"_s};
        QTest::newRow("in one list and another, once") << u"room"_s << QStringList{u"Tea room"_s};
        // The categories reply also contains "cafe" but is not a benefit reply, so only the
        // single-benefit reply matches.
        QTest::newRow("in a single benefit") << u"cafe"_s << QStringList{u"Café Minerva"_s};
        QTest::newRow("no match") << u"bicycle"_s << QStringList{};
        // A keyword of spaces only matches nothing rather than everything.
        QTest::newRow("blank") << u"  "_s << QStringList{};
    }

    // Each row keeps the same four replies, then searches only the benefit replies.
    void searchMatchesWhateverTheCaseAndTheDiacritics() {
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        KeptCatalogue::keep(u"list:category:1"_s,
                            benefitsReply({{1, u"Žabica"_s}, {2, u"Đakovo tea"_s}}));
        KeptCatalogue::keep(u"list:all"_s, benefitsReply({{3, u"Tea room"_s}, {1, u"Žabica"_s}}));
        KeptCatalogue::keep(u"benefit:9"_s,
                            R"({"id":9,"title":"Café Minerva","descriptionLong":"Coffee"})");
        KeptCatalogue::keep(u"categories"_s, R"({"data":[{"id":1,"name":"Tea room cafe"}]})");
        QCOMPARE(titles(KeptCatalogue::searchReplies(KeptCatalogue::benefitReplies(), keyword)),
                 found);
    }
};

// The catalogue and SQL code run without a GUI.
QTEST_GUILESS_MAIN(KeptCatalogueTest)
#include "tst_keptcatalogue.moc"
