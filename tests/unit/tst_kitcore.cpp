// The kit's non-visual mechanisms: clock and timers, the user-defaults store, the environment
// override, the notification centre and the service configuration.
#include "SessionStore.h"
#include "kit/core/Clock.h"
#include "kit/core/Environment.h"
#include "kit/core/Files.h"
#include "kit/core/ServiceConfig.h"
#include "kit/core/Timer.h"
#include "kit/core/UserDefaults.h"
#include "kit/testing/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

// Each test builds its own clock, stores or files, and overrides the environment only where the
// code under test reads it.
class KitCoreTest final : public QObject {
    Q_OBJECT

private slots:
    // Keeps QStandardPaths away from the real user locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Callbacks run in due-time order, with ties in scheduling order, and a callback scheduled
    // during an advance runs if it falls due within it.
    void manualClockRunsCallbacksInDueOrder() {
        kit::ManualClock clock;
        QStringList ran;
        clock.schedule(300ms, [&] { ran << u"c"_qs; });
        clock.schedule(100ms, [&] {
            ran << u"a"_qs;
            // Scheduled from inside a callback and due within the same advance: runs too.
            clock.schedule(50ms, [&] { ran << u"a2"_qs; });
        });
        clock.schedule(100ms, [&] { ran << u"b"_qs; });
        // schedule returns a handle whose cancel removes the callback, so it never runs and is not
        // counted as pending.
        auto cancelled = clock.schedule(200ms, [&] { ran << u"never"_qs; });
        cancelled.cancel();

        // At 99 ms nothing is due yet.
        clock.advance(99ms);
        QVERIFY(ran.isEmpty());
        // Reaching 300 ms runs a and b at 100 ms, a2 at 150 ms (100 + 50, scheduled from a) and c
        // at 300 ms.
        clock.advance(201ms);
        QCOMPARE(ran, (QStringList{u"a"_qs, u"b"_qs, u"a2"_qs, u"c"_qs}));
        QCOMPARE(clock.elapsed(), 300);
        // A fresh ManualClock starts at the same instant, so now() moved exactly 300 ms.
        QCOMPARE(clock.now(), kit::ManualClock().now().addMSecs(300));
        QCOMPARE(clock.pendingCount(), 0);
    }

    void secondsAreRoundedToMilliseconds() {
        // The conversion rounds rather than truncates: 2.8 and 0.05 × 3 are not exact in binary,
        // and 0.05 × 3 is 0.15000000000000002, which still gives 150 ms.
        QCOMPARE(kit::seconds(0.2).count(), 200);
        QCOMPARE(kit::seconds(2.8).count(), 2800);
        QCOMPARE(kit::seconds(0.05 * 3).count(), 150);
    }

    // Restarting a single-shot timer drops the earlier wait; a repeating timer fires once per
    // period until it is invalidated.
    void timerRestartsAndRepeats() {
        auto clock = std::make_shared<kit::ManualClock>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) { e.clock = clock; }};
        int fired = 0;
        kit::Timer debounce;
        // false means single shot. At 1500 ms the timer is restarted, so it fires at 3500 ms, not
        // at 2000 ms.
        debounce.start(2000ms, false, [&] { ++fired; });
        clock->advance(1500ms);
        debounce.start(2000ms, false, [&] { ++fired; }); // a keystroke restarts the wait
        clock->advance(1500ms);
        QCOMPARE(fired, 0);
        clock->advance(500ms);
        QCOMPARE(fired, 1);
        // A fired single-shot timer is no longer valid.
        QVERIFY(!debounce.isValid());

        kit::Timer ticker;
        ticker.start(100ms, true, [&] { ++fired; });
        clock->advance(350ms);
        // 350 ms at a 100 ms period fires three times (100, 200, 300), taking the count from 1 to
        // 4.
        QCOMPARE(fired, 4);
        ticker.invalidate();
        clock->advance(1000ms);
        QCOMPARE(fired, 4);
    }

    // When the override is destroyed, kit::env() returns the previous defaults object.
    void environmentOverrideRestoresThePreviousWorld() {
        const auto before = kit::env().defaults;
        {
            auto memory = std::make_shared<kit::MemoryUserDefaults>();
            kit::EnvironmentOverride scope{[&](kit::Environment &e) { e.defaults = memory; }};
            QCOMPARE(kit::env().defaults, memory);
        }
        QCOMPARE(kit::env().defaults, before);
    }

    // Missing keys read as nullopt, or as false for booleans; the store's folder does not have to
    // exist for reads.
    void userDefaultsReadsOfMissingKeys() {
        QTemporaryDir dir;
        kit::SettingsUserDefaults defaults(dir.filePath(u"store/settings.ini"_qs));
        QCOMPARE(defaults.string(u"token"_qs), std::nullopt);
        QCOMPARE(defaults.boolValue(u"guest_login"_qs), false);
        QCOMPARE(defaults.doubleValue(u"42"_qs), std::nullopt);
    }

    // Removing a key takes the keys below it along, in the product's store as in the tests'.
    void userDefaultsRemoveAGroup_data() {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("settings file") << true;
        QTest::newRow("memory") << false;
    }

    // Removing "ratings/a" removes that key and every key below it, but not "ratings/ab/1": the
    // match is per path segment, not by string prefix.
    void userDefaultsRemoveAGroup() {
        QFETCH(bool, onDisk);
        QTemporaryDir dir;
        std::unique_ptr<kit::UserDefaults> defaults;
        if (onDisk)
            defaults = std::make_unique<kit::SettingsUserDefaults>(dir.filePath(u"s.ini"_qs));
        else
            defaults = std::make_unique<kit::MemoryUserDefaults>();
        defaults->setDouble(u"ratings/a/1"_qs, 1);
        defaults->setDouble(u"ratings/a/2"_qs, 2);
        defaults->setDouble(u"ratings/ab/1"_qs, 3);
        defaults->setDouble(u"ratings/a"_qs, 4);
        defaults->removeObject(u"ratings/a"_qs);
        QCOMPARE(defaults->doubleValue(u"ratings/a"_qs), std::nullopt);
        QCOMPARE(defaults->doubleValue(u"ratings/a/1"_qs), std::nullopt);
        QCOMPARE(defaults->doubleValue(u"ratings/a/2"_qs), std::nullopt);
        QCOMPARE(defaults->doubleValue(u"ratings/ab/1"_qs), std::optional<double>(3));
    }

    // Each write reaches the file at once. An empty string stays distinct from a missing key, and
    // the file and its folder are owner-only.
    void userDefaultsWritesAreOnDiskAtOnceAndOwnerOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store/settings.ini"_qs);
        kit::SettingsUserDefaults defaults(path);
        defaults.setBool(u"guest_login"_qs, true);
        defaults.set(u"FCMTOKEN"_qs, u"device-1"_qs);
        defaults.setDouble(u"42"_qs, 3.5);
        defaults.set(u"empty"_qs, QString());

        // A second store on the same file sees every write without any sync by the first.
        kit::SettingsUserDefaults reader(path);
        QCOMPARE(reader.boolValue(u"guest_login"_qs), true);
        QCOMPARE(reader.string(u"FCMTOKEN"_qs), std::optional<QString>(u"device-1"_qs));
        QCOMPARE(reader.doubleValue(u"42"_qs), std::optional<double>(3.5));
        // A stored empty string reads back as a present empty value, not nullopt.
        QCOMPARE(reader.string(u"empty"_qs), std::optional<QString>(QString()));

        defaults.removeObject(u"guest_login"_qs);
        // A store opened afterwards no longer sees the removed key.
        QCOMPARE(kit::SettingsUserDefaults(path).boolValue(u"guest_login"_qs), false);

        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Qt's "User" bits mirror the current user and are masked out; what is left must be
        // exactly owner read and write.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 owner);
        const auto folder = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    }

    // The private file must end up 0600 and hold the new content, whether it is new or already
    // exists with looser modes.
    void privateFilesAreOwnerOnlyWhateverWasThereBefore_data() {
        QTest::addColumn<int>("existingMode"); // -1: no file yet
        QTest::newRow("new file") << -1;
        QTest::newRow("world-readable file") << 0644;
        QTest::newRow("world-writable file") << 0666;
    }

    void privateFilesAreOwnerOnlyWhateverWasThereBefore() {
        QFETCH(int, existingMode);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"queue/events.jsonl"_qs);
        // The usual umask, under which a file without explicit permissions is world-readable.
        const mode_t previousMask = ::umask(022);
        // An existing file is given the mode under test before the write.
        if (existingMode >= 0) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existingMode)) == 0);
        }
        // writePrivateFile also creates the missing "queue" folder.
        const bool written = kit::writePrivateFile(path, "new");
        ::umask(previousMask);
        QVERIFY(written);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        // Only the permission bits are compared; a world-readable or world-writable existing file
        // must not keep its old mode.
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }

    // A stored empty token still counts as a session; the removal calls leave the push token and
    // ratings alone.
    void sessionTokenPresenceNotContentDecides() {
        auto secure = std::make_shared<kit::MemorySecureStore>();
        auto defaults = std::make_shared<kit::MemoryUserDefaults>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.secureStore = secure;
            e.defaults = defaults;
        }};
        QVERIFY(!SessionStore::token());
        SessionStore::setToken(QString());
        // An empty token counts as present: presence, not content, decides.
        QVERIFY(SessionStore::token().has_value());
        SessionStore::setGuestLogin(true);
        SessionStore::setPushToken(u"push"_qs);
        SessionStore::setRating(42, 4);
        SessionStore::removeToken();
        SessionStore::removeGuestLogin();
        QVERIFY(!SessionStore::token());
        QCOMPARE(SessionStore::isGuestLogin(), false);
        // Logout-style removal leaves the push token and the rating memory alone.
        QCOMPARE(defaults->string(SessionStore::pushTokenKey), std::optional<QString>(u"push"_qs));
        QCOMPARE(SessionStore::rating(42), std::optional<double>(4));
        QCOMPARE(SessionStore::rating(43), std::nullopt);
    }

    // Ratings and files belong to the account signed in: another account does not see them, the
    // same address however written does; forgetting an account takes its ratings and its folder
    // and nothing of another's.
    void ratingsAndFilesBelongToTheirAccount() {
        // Ratings and files are scoped to the current account, and forgetting an account removes
        // only that account's data.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        auto defaults = std::make_shared<kit::MemoryUserDefaults>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.defaults = defaults;
            e.files.dataDirectory = data.path();
        }};
        // Surrounding spaces and letter case do not change the account id, and the id does not
        // contain the name part of the address.
        const QString ana = SessionStore::employeeAccount(u"ana.novak@orvane.example"_qs);
        QCOMPARE(SessionStore::employeeAccount(u" Ana.Novak@ORVANE.example "_qs), ana);
        QVERIFY(ana != SessionStore::employeeAccount(u"marko.kovac@orvane.example"_qs));
        QVERIFY(!ana.contains(u"novak"_qs));
        // Before any setAccount the current account is noAccount.
        QCOMPARE(SessionStore::account(), SessionStore::noAccount);

        // Creates the account's folder owner-only and writes one file into it, returning false if
        // either step fails.
        const auto keepFile = [](const QString &account) {
            return kit::ensurePrivateDirectory(SessionStore::accountFolder(account)) &&
                   kit::writePrivateFile(SessionStore::accountFolder(account) + u"/kept"_qs, "x");
        };
        SessionStore::setAccount(ana);
        SessionStore::setRating(17, 5);
        QVERIFY(keepFile(ana));
        // The visitor account does not see the first account's rating and has a folder of its own.
        SessionStore::setAccount(SessionStore::visitorAccount);
        QCOMPARE(SessionStore::rating(17), std::nullopt);
        SessionStore::setRating(17, 2);
        QVERIFY(keepFile(SessionStore::visitorAccount));
        QVERIFY(SessionStore::accountFolder() != SessionStore::accountFolder(ana));

        // Forgetting the visitor removes its rating and folder. The visitor is still current, so
        // accountFolder() names the removed folder.
        SessionStore::forgetAccountData(SessionStore::visitorAccount);
        QCOMPARE(SessionStore::rating(17), std::nullopt);
        QVERIFY(!QFileInfo::exists(SessionStore::accountFolder()));
        SessionStore::setAccount(ana);
        // The first account's rating and file are untouched.
        QCOMPARE(SessionStore::rating(17), std::optional<double>(5));
        QVERIFY(QFileInfo::exists(SessionStore::accountFolder() + u"/kept"_qs));
    }

    // The first start that tells accounts apart gives what was kept for everybody (ratings under
    // a bare benefit id, the photo in the shared documents folder) to the session it finds; with
    // nobody signed in nobody may claim it. It happens once.
    void unscopedDataGoesToTheSessionOnce_data() {
        // Adoption runs for a signed-in employee or visitor and is skipped when nobody is signed
        // in; a second run does nothing either way.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("visitor");
        QTest::newRow("employee session") << true << false;
        QTest::newRow("visitor session") << true << true;
        QTest::newRow("nobody signed in") << false << false;
    }

    // The store is the settings-file store, so adoption moves keys in a real file.
    void unscopedDataGoesToTheSessionOnce() {
        QFETCH(bool, signedIn);
        QFETCH(bool, visitor);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // The product's store, whose file lists what an earlier version kept.
        auto defaults =
            std::make_shared<kit::SettingsUserDefaults>(data.filePath(u"settings.ini"_qs));
        auto secure = std::make_shared<kit::MemorySecureStore>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.defaults = defaults;
            e.secureStore = secure;
            e.files.dataDirectory = data.path();
        }};
        // A token marks a session; the guest flag decides between the visitor and employee
        // accounts.
        if (signedIn)
            SessionStore::setToken(u"older-session-token"_qs);
        SessionStore::setGuestLogin(visitor);
        SessionStore::setPushToken(u"push"_qs);
        // Bare benefit ids are the unscoped ratings; id 0 checks that a zero id is moved too.
        defaults->setDouble(u"17"_qs, 4);
        defaults->setDouble(u"0"_qs, 1);
        const QString shared = data.filePath(u"Documents/userPhoto.png"_qs);
        QVERIFY(QDir().mkpath(data.filePath(u"Documents"_qs)));
        QVERIFY(kit::writePrivateFile(shared, "photo"));

        // Only the listed file names are moved from the shared Documents folder.
        SessionStore::adoptUnscopedData({u"userPhoto.png"_qs});

        const QString owner = SessionStore::account();
        const QString moved = SessionStore::accountFolder() + u"/userPhoto.png"_qs;
        // The account is noAccount exactly when no session existed.
        QCOMPARE(owner == SessionStore::noAccount, !signedIn);
        if (signedIn) {
            QCOMPARE(owner == SessionStore::visitorAccount, visitor);
            // The employee account is not derived from the token text.
            QVERIFY(!owner.contains(u"older-session-token"_qs));
            QCOMPARE(SessionStore::rating(17), std::optional<double>(4));
            QCOMPARE(SessionStore::rating(0), std::optional<double>(1));
            // The old bare-id keys are gone after adoption, so the ratings were moved, not copied.
            QVERIFY(!defaults->value(u"17"_qs) && !defaults->value(u"0"_qs));
            // The photo was moved out of the shared folder into the account folder with its
            // content.
            QVERIFY(!QFileInfo::exists(shared));
            QFile photo(moved);
            QVERIFY(photo.open(QIODevice::ReadOnly));
            QCOMPARE(photo.readAll(), QByteArray("photo"));
        } else {
            // With nobody signed in, the ratings and the photo stay where they were.
            QCOMPARE(SessionStore::rating(17), std::nullopt);
            QCOMPARE(defaults->doubleValue(u"17"_qs), std::optional<double>(4));
            QVERIFY(QFileInfo::exists(shared));
            QVERIFY(!QFileInfo::exists(moved));
        }
        // Nothing else of the store moves.
        QCOMPARE(defaults->string(SessionStore::pushTokenKey), std::optional<QString>(u"push"_qs));
        // Adoption leaves the guest flag as it was.
        QCOMPARE(SessionStore::isGuestLogin(), visitor);

        // Once only: what a later start finds in the old places stays there.
        defaults->setDouble(u"18"_qs, 3);
        // In the nobody-signed-in row the first call already used up the single run, so rating 18,
        // and rating 17 too, stay in the old place.
        SessionStore::adoptUnscopedData({u"userPhoto.png"_qs});
        // The second call does not change the account.
        QCOMPARE(SessionStore::account(), owner);
        QCOMPARE(SessionStore::rating(18), std::nullopt);
        QCOMPARE(defaults->doubleValue(u"18"_qs), std::optional<double>(3));
    }

    // Only posts of the observed name reach the callback, and none after the observer is deleted,
    // so only the first post's 2 counts.
    void notificationCenterForgetsDestroyedObservers() {
        kit::NotificationCenter center;
        int calls = 0;
        auto *observer = new QObject;
        center.addObserver(observer, kit::keyboardDidShowNotification,
                           [&](const QVariantMap &info) { calls += info.value(u"n"_qs).toInt(); });
        center.post(kit::keyboardDidShowNotification, {{u"n"_qs, 2}});
        center.post(kit::keyboardWillHideNotification, {{u"n"_qs, 100}});
        delete observer;
        center.post(kit::keyboardDidShowNotification, {{u"n"_qs, 5}});
        QCOMPARE(calls, 2);
    }

    // A valid config needs an https base URL and an https push endpoint if one is given; places
    // need a name, coordinates on the Earth and a list form.
    void serviceConfigResolvesFilesAndRefusesPlainHttp_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << QByteArray("{\"baseUrl\": \"https://127.0.0.1:9443\", "
                                                "\"companyDomain\": \"example.org\", "
                                                "\"caCertificate\": \"ca.pem\"}")
                                  << true;
        QTest::newRow("plain http")
            << QByteArray("{\"baseUrl\": \"http://127.0.0.1:9443\"}") << false;
        QTest::newRow("no base url") << QByteArray("{\"companyDomain\": \"example.org\"}") << false;
        QTest::newRow("not json") << QByteArray("baseUrl=https://x") << false;
        QTest::newRow("places") << QByteArray("{\"baseUrl\": \"https://127.0.0.1:9443\", "
                                              "\"companyDomain\": \"example.org\", "
                                              "\"caCertificate\": \"ca.pem\", \"places\": ["
                                              "{\"name\": \"HQ\", \"latitude\": 46.05, "
                                              "\"longitude\": 14.5}]}")
                                << true;
        // A latitude above 90° is off the Earth.
        QTest::newRow("place off the Earth")
            << QByteArray("{\"baseUrl\": \"https://h\", \"places\": [{\"name\": \"HQ\", "
                          "\"latitude\": 146.05, \"longitude\": 14.5}]}")
            << false;
        QTest::newRow("place without a name")
            << QByteArray("{\"baseUrl\": \"https://h\", \"places\": [{\"latitude\": 46, "
                          "\"longitude\": 14.5}]}")
            << false;
        QTest::newRow("places not a list")
            << QByteArray("{\"baseUrl\": \"https://h\", \"places\": {}}") << false;
        QTest::newRow("http push endpoint") << QByteArray("{\"baseUrl\": \"https://h\", "
                                                          "\"pushEndpoint\": \"http://h/p\"}")
                                            << false;
    }

    // A relative caCertificate is resolved against the config file's folder. On failure load
    // returns nothing and sets an error; on success the error stays empty.
    void serviceConfigResolvesFilesAndRefusesPlainHttp() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"client-config.json"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        QString error;
        const auto config = kit::ServiceConfig::load(path, &error);
        QCOMPARE(config.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (valid) {
            QCOMPARE(config->baseUrl, QUrl(u"https://127.0.0.1:9443"_qs));
            QCOMPARE(config->companyDomain, u"example.org"_qs);
            QCOMPARE(config->caCertificate, dir.filePath(u"ca.pem"_qs));
            // Without "places" the list is empty; with it, it holds the single HQ entry.
            const QList<kit::NamedPlace> expected =
                json.contains("places") ? QList<kit::NamedPlace>{{u"HQ"_qs, 46.05, 14.5}}
                                        : QList<kit::NamedPlace>{};
            QCOMPARE(config->places, expected);
        }
    }
};

// Only the core event loop is needed.
QTEST_GUILESS_MAIN(KitCoreTest)
#include "tst_kitcore.moc"
