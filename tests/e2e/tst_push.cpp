// A notification from the development backend, end to end: the app starts signed in, its push
// channel registers with the backend and hands the device's token over, the backend sends a
// notification naming a benefit while the window is not in front, the desktop's notification
// service (a fake one on a private session bus) shows it, and clicking it opens that benefit's
// details, fetched from the backend, on the root stack.
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "components/Translations.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/NotificationBus.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/desktop/DesktopNotifications.h"
#include "kit/core/dev/DevPushMessaging.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class PushEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    PrivateBus bus;
    std::unique_ptr<FakeNotificationService> service;
    std::shared_ptr<kit::DevPushMessaging> push;

    // A seeded benefit's title, as the backend serves it.
    static QString seededTitle(qint64 id) {
        QFile seed(QStringLiteral(ORVANE_SOURCE_DIR "/devserver/seed/seed.json"));
        if (!seed.open(QIODevice::ReadOnly))
            return {};
        const auto benefits =
            QJsonDocument::fromJson(seed.readAll()).object().value(u"benefits"_s).toArray();
        for (const auto &benefit : benefits)
            if (benefit.toObject().value(u"id"_s).toInteger() == id)
                return benefit.toObject().value(u"title"_s).toString();
        return {};
    }

private slots:
    void initTestCase() {
        QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = bus.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        service = std::make_unique<FakeNotificationService>(bus.connect(u"service"_s));
        QVERIFY(service->start());
    }

    // The real clock, transport and development push channel, as the product installs them.
    void init() {
        useBackend([&](kit::Environment &e) {
            push = std::make_shared<kit::DevPushMessaging>(
                kit::DevPushMessaging::Options{server.config.pushEndpoint,
                                               server.config.devSecretFile,
                                               server.config.caCertificate,
                                               {}},
                e.transport);
            e.messaging = push;
        });
    }

    void cleanup() {
        tearDown();
        push.reset();
    }

    void aSentNotificationOpensItsBenefitWhenClicked() {
        const qint64 benefitId = 2;
        const QString title = seededTitle(benefitId);
        QVERIFY(!title.isEmpty());

        // Signed in on an earlier run: the session is stored when the app starts.
        QVERIFY(storeEmployeeSession(server));

        SceneDelegate scene;
        AppDelegate app;
        app.sceneDelegate = &scene;
        app.desktopNotifications = std::make_shared<kit::DesktopNotifications>(
            kit::DesktopNotifications::Options{u"Orvane Quil"_s, u"orvane-quil"_s, u"Open"_s,
                                               [this] { return bus.connect(u"app"_s); }});
        scene.sessionDidLoad = [&app] { app.didFinishLaunching(); };
        scene.sceneWillConnect();
        kit::NavigationController *root = scene.rootNavigationController();
        QVERIFY(root);
        QVERIFY(qobject_cast<MainTabBarController *>(root->topViewController()));
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));

        // The push channel registers, and the backend takes its token for this user.
        QTRY_VERIFY_WITH_TIMEOUT(push->registrationToken().has_value(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(defaults->string(SessionStore::pushTokenKey),
                                  push->registrationToken(), 15000);

        // The user is elsewhere when the backend sends.
        QApplication::setActiveWindow(nullptr);
        const QJsonObject notification{{u"title"_s, u"New benefit"_s},
                                       {u"body"_s, u"Tea & cake <today>"_s},
                                       {u"benefitId"_s, QString::number(benefitId)},
                                       {u"email"_s, u"ana.novak@orvane.example"_s}};
        const auto [status, answer] =
            server.call("POST", u"/dev/push/send"_s, QJsonDocument(notification).toJson());
        QCOMPARE(status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer).object().value(u"delivered"_s).toInt(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(service->calls.size(), 1, 15000);
        const FakeNotificationService::Call shown = service->calls.constFirst();
        QCOMPARE(shown.summary, u"New benefit"_s);
        QCOMPARE(shown.body, u"Tea & cake <today>"_s);
        QVERIFY(shown.actions.contains(u"default"_s));
        QCOMPARE(root->viewControllers().size(), 1);

        service->invoke(shown.id);
        QTRY_VERIFY(qobject_cast<BenefitDetailsViewController *>(root->topViewController()));
        auto *details = qobject_cast<BenefitDetailsViewController *>(root->topViewController());
        QCOMPARE(details->benefitIdFromPush, std::optional<qint64>(benefitId));
        QCOMPARE(root->viewControllers().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(details->benefitName->text(), title, 15000);
        saveScreenshots(scene.window(), u"push-details"_s);
    }
};

QTEST_MAIN(PushEndToEndTest)
#include "tst_push.moc"
