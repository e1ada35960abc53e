// The kit's non-visual mechanisms: clock and timers, the user-defaults store, the environment
// override, the notification centre and the service configuration.
#include "SessionStore.h"
#include "kit/core/Clock.h"
#include "kit/core/Environment.h"
#include "kit/core/ServiceConfig.h"
#include "kit/core/Timer.h"
#include "kit/core/UserDefaults.h"
#include "kit/testing/ManualClock.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class KitCoreTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
        auto cancelled = clock.schedule(200ms, [&] { ran << u"never"_qs; });
        cancelled.cancel();

        clock.advance(99ms);
        QVERIFY(ran.isEmpty());
        clock.advance(201ms);
        QCOMPARE(ran, (QStringList{u"a"_qs, u"b"_qs, u"a2"_qs, u"c"_qs}));
        QCOMPARE(clock.elapsed(), 300);
        QCOMPARE(clock.now(), kit::ManualClock().now().addMSecs(300));
        QCOMPARE(clock.pendingCount(), 0);
    }

    void secondsAreRoundedToMilliseconds() {
        QCOMPARE(kit::seconds(0.2).count(), 200);
        QCOMPARE(kit::seconds(2.8).count(), 2800);
        QCOMPARE(kit::seconds(0.05 * 3).count(), 150);
    }

    void timerRestartsAndRepeats() {
        auto clock = std::make_shared<kit::ManualClock>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) { e.clock = clock; }};
        int fired = 0;
        kit::Timer debounce;
        debounce.start(2000ms, false, [&] { ++fired; });
        clock->advance(1500ms);
        debounce.start(2000ms, false, [&] { ++fired; }); // a keystroke restarts the wait
        clock->advance(1500ms);
        QCOMPARE(fired, 0);
        clock->advance(500ms);
        QCOMPARE(fired, 1);
        QVERIFY(!debounce.isValid());

        kit::Timer ticker;
        ticker.start(100ms, true, [&] { ++fired; });
        clock->advance(350ms);
        QCOMPARE(fired, 4);
        ticker.invalidate();
        clock->advance(1000ms);
        QCOMPARE(fired, 4);
    }

    void environmentOverrideRestoresThePreviousWorld() {
        const auto before = kit::env().defaults;
        {
            auto memory = std::make_shared<kit::MemoryUserDefaults>();
            kit::EnvironmentOverride scope{[&](kit::Environment &e) { e.defaults = memory; }};
            QCOMPARE(kit::env().defaults, memory);
        }
        QCOMPARE(kit::env().defaults, before);
    }

    void userDefaultsReadsOfMissingKeys() {
        QTemporaryDir dir;
        kit::SettingsUserDefaults defaults(dir.filePath(u"store/settings.ini"_qs));
        QCOMPARE(defaults.string(u"token"_qs), std::nullopt);
        QCOMPARE(defaults.boolValue(u"guest_login"_qs), false);
        QCOMPARE(defaults.doubleValue(u"42"_qs), std::nullopt);
    }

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
        QCOMPARE(reader.string(u"empty"_qs), std::optional<QString>(QString()));

        defaults.removeObject(u"guest_login"_qs);
        QCOMPARE(kit::SettingsUserDefaults(path).boolValue(u"guest_login"_qs), false);

        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 owner);
        const auto folder = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    }

    void sessionTokenPresenceNotContentDecides() {
        auto secure = std::make_shared<kit::MemorySecureStore>();
        auto defaults = std::make_shared<kit::MemoryUserDefaults>();
        kit::EnvironmentOverride scope{[&](kit::Environment &e) {
            e.secureStore = secure;
            e.defaults = defaults;
        }};
        QVERIFY(!SessionStore::token());
        SessionStore::setToken(QString());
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

    void serviceConfigResolvesFilesAndRefusesPlainHttp_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << QByteArray("{\"baseUrl\": \"https://127.0.0.1:9443\", "
                                                "\"companyDomain\": \"example.org\", "
                                                "\"caCertificate\": \"ca.pem\"}")
                                  << true;
        QTest::newRow("plain http") << QByteArray("{\"baseUrl\": \"http://127.0.0.1:9443\"}")
                                    << false;
        QTest::newRow("no base url") << QByteArray("{\"companyDomain\": \"example.org\"}")
                                     << false;
        QTest::newRow("not json") << QByteArray("baseUrl=https://x") << false;
        QTest::newRow("http push endpoint") << QByteArray("{\"baseUrl\": \"https://h\", "
                                                          "\"pushEndpoint\": \"http://h/p\"}")
                                            << false;
    }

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
        }
    }
};

QTEST_GUILESS_MAIN(KitCoreTest)
#include "tst_kitcore.moc"
