// Push notifications in the application: the token handed to the backend, a tapped notification
// opening its benefit on the root stack (also when it comes before the first screen), and
// notifications that arrive while the window is not in front going to the desktop's notification
// service on a private session bus.
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "components/Translations.h"
#include "kit/core/Environment.h"
#include "kit/core/desktop/DesktopNotifications.h"
#include "kit/ui/navigation/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchViewController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "support/ConsoleCapture.h"
#include "support/NotificationBus.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {} // namespace

class PushTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    PrivateBus bus;
    std::unique_ptr<FakeNotificationService> service;
    int connections = 0;

    // A scene as at start-up, its first screen chosen from an empty session (the landing screen),
    // and an application delegate that has done its launch work.
    struct App {
        SceneDelegate scene;
        AppDelegate delegate;
    };

    std::unique_ptr<App> launch(bool withDesktop = false, int maxPending = 8) {
        auto app = std::make_unique<App>();
        app->delegate.sceneDelegate = &app->scene;
        if (withDesktop)
            app->delegate.desktopNotifications = notifications(maxPending);
        app->scene.sceneWillConnect();
        app->delegate.didFinishLaunching();
        return app;
    }

    std::shared_ptr<kit::DesktopNotifications> notifications(int maxPending = 8) {
        const QString name = u"client-"_s + QString::number(++connections);
        return std::make_shared<kit::DesktopNotifications>(kit::DesktopNotifications::Options{
            u"Orvane Quil"_s, u"orvane-quil"_s, u"Open"_s,
            [this, name] { return bus.connect(name); }, maxPending});
    }

    static QList<kit::ViewController *> rootScreens(const App &app) {
        return app.scene.rootNavigationController()->viewControllers();
    }

    static BenefitDetailsViewController *detailsOnTop(const App &app) {
        return qobject_cast<BenefitDetailsViewController *>(
            app.scene.rootNavigationController()->topViewController());
    }

    // What the messaging client does when the push channel delivers.
    void deliver(const QVariantMap &payload) const { messaging->onNotification(payload); }

    static void putInFront(App &app) {
        app.scene.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.scene.window()));
    }

    static void sendToBackground() { QApplication::setActiveWindow(nullptr); }

private slots:
    void initTestCase() {
        installTranslations(*QCoreApplication::instance());
        registerScreens();
        const QString error = bus.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Connections stay open for the whole run: the bus library aborts on a private
        // connection that is dropped, and a name is never reused.
        service = std::make_unique<FakeNotificationService>(bus.connect(u"service"_s));
    }

    void init() {
        installEnvironment();
        // The details screen asks for its benefit; that request stays unanswered here.
        transport->autoDeliver = false;
        service->calls.clear();
        service->capabilities = {u"actions"_s, u"body"_s};
        QVERIFY(service->start());
    }

    void cleanup() {
        service->stop();
        tearDown();
    }

    void tapOpensTheBenefitItNames_data() {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<std::optional<qint64>>("benefitId");
        const auto id = [](qint64 value) { return std::optional<qint64>(value); };
        const auto row = [](const char *name, const QVariant &value, std::optional<qint64> id) {
            QTest::newRow(name) << QVariantMap{{u"title"_s, u"New"_s}, {u"benefitId"_s, value}}
                                << true << id;
        };
        row("digits", u"12"_s, id(12));
        row("signed", u"-3"_s, id(-3));
        row("plus sign", u"+7"_s, id(7));
        row("letters", u"abc"_s, std::nullopt);
        row("digits and letters", u"12a"_s, std::nullopt);
        row("spaces around", u" 12"_s, std::nullopt);
        row("final line break", u"12\n"_s, std::nullopt);
        row("empty", QString(), std::nullopt);
        row("beyond 64 bits", u"9223372036854775808"_s, std::nullopt);
        row("largest", u"9223372036854775807"_s, id(9223372036854775807));
        row("non-ASCII digits", u"\u0661\u0662"_s, std::nullopt);
        row("JSON number", 12.0, id(12));
        row("JSON integer", qint64{12}, id(12));
        row("fraction", 12.5, std::nullopt);
        row("number beyond 64 bits", 1e19, std::nullopt);
        row("true", true, std::nullopt);
        QTest::newRow("no benefitId") << QVariantMap{{u"title"_s, u"New"_s}, {u"body"_s, u"12"_s}}
                                      << false << std::optional<qint64>();
    }

    void tapOpensTheBenefitItNames() {
        QFETCH(QVariantMap, payload);
        QFETCH(bool, opens);
        QFETCH(std::optional<qint64>, benefitId);
        auto app = launch();
        QCOMPARE(rootScreens(*app).size(), 1);

        messaging->onNotificationTapped(payload);
        settle();

        QCOMPARE(rootScreens(*app).size(), opens ? 2 : 1);
        if (!opens)
            return;
        BenefitDetailsViewController *details = detailsOnTop(*app);
        QVERIFY(details);
        QCOMPARE(details->benefitIdFromPush, benefitId);
        // With an id the screen fetches that benefit; without one it asks for nothing.
        QCOMPARE(transport->requests().size(), benefitId ? 1 : 0);
        if (benefitId)
            QVERIFY(transport->lastRequest().url.path().endsWith(u"/benefits/"_s +
                                                                 QString::number(*benefitId)));
    }

    // The notification that starts the app is tapped before there is a first screen: its
    // benefit opens on top of the first screen once that is in place, not under the launch
    // screen and not never.
    void tapBeforeTheFirstScreenWaitsForIt_data() {
        QTest::addColumn<bool>("windowExists");
        QTest::newRow("before the window") << false;
        QTest::newRow("while the session is read") << true;
    }

    void tapBeforeTheFirstScreenWaitsForIt() {
        QFETCH(bool, windowExists);
        App app;
        app.delegate.sceneDelegate = &app.scene;
        app.scene.openSecureStore = [this](auto done) {
            clock->schedule(kit::seconds(1.0), [this, done] { done(secure); });
        };
        app.delegate.didFinishLaunching();
        if (windowExists)
            app.scene.sceneWillConnect();

        messaging->onNotificationTapped({{u"benefitId"_s, u"12"_s}});
        if (windowExists) {
            QCOMPARE(rootScreens(app).size(), 1);
            QVERIFY(qobject_cast<LaunchViewController *>(rootScreens(app).constFirst()));
        } else {
            app.scene.sceneWillConnect();
        }
        clock->advance(kit::seconds(1.0));
        settle();

        const auto screens = rootScreens(app);
        QCOMPARE(screens.size(), 2);
        QVERIFY(qobject_cast<LandingViewController *>(screens.constFirst()));
        QVERIFY(detailsOnTop(app));
        QCOMPARE(detailsOnTop(app)->benefitIdFromPush, std::optional<qint64>(12));
    }

    // The token goes to the backend with the session and is kept once the backend takes it;
    // without a session nothing is sent (the backend could only refuse it), and sign-in hands it
    // over later.
    void tokenIsKeptOnlyWhenTheBackendTakesIt_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status"); // 0: nothing sent
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << true << 200 << true;
        QTest::newRow("session refused") << true << 401 << false;
        QTest::newRow("server error") << true << 500 << false;
        QTest::newRow("signed out") << false << 0 << false;
    }

    void tokenIsKeptOnlyWhenTheBackendTakesIt() {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(bool, kept);
        const ConsoleCapture capture({"orvane.app", "default"});
        auto app = launch();
        if (signedIn) // since launch: the callback comes at times of the client's choosing
            SessionStore::setToken(u"session-3"_s);
        if (status)
            transport->respondJson(status, "{}");
        messaging->onRegistrationToken(u"REG-1"_s);
        QCOMPARE(transport->requests().size(), status ? 1 : 0);
        if (status) {
            QCOMPARE(transport->lastRequest().method, QByteArray("PUT"));
            QCOMPARE(transport->lastRequest().url.path(), u"/mobile/v1/user/REG-1"_s);
            QCOMPARE(transport->lastRequest().header("Authorization"),
                     QByteArray("Bearer session-3"));
        }
        transport->deliverAll();

        QCOMPARE(defaults->string(SessionStore::pushTokenKey),
                 kept ? std::optional<QString>(u"REG-1"_s) : std::nullopt);
        QCOMPARE(capture.lines().contains(u"set user token"_s), kept);
        QCOMPARE(capture.linesStartingWith(u"HTTP "_s).size(), status ? 1 : 0);
        if (status)
            QCOMPARE(capture.linesStartingWith(u"HTTP "_s + QString::number(status)).size(), 1);
    }

    // The messaging client lives on after the delegates: what it delivers then reaches nothing.
    void nothingReachesAGoneDelegate() {
        auto app = launch(true);
        QVERIFY(messaging->onNotification && messaging->onNotificationTapped &&
                messaging->onRegistrationToken);
        app.reset();
        QVERIFY(!messaging->onNotification);
        QVERIFY(!messaging->onNotificationTapped);
        QVERIFY(!messaging->onRegistrationToken);
    }

    // A notification while the window is active is not shown and not logged; one that arrives
    // while it is not goes to the console (secrets redacted) and to the desktop.
    void shownOnlyWhenTheWindowIsNotInFront() {
        const ConsoleCapture capture({"orvane.app", "default"});
        auto app = launch(true);
        putInFront(*app);
        deliver({{u"title"_s, u"In front"_s}, {u"body"_s, u"not shown"_s}});

        sendToBackground();
        deliver({{u"title"_s, u"Spa weekend"_s},
                 {u"body"_s, u"20% off\nuntil May"_s},
                 {u"benefitId"_s, u"12"_s},
                 {u"token"_s, u"SECRET-1"_s}});
        QTRY_COMPARE(service->calls.size(), 1);
        const FakeNotificationService::Call call = service->calls.constFirst();
        QCOMPARE(call.summary, u"Spa weekend"_s);
        QCOMPARE(call.body, u"20% off\nuntil May"_s);
        QCOMPARE(call.appName, u"Orvane Quil"_s);
        QCOMPARE(call.appIcon, u"orvane-quil"_s);
        QCOMPARE(call.actions, QStringList({u"default"_s, u"Open"_s}));

        const QStringList logged = capture.linesStartingWith(u"userInfo: "_s);
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.constFirst().contains(u"\"benefitId\":\"12\""_s),
                 qPrintable(logged.constFirst()));
        QVERIFY(!logged.constFirst().contains(u"SECRET-1"_s));
        // One line: a line break in the payload cannot start a console line of its own.
        QVERIFY(!logged.constFirst().contains(u'\n'));
    }

    // Clicking the desktop notification is the tap: its benefit opens on the root stack.
    void defaultActionOpensTheBenefit() {
        auto app = launch(true);
        putInFront(*app);
        sendToBackground();
        deliver({{u"title"_s, u"Spa"_s}, {u"body"_s, u"b"_s}, {u"benefitId"_s, u"12"_s}});
        QTRY_COMPARE(service->calls.size(), 1);
        service->invoke(service->calls.constFirst().id);

        QTRY_VERIFY(detailsOnTop(*app));
        QCOMPARE(detailsOnTop(*app)->benefitIdFromPush, std::optional<qint64>(12));
        QCOMPARE(rootScreens(*app).size(), 2);
    }

    // Only the default action of a notification still remembered counts. Ordered signals make
    // the last, live click the point where every earlier one has been seen.
    void onlyRememberedNotificationsOpen_data() {
        QTest::addColumn<QString>("forgetBy");
        QTest::newRow("closed") << u"closed"_s;
        QTest::newRow("pushed out by newer ones") << u"newer"_s;
        QTest::newRow("another action") << u"action"_s;
        QTest::newRow("another application's") << u"foreign"_s;
    }

    void onlyRememberedNotificationsOpen() {
        QFETCH(QString, forgetBy);
        auto shown = notifications(2);
        QList<QVariantMap> opened;
        shown->onActivated = [&](const QVariantMap &payload) { opened << payload; };
        const auto payload = [](int n) { return QVariantMap{{u"n"_s, n}}; };
        shown->show(u"first"_s, {}, payload(1));
        QTRY_COMPARE(service->calls.size(), 1);
        const uint first = service->calls.constFirst().id;

        if (forgetBy == u"closed")
            service->close(first);
        shown->show(u"second"_s, {}, payload(2));
        if (forgetBy == u"newer")
            shown->show(u"third"_s, {}, payload(3));
        QTRY_COMPARE(service->calls.size(), forgetBy == u"newer" ? 3 : 2);
        const uint last = service->calls.constLast().id;

        if (forgetBy == u"action")
            service->invoke(first, u"dismiss"_s);
        else if (forgetBy == u"foreign")
            service->invoke(last + 100);
        else
            service->invoke(first);
        service->invoke(last);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.constFirst(), payload(forgetBy == u"newer" ? 3 : 2));
        // A notification opens once.
        service->invoke(last);
        shown->show(u"sync"_s, {}, payload(9));
        QTRY_COMPARE(service->calls.size(), forgetBy == u"newer" ? 4 : 3);
        service->invoke(service->calls.constLast().id);
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened.constLast(), payload(9));
    }

    // The body is plain text: a service that reads markup gets it escaped, one that does not
    // gets it as it is.
    void bodyIsPlainText_data() {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markup service") << true << u"&lt;b&gt;A &amp; B&lt;/b&gt; &amp;amp;"_s;
        QTest::newRow("plain service") << false << u"<b>A & B</b> &amp;"_s;
    }

    void bodyIsPlainText() {
        QFETCH(bool, markup);
        QFETCH(QString, expected);
        if (markup)
            service->capabilities << u"body-markup"_s;
        auto shown = notifications();
        shown->show(u"<i>title</i>"_s, u"<b>A & B</b> &amp;"_s, {});
        QTRY_COMPARE(service->calls.size(), 1);
        QCOMPARE(service->calls.constFirst().body, expected);
        QCOMPARE(service->calls.constFirst().summary, u"<i>title</i>"_s);
    }

    // Without a service, or without a bus, a notification is dropped with one console line; the
    // next one finds a service that has started since.
    void withoutAServiceOneConsoleLine_data() {
        QTest::addColumn<bool>("busExists");
        QTest::newRow("no service") << true;
        QTest::newRow("no bus") << false;
    }

    void withoutAServiceOneConsoleLine() {
        QFETCH(bool, busExists);
        service->stop();
        const ConsoleCapture capture({"orvane.app", "default"});
        auto shown =
            busExists
                ? notifications()
                : std::make_shared<kit::DesktopNotifications>(kit::DesktopNotifications::Options{
                      u"Orvane Quil"_s, u"orvane-quil"_s, u"Open"_s, [] {
                          return QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_s,
                                                               u"nobus"_s);
                      }});
        shown->show(u"one"_s, {}, {});
        shown->show(u"two"_s, {}, {});
        QTRY_COMPARE(capture.linesStartingWith(u"notifications: "_s).size(), 1);
        QVERIFY(capture.linesStartingWith(u"notifications: "_s)
                    .constFirst()
                    .contains(u"no notification service"_s));
        if (!busExists)
            return;
        QVERIFY(service->start());
        shown->show(u"three"_s, {}, {});
        QTRY_COMPARE(service->calls.size(), 1);
        QCOMPARE(service->calls.constFirst().summary, u"three"_s);
        QCOMPARE(capture.linesStartingWith(u"notifications: "_s).size(), 1);
    }
};

QTEST_MAIN(PushTest)
#include "tst_push.moc"
