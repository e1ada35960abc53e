// The settings tab against a real development backend over verified TLS: an employee signs in,
// the push switch registers and withdraws the device, logout returns to the landing screen, which
// a new start opens as well, and the next person to sign in on the computer finds nothing of the
// previous one.
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/RateViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "idcard/CircularCropViewController.h"
#include "idcard/OrvaneIdViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "support/ConsoleCapture.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/lists/CollectionView.h"
#include "kit/ui/lists/TableView.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/Switch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every test signs in through the live backend from a fresh landing screen; init and cleanup put
// up and take down the console capture, stack and environment around each one.
class SettingsEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    std::optional<ConsoleCapture> console; // the application's lines

    // Selects tab 3 and calls view() so the settings switches and buttons are built before tests
    // click them; returns null if sign-in fails or that tab is not the settings screen.
    SettingsViewController *signInToSettings() {
        MainTabBarController *tabs = signInAsEmployee();
        if (!tabs)
            return nullptr;
        tabs->setSelectedIndex(3);
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        if (settings)
            settings->view();
        return settings;
    }

private slots:
    void initTestCase() {
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The capture starts before the landing screen opens, so it holds every matching line of the
    // test. Each test also starts in light style, the state the dark-mode test switches away from
    // and back to.
    void init() {
        useBackend();
        console.emplace(QList<QByteArray>{"orvane.app"});
        openStack(new LandingViewController);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
    }

    void cleanup() {
        // The capture is dropped before tearDown, so lines from the teardown do not reach it.
        console.reset();
        tearDown();
    }

    // The backend accepts both requests with the session the sign-in stored.
    void pushSwitchRegistersAndWithdrawsTheDevice() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        // Only now: the login screen hands a token over on its own.
        messaging->token = u"e2e-device-1"_s;
        QVERIFY(!settings->notificationsSwitch->isOn());
        // Clearing here keeps the sign-in's own "HTTP 200" lines out of the count: the first tap
        // must add exactly one and the second tap one more.
        console->clear();
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(console->linesWith(u"HTTP 200"_s).size(), 1, 15000);
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(console->linesWith(u"HTTP 200"_s).size(), 2, 15000);
        // Neither request may get a 4xx answer; the captured text is printed if one did.
        QVERIFY2(console->linesWith(u"HTTP 4"_s).isEmpty(), qPrintable(console->text()));
    }

    // Saves the window as it is now, with ORVANE_SCREENSHOTS naming a folder.
    void save(const QString &name) {
        // Without the variable nothing is waited for and nothing is written, so ordinary runs keep
        // their speed.
        const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(900); // fades, for the picture only
        // Each name becomes one PNG in the folder; a second save under the same name replaces the
        // first.
        window->grab().save(folder + u'/' + name + u".png"_s);
    }

    // Dark mode chosen on the settings tab reaches the catalogue's tab, the bars, and the list and
    // details pushed after it; light mode comes back on all of them.
    void darkModeFromSettingsReachesTheCatalogue() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        auto *tabs = top<MainTabBarController>();
        // The first tab's controller is taken directly, because tab 3 is the selected one at this
        // point.
        auto *categories =
            qobject_cast<CategoriesViewController *>(tabs->viewControllers().first());
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);

        QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
        // The switch sets the window's style at once, with no wait in between.
        QCOMPARE(window->overrideUserInterfaceStyle(), kit::InterfaceStyle::Dark);
        const QColor dark = *kit::Assets::color(u"OrvaneBackground"_s, kit::InterfaceStyle::Dark);
        // Grabs the whole window and reads one pixel at a point given in the widget's own
        // coordinates. For example, {2, 2} on the navigation bar is two pixels in from its
        // top-left corner, mapped into the window.
        const auto drawnAt = [this](QWidget *widget, QPoint at) {
            return window->grab().toImage().pixelColor(widget->mapTo(window.get(), at));
        };
        save(u"dark-settings"_s);
        QCOMPARE(drawnAt(stack->navigationBar(), {2, 2}), dark);
        // A point two pixels above the tab bar's bottom edge, inside the bar whatever its width.
        QCOMPARE(drawnAt(tabs->tabBar(), {2, kit::TabBar::height - 2}), dark);

        tabs->setSelectedIndex(0);
        // The catalogue tab had not been shown since the switch, yet it reports dark once
        // selected.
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
        // The details screen is drawn in the exact dark background asset, unlike the list above.
        QTRY_COMPARE(drawnAt(details->view(), {2, details->view()->height() - 2}), dark);
        save(u"dark-details"_s);

        // Back on the settings tab, light again, and the pushed screens' way back is light too.
        stack->popToViewController(tabs, false);
        tabs->setSelectedIndex(3);
        // The switch keeps its state across the pushes and pops on the other tab.
        QVERIFY(settings->darkModeSwitch->isOn());
        QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
        QCOMPARE(window->overrideUserInterfaceStyle(), kit::InterfaceStyle::Light);
        QCOMPARE(drawnAt(stack->navigationBar(), {2, 2}),
                 *kit::Assets::color(u"OrvaneBackground"_s, kit::InterfaceStyle::Light));
    }

    // How many of the account's devices a notification reaches now.
    int notificationsReach(const QString &email) {
        // Each call asks the backend's development endpoint to send a real notification and
        // returns its "delivered" count. toInt(-1) and the status check turn a failed call or a
        // missing field into -1, which never matches the 0 or 1 the tests wait for.
        const QJsonObject message{
            {u"title"_s, u"New benefit"_s}, {u"body"_s, u"For you"_s}, {u"email"_s, email}};
        const auto [status, answer] =
            server.call("POST", u"/dev/push/send"_s, QJsonDocument(message).toJson());
        return status == 200
                   ? QJsonDocument::fromJson(answer).object().value(u"delivered"_s).toInt(-1)
                   : -1;
    }

    // The ID card tab of the main screen on top.
    OrvaneIdViewController *idCard() {
        // Returns null if the main tab bar is not on top or tab 2 is not the ID card screen.
        auto *tabs = top<MainTabBarController>();
        if (!tabs)
            return nullptr;
        tabs->setSelectedIndex(2);
        return qobject_cast<OrvaneIdViewController *>(tabs->selectedViewController());
    }

    // A new dialog comes from the storyboard on each call. Its benefitId is set before it is
    // presented, without animation, over the tab bar.
    RateViewController *openRating(qint64 benefitId) {
        auto *tabs = top<MainTabBarController>();
        auto *dialog = qobject_cast<RateViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"RateViewController"_s));
        if (!tabs || !dialog)
            return nullptr;
        dialog->benefitId = benefitId;
        tabs->present(dialog, false);
        return dialog;
    }

    bool logOut() {
        auto *tabs = top<MainTabBarController>();
        if (!tabs)
            return false;
        tabs->setSelectedIndex(3);
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        if (!settings)
            return false;
        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        // Uses qWaitFor's default timeout of five seconds for the alert.
        if (!QTest::qWaitFor([settings] {
                return qobject_cast<kit::AlertController *>(settings->presentedViewController());
            }))
            return false;
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        return alert->tapAction(qtTrId("str_ok")) &&
               QTest::qWaitFor(
                   [this] {
                       // A stack of exactly one controller, the landing screen, means logout
                       // replaced the whole stack rather than pushing onto it.
                       return stack->viewControllers().size() == 1 && top<LandingViewController>();
                   },
                   5000);
    }

    // Ana and then Marko on one computer: Ana's photo, rating and notifications stay hers.
    void theNextAccountGetsNothingOfThePrevious() {
        // The folder is local to this test, so everything both accounts write to it goes when the
        // function returns.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        useBackend([&](kit::Environment &e) { e.files.dataDirectory = data.filePath(u"app"_s); });
        openStack(new LandingViewController);
        // This computer's push registration, as the messaging client gets it.
        const auto [status, registration] = server.call("POST", u"/dev/push/register"_s);
        QCOMPARE(status, 200);
        messaging->token =
            QJsonDocument::fromJson(registration).object().value(u"registrationToken"_s).toString();
        QVERIFY(!messaging->token->isEmpty());
        const QString ana = u"ana.novak@orvane.example"_s;
        const QString marko = u"marko.kovac@orvane.example"_s;
        // The same benefit is rated by the first account and then read back by both.
        constexpr qint64 benefitId = 2;

        QVERIFY(signInFromLanding(stack, ana, u"Ljubljana-2024"_s));
        // One device after sign-in: the registration token now belongs to the first account.
        QTRY_COMPARE_WITH_TIMEOUT(notificationsReach(ana), 1, 15000);
        OrvaneIdViewController *card = idCard();
        QVERIFY(card);
        QImage picture(120, 120, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        // Hands the picture over as if it had been picked, which pushes the crop screen that is
        // confirmed below.
        card->didFinishPicking(picture);
        QTRY_VERIFY(qobject_cast<CircularCropViewController *>(stack->topViewController()));
        QTest::mouseClick(
            qobject_cast<CircularCropViewController *>(stack->topViewController())->chooseButton,
            Qt::LeftButton);
        QTRY_VERIFY(card->isShowingPhoto());
        RateViewController *dialog = openRating(benefitId);
        QVERIFY(dialog);
        // Key 5 on the star view gives the 5.0 rating read back at the end.
        QTest::keyClick(dialog->starRatingView.data(), Qt::Key_5);
        QTest::mouseClick(dialog->submitButton.data(), Qt::LeftButton);
        // The dialog goes away once the backend has accepted the rating.
        QTRY_VERIFY_WITH_TIMEOUT(!top<MainTabBarController>()->presentedViewController(), 15000);

        QVERIFY(logOut());
        // After logout the device no longer reaches the first account.
        QTRY_COMPARE_WITH_TIMEOUT(notificationsReach(ana), 0, 15000);

        QVERIFY(signInFromLanding(stack, marko, u"Triglav-2864"_s));
        QTRY_COMPARE_WITH_TIMEOUT(notificationsReach(marko), 1, 15000);
        // The device now reaches only the second account.
        QCOMPARE(notificationsReach(ana), 0);
        card = idCard();
        QVERIFY(card);
        // The second account sees no photo and a blank rating for the benefit the first account
        // rated.
        QVERIFY(!card->isShowingPhoto());
        dialog = openRating(benefitId);
        QVERIFY(dialog);
        QCOMPARE(dialog->starRatingView->rating(), 0.0);
        // The dialog is dismissed first, because logOut needs the tab bar on top with nothing
        // presented over it.
        top<MainTabBarController>()->dismiss(false);
        QVERIFY(logOut());
        QTRY_COMPARE_WITH_TIMEOUT(notificationsReach(marko), 0, 15000);

        // Ana's own things wait for her.
        QVERIFY(signInFromLanding(stack, ana, u"Ljubljana-2024"_s));
        card = idCard();
        QVERIFY(card);
        // The first account's photo and rating come back after the second account's session.
        QVERIFY(card->isShowingPhoto());
        dialog = openRating(benefitId);
        QVERIFY(dialog);
        QCOMPARE(dialog->starRatingView->rating(), 5.0);
        // None of the sessions got a 401 at any point in the test.
        QVERIFY2(console->linesWith(u"HTTP 401"_s).isEmpty(), qPrintable(console->text()));
    }

    void logoutReturnsToTheLandingScreenAlsoOnTheNextStart() {
        auto *settings = signInToSettings();
        QVERIFY(settings);
        // A stored token is present before logout.
        QVERIFY(SessionStore::token().has_value());
        saveScreenshots(window.get(), u"settings"_s);

        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<kit::AlertController *>(settings->presentedViewController()));
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        saveScreenshots(window.get(), u"settings-logout-alert"_s);
        QVERIFY(alert->tapAction(qtTrId("str_ok")));
        QTRY_VERIFY_WITH_TIMEOUT(
            stack->viewControllers().size() == 1 && top<LandingViewController>(), 5000);
        // Logout clears both the token and the guest flag.
        QVERIFY(!SessionStore::token());
        QVERIFY(!SessionStore::isGuestLogin());

        // The old window is destroyed before a scene builds a new one, to mimic a fresh start.
        window.reset();
        SceneDelegate scene;
        scene.sceneWillConnect();
        // With no stored session, the new start's root stack holds only the landing screen.
        const auto first = scene.rootNavigationController()->viewControllers();
        QCOMPARE(first.size(), 1);
        QVERIFY(qobject_cast<LandingViewController *>(first.constFirst()));
    }
};

QTEST_MAIN(SettingsEndToEndTest)
#include "tst_settings.moc"
