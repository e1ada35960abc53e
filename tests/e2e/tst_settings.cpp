// The settings tab against a real development backend over verified TLS: an employee signs in,
// the push switch registers and withdraws the device, and logout returns to the landing screen,
// which a new start opens as well.
#include "SessionStore.h"
#include "components/Translations.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "shell/SetttingsViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "support/DevServerProcess.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Switch.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QStringList consoleLines;
void captureConsole(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QByteArray(context.category) == "orvane.app")
        consoleLines.append(message);
}
} // namespace

class SettingsEndToEndTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    DevServerProcess server;

    template <class T> T *top() { return qobject_cast<T *>(stack->topViewController()); }

    // With ORVANE_SCREENSHOTS naming a folder, the screen is saved there in both appearances.
    void shoot(const QString &name) {
        const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        for (const auto style : {kit::InterfaceStyle::Light, kit::InterfaceStyle::Dark}) {
            window->setOverrideUserInterfaceStyle(style);
            QTest::qWait(900); // fades
            const QString suffix = style == kit::InterfaceStyle::Dark ? u"-dark"_s : u"-light"_s;
            window->grab().save(folder + u'/' + name + suffix + u".png"_s);
        }
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
    }

    SetttingsViewController *signInToSettings() {
        stack->setViewControllers({new LandingViewController}, false);
        QTest::mouseClick(top<LandingViewController>()->loginAsEmployeeButton.data(),
                          Qt::LeftButton);
        auto *login = top<LoginViewController>();
        if (!login)
            return nullptr;
        login->view();
        edit(login->userNameTextField, u"ana.novak@orvane.example"_s);
        edit(login->passwordTextField, u"Ljubljana-2024"_s);
        QTest::mouseClick(login->loginButton, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return top<MainTabBarController>() != nullptr; }, 15000))
            return nullptr;
        auto *tabs = top<MainTabBarController>();
        tabs->setSelectedIndex(3);
        auto *settings = qobject_cast<SetttingsViewController *>(tabs->selectedViewController());
        if (settings)
            settings->view();
        return settings;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        installTranslations(*QCoreApplication::instance());
        registerScreens();
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init() {
        kit::net::QnamTransport::Options options;
        options.caCertificate = server.config.caCertificate;
        auto network = std::make_shared<kit::net::QnamTransport>(options);
        installEnvironment([&](kit::Environment &e) {
            e.clock = std::make_shared<kit::SystemClock>();
            e.transport = network;
            e.config = std::make_shared<kit::ServiceConfig>(server.config);
        });
        consoleLines.clear();
        qInstallMessageHandler(captureConsole);
        openStack(new LandingViewController);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
    }

    void cleanup() {
        qInstallMessageHandler(nullptr);
        tearDown();
    }

    // The backend accepts both requests with the session the sign-in stored.
    void pushSwitchRegistersAndWithdrawsTheDevice() {
        messaging->token = u"e2e-device-1"_s;
        auto *settings = signInToSettings();
        QVERIFY(settings);
        QVERIFY(!settings->notificationsSwitch->isOn());
        consoleLines.clear();
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(consoleLines.filter(u"HTTP 200"_s).size(), 1, 15000);
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(consoleLines.filter(u"HTTP 200"_s).size(), 2, 15000);
        QVERIFY2(consoleLines.filter(u"HTTP 4"_s).isEmpty(), qPrintable(consoleLines.join(u'\n')));
    }

    void logoutReturnsToTheLandingScreenAlsoOnTheNextStart() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        QVERIFY(SessionStore::token().has_value());
        shoot(u"settings"_s);

        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<kit::AlertController *>(settings->presentedViewController()));
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        shoot(u"settings-logout-alert"_s);
        QVERIFY(alert->tapAction(qtTrId("str_ok")));
        QTRY_VERIFY_WITH_TIMEOUT(
            stack->viewControllers().size() == 1 && top<LandingViewController>(), 5000);
        QVERIFY(!SessionStore::token());
        QVERIFY(!SessionStore::isGuestLogin());

        window.reset();
        SceneDelegate scene;
        scene.sceneWillConnect();
        const auto first = scene.rootNavigationController()->viewControllers();
        QCOMPARE(first.size(), 1);
        QVERIFY(qobject_cast<LandingViewController *>(first.constFirst()));
    }
};

QTEST_MAIN(SettingsEndToEndTest)
#include "tst_settings.moc"
