// The settings tab against a real development backend over verified TLS: an employee signs in,
// the push switch registers and withdraws the device, and logout returns to the landing screen,
// which a new start opens as well.
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "shell/SetttingsViewController.h"
#include "signin/LandingViewController.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Assets.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableView.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The application's console lines; everything else goes on to the test's own output.
QStringList consoleLines;
QtMessageHandler testOutput = nullptr;
void captureConsole(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (QByteArray(context.category) == "orvane.app")
        consoleLines.append(message);
    else if (testOutput)
        testOutput(type, context, message);
}
} // namespace

class SettingsEndToEndTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    DevServerProcess server;

    template <class T> T *top() { return qobject_cast<T *>(stack->topViewController()); }

    SetttingsViewController *signInToSettings() {
        stack->setViewControllers({new LandingViewController}, false);
        MainTabBarController *tabs =
            signInFromLanding(stack, u"ana.novak@orvane.example"_s, u"Ljubljana-2024"_s);
        if (!tabs)
            return nullptr;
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
        installEnvironment([&](kit::Environment &e) { server.useIn(e); });
        consoleLines.clear();
        testOutput = qInstallMessageHandler(captureConsole);
        openStack(new LandingViewController);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
    }

    void cleanup() {
        qInstallMessageHandler(nullptr);
        tearDown();
    }

    // The backend accepts both requests with the session the sign-in stored.
    void pushSwitchRegistersAndWithdrawsTheDevice() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        // Only now: the login screen hands a token over on its own.
        messaging->token = u"e2e-device-1"_s;
        QVERIFY(!settings->notificationsSwitch->isOn());
        consoleLines.clear();
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(consoleLines.filter(u"HTTP 200"_s).size(), 1, 15000);
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(consoleLines.filter(u"HTTP 200"_s).size(), 2, 15000);
        QVERIFY2(consoleLines.filter(u"HTTP 4"_s).isEmpty(), qPrintable(consoleLines.join(u'\n')));
    }

    // Saves the window as it is now, with ORVANE_SCREENSHOTS naming a folder.
    void save(const QString &name) {
        const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(900); // fades, for the picture only
        window->grab().save(folder + u'/' + name + u".png"_s);
    }

    // Dark mode chosen on the settings tab reaches the catalogue's tab, the bars, and the list and
    // details pushed after it; light mode comes back on all of them.
    void darkModeFromSettingsReachesTheCatalogue() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        auto *tabs = top<MainTabBarController>();
        auto *categories =
            qobject_cast<CategoriesViewController *>(tabs->viewControllers().first());
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);

        QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
        QCOMPARE(window->overrideUserInterfaceStyle(), kit::InterfaceStyle::Dark);
        const QColor dark = *kit::Assets::color(u"OrvaneBackground"_s, kit::InterfaceStyle::Dark);
        const auto drawnAt = [this](QWidget *widget, QPoint at) {
            return window->grab().toImage().pixelColor(widget->mapTo(window.get(), at));
        };
        save(u"dark-settings"_s);
        QCOMPARE(drawnAt(stack->navigationBar(), {2, 2}), dark);
        QCOMPARE(drawnAt(tabs->tabBar(), {2, kit::TabBar::height - 2}), dark);

        tabs->setSelectedIndex(0);
        QCOMPARE(categories->traitCollection().userInterfaceStyle, kit::InterfaceStyle::Dark);
        save(u"dark-benefits-tab"_s);

        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        auto *list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(!list->benefits.isEmpty() && !list->tableView->isHidden(), 15000);
        // The list lies on the appearance's plain background, not the catalogue's.
        QTRY_VERIFY(drawnAt(list->view(), {2, list->view()->height() - 2}).lightness() < 64);
        save(u"dark-benefits-list"_s);

        list->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        auto *details = top<BenefitDetailsViewController>();
        QTRY_COMPARE(drawnAt(details->view(), {2, details->view()->height() - 2}), dark);
        save(u"dark-details"_s);

        // Back on the settings tab, light again, and the pushed screens' way back is light too.
        stack->popToViewController(tabs, false);
        tabs->setSelectedIndex(3);
        QVERIFY(settings->darkModeSwitch->isOn());
        QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
        QCOMPARE(window->overrideUserInterfaceStyle(), kit::InterfaceStyle::Light);
        QCOMPARE(drawnAt(stack->navigationBar(), {2, 2}),
                 *kit::Assets::color(u"OrvaneBackground"_s, kit::InterfaceStyle::Light));
    }

    void logoutReturnsToTheLandingScreenAlsoOnTheNextStart() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        QVERIFY(SessionStore::token().has_value());
        saveScreenshots(window.get(), u"settings"_s);

        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<kit::AlertController *>(settings->presentedViewController()));
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        saveScreenshots(window.get(), u"settings-logout-alert"_s);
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
