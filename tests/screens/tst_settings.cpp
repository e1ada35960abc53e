// The settings tab: the push switch's requests, the dark-mode switch reaching the whole window
// (other tabs, the bars, a screen pushed afterwards), logout with its confirmation, a new start
// after it, and two people signing in one after the other on the same computer.
#include "api/AccountDatabase.h"
#include "api/DistanceOrigin.h"
#include "api/SavedBenefits.h"
#include "api/SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/RateViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/KeyboardConventions.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "idcard/CircularCropViewController.h"
#include "idcard/OrvaneIdViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/ScannerViewController.h"
#include "support/ConsoleCapture.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/Switch.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int idCardTab = 2;
constexpr int settingsTab = 3;

} // namespace

class SettingsTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    std::optional<ConsoleCapture> console; // the application's lines

    // The main screen at the root of the window's stack, showing its settings tab.
    SettingsViewController *openSettings(kit::InterfaceStyle style = kit::InterfaceStyle::Light) {
        // The first tab asks for its categories when it loads; that answer is not what is tested.
        transport->respondJson(200, "{\"data\":[]}");
        auto *tabs = new MainTabBarController;
        openStack(tabs);
        transport->deliverAll();
        transport->clear();
        window->setOverrideUserInterfaceStyle(style);
        tabs->setSelectedIndex(settingsTab);
        settle();
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        if (settings)
            settings->view();
        return settings;
    }

    // The colour drawn at a point of a widget, as the window shows it.
    QColor drawnAt(QWidget *widget, QPoint at) const {
        return window->grab().toImage().pixelColor(widget->mapTo(window.get(), at));
    }

    // The pixel of a widget's area farthest in lightness from `behind`: what its text is drawn in.
    QColor textDrawnIn(QWidget *widget, const QColor &behind) const {
        const QImage shot = window->grab().toImage().copy(
            QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()));
        QColor text = behind;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAbs(shot.pixelColor(x, y).lightness() - behind.lightness()) >
                    qAbs(text.lightness() - behind.lightness()))
                    text = shot.pixelColor(x, y);
        return text;
    }

    static QColor catalogue(const QString &name, kit::InterfaceStyle style) {
        return kit::Assets::color(name, style).value_or(QColor());
    }

    // Signs in on the window's stack as a person does, the backend answering with `token`: an
    // employee (an address) on the login screen, a visitor (a code) by holding the code in front
    // of the scanner's camera. The main tab screen once it is on top.
    MainTabBarController *signIn(const QString &who, const QByteArray &token) {
        const QByteArray accepted = "{\"id_token\":\"" + token + "\"}";
        if (!who.contains(u'@')) {
            stack->pushViewController(new ScannerViewController, false);
            settle();
            transport->respondJson(200, accepted);
            transport->respondJson(200, "{\"data\":[]}"); // the first tab's categories
            if (!camera->deliver({who}))
                return nullptr;
        } else {
            auto *login = qobject_cast<LoginViewController *>(
                kit::Storyboard(u"LoginFlow"_s)
                    .instantiateViewController(u"LoginViewController"_s));
            if (!login)
                return nullptr;
            stack->pushViewController(login, false);
            settle();
            edit(login->userNameTextField, who);
            edit(login->passwordTextField, u"secret-1"_s);
            transport->respondJson(200, accepted);
            transport->respondJson(200, "{}"); // this device's token handed over
            transport->respondJson(200, "{\"data\":[]}");
            QTest::mouseClick(login->loginButton, Qt::LeftButton);
        }
        transport->deliverAll();
        settle();
        transport->deliverAll();
        return qobject_cast<MainTabBarController *>(stack->topViewController());
    }

    // The ID card tab of the signed-in main screen.
    OrvaneIdViewController *idCard(MainTabBarController *tabs) {
        tabs->setSelectedIndex(idCardTab);
        settle();
        return qobject_cast<OrvaneIdViewController *>(tabs->selectedViewController());
    }

    // A picture through the card's crop step, which saves it as the card's photo.
    bool setPhoto(MainTabBarController *tabs) {
        OrvaneIdViewController *card = idCard(tabs);
        if (!card)
            return false;
        QImage picture(120, 120, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 90));
        card->didFinishPicking(picture);
        settle();
        auto *crop = qobject_cast<CircularCropViewController *>(stack->topViewController());
        if (!crop)
            return false;
        QTest::keyClick(crop->chooseButton, Qt::Key_Space);
        settle();
        return card->isShowingPhoto();
    }

    RateViewController *openRating(MainTabBarController *tabs, qint64 benefitId) {
        auto *dialog = qobject_cast<RateViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"RateViewController"_s));
        if (!dialog)
            return nullptr;
        dialog->benefitId = benefitId;
        tabs->present(dialog, true);
        settle();
        return dialog;
    }

    // Stars chosen with the keyboard and sent; the backend takes them.
    bool rate(MainTabBarController *tabs, qint64 benefitId, int stars) {
        RateViewController *dialog = openRating(tabs, benefitId);
        if (!dialog)
            return false;
        dialog->starRatingView->setFocus();
        QTest::keyClick(dialog->starRatingView, static_cast<Qt::Key>(Qt::Key_0 + stars));
        transport->respondJson(200, "{}");
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
        transport->deliverAll();
        settle();
        return !tabs->presentedViewController();
    }

    // The stars a new rating dialog for the benefit opens on; it is closed again.
    double storedStars(MainTabBarController *tabs, qint64 benefitId) {
        RateViewController *dialog = openRating(tabs, benefitId);
        if (!dialog)
            return -1;
        const double stars = dialog->starRatingView->rating();
        tabs->dismiss(false);
        settle();
        return stars;
    }

    // "Logout" on the settings tab, confirmed; whatever the logout asks the backend is answered.
    bool logOut(MainTabBarController *tabs) {
        tabs->setSelectedIndex(settingsTab);
        settle();
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        if (!settings)
            return false;
        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        if (!alert || !alert->tapAction(u"OK"_s))
            return false;
        settle();
        for (int i = transport->pendingCount(); i > 0; --i)
            transport->respondJson(200, "{}");
        transport->deliverAll();
        return qobject_cast<LandingViewController *>(stack->topViewController()) != nullptr;
    }

    // A benefit kept by the account signed in now.
    static bool saveBenefit(qint64 id) {
        Benefit benefit;
        benefit.id = id;
        benefit.title = u"Kept %1"_s.arg(id);
        return SavedBenefits::shared().save(benefit);
    }

    static QList<qint64> savedIds() {
        QList<qint64> ids;
        for (const SavedBenefit &saved : SavedBenefits::shared().list())
            ids.append(saved.benefit.id.value_or(-1));
        return ids;
    }

    // Every ID photo file anywhere in the application's data folder.
    static QStringList photoFiles(const QString &dataFolder) {
        QStringList found;
        QDirIterator files(dataFolder, {OrvaneIdViewController::photoFileName}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(files.next());
        return found;
    }

private slots:
    void initTestCase() {
        installTranslations(*QCoreApplication::instance());
        registerScreens();
    }

    void init() {
        installEnvironment();
        console.emplace(QList<QByteArray>{"orvane.app"});
    }

    void cleanup() {
        console.reset();
        tearDown();
        // The process keeps one connection per account; the next test has a folder of its own.
        for (const QString &email :
             {u"ana.novak@orvane.example"_s, u"marko.kovac@orvane.example"_s})
            AccountDatabase::close(SessionStore::employeeAccount(email));
        AccountDatabase::close(SessionStore::visitorAccount);
    }

    // The switch starts on once the backend has accepted this device's token; each change sends
    // the matching request with the current token, and nothing else comes of the answer.
    void notificationsSwitchSendsTheCurrentToken_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::optional<QString>>("registration");
        QTest::addColumn<int>("answer"); // HTTP status, 0: transport failure
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::newRow("off withdraws")
            << true << std::optional<QString>(u"device-1"_s) << 200 << QByteArray("DELETE")
            << u"https://api.test.example/mobile/v1/user/token"_s;
        QTest::newRow("on registers")
            << false << std::optional<QString>(u"device-1"_s) << 200 << QByteArray("PUT")
            << u"https://api.test.example/mobile/v1/user/device-1"_s;
        QTest::newRow("refused") << false << std::optional<QString>(u"device-1"_s) << 500
                                 << QByteArray("PUT")
                                 << u"https://api.test.example/mobile/v1/user/device-1"_s;
        QTest::newRow("no connection")
            << true << std::optional<QString>(u"device-1"_s) << 0 << QByteArray("DELETE")
            << u"https://api.test.example/mobile/v1/user/token"_s;
        QTest::newRow("no registration token")
            << true << std::optional<QString>() << 0 << QByteArray() << QString();
    }

    void notificationsSwitchSendsTheCurrentToken() {
        QFETCH(bool, accepted);
        QFETCH(std::optional<QString>, registration);
        QFETCH(int, answer);
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        SessionStore::setToken(u"session-7"_s);
        if (accepted)
            SessionStore::setPushToken(u"device-0"_s);
        messaging->token = registration;
        auto *settings = openSettings();
        QVERIFY(settings);
        QCOMPARE(settings->notificationsSwitch->isOn(), accepted);

        if (answer == 0)
            transport->respondFailure(u"connection refused"_s);
        else
            transport->respondJson(answer, "{\"err_code\":\"errInternal\"}");
        QTest::mouseClick(settings->notificationsSwitch, Qt::LeftButton);
        QCOMPARE(settings->notificationsSwitch->isOn(), !accepted);

        if (method.isEmpty()) {
            transport->clear(); // the answer queued above stays unused
            QVERIFY(transport->requests().isEmpty());
            return;
        }
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request sent = transport->lastRequest();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.url.toString(), url);
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer session-7"));
        QVERIFY(!sent.hasHeader("Content-Type"));
        QVERIFY(sent.body.isEmpty());

        transport->deliverAll();
        const QString expected = answer == 0 ? u"connection refused"_s : QString::number(answer);
        QVERIFY2(console->linesWith(expected).size() == 1, qPrintable(console->text()));
        // No message, no change to the switch or the store.
        QVERIFY(toasts(settings).isEmpty());
        QVERIFY(!settings->presentedViewController());
        QCOMPARE(settings->notificationsSwitch->isOn(), !accepted);
        QCOMPARE(defaults->string(SessionStore::pushTokenKey),
                 accepted ? std::optional<QString>(u"device-0"_s) : std::nullopt);
    }

    // Dark mode changes the whole window at once: the screen of another tab, the bars above and
    // below, and a screen pushed afterwards; turning it off brings light back the same way.
    void darkModeReachesTheWholeWindow() {
        auto *settings = openSettings(kit::InterfaceStyle::Light);
        QVERIFY(settings);
        auto *tabs = qobject_cast<MainTabBarController *>(stack->viewControllers().constFirst());
        tabs->setSelectedIndex(1); // the search tab is loaded, then left
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        tabs->setSelectedIndex(settingsTab);
        settle();
        QVERIFY(!settings->darkModeSwitch->isOn());

        for (const auto style : {kit::InterfaceStyle::Dark, kit::InterfaceStyle::Light}) {
            // At once: nothing waits for the clock.
            QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
            QCOMPARE(window->overrideUserInterfaceStyle(), style);
            QCOMPARE(settings->darkModeSwitch->isOn(), style == kit::InterfaceStyle::Dark);
            const QColor background = catalogue(u"OrvaneBackground"_s, style);
            QCOMPARE(drawnAt(settings->view(), {4, settings->view()->height() - 4}), background);
            QCOMPARE(drawnAt(stack->navigationBar(), {2, 2}), background);
            QCOMPARE(drawnAt(tabs->tabBar(), {2, kit::TabBar::height - 2}), background);
            QCOMPARE(kit::borderColor(settings->logoutButton),
                     catalogue(u"Orvane Orange"_s, style));
            QCOMPARE(search->searchTextField->lineColor(), catalogue(u"OrvaneBlue"_s, style));

            // The menu sheet and the logout alert opened now are readable in it.
            settings->showActionSheet();
            settle();
            auto *sheet = settings->presentedViewController();
            QVERIFY(sheet);
            auto *choice = sheet->view()->findChild<QAbstractButton *>();
            QVERIFY(choice);
            const QColor text = textDrawnIn(choice, background);
            QVERIFY2(qAbs(text.lightness() - background.lightness()) > 128,
                     qPrintable(text.name() + u" on "_s + background.name()));
            settings->dismissPresentedController([] {});
            settle();
            QVERIFY(!settings->presentedViewController());

            tabs->setSelectedIndex(1);
            settle();
            QCOMPARE(drawnAt(search->view(), {4, search->view()->height() - 4}), background);
            tabs->setSelectedIndex(settingsTab);
            settle();
        }

        QTest::mouseClick(settings->darkModeSwitch, Qt::LeftButton);
        settle();
        auto *details = new BenefitDetailsViewController;
        Benefit benefit;
        benefit.title = u"Pushed after the change"_s;
        details->benefit = benefit;
        stack->pushViewController(details, true);
        settle();
        QCOMPARE(details->traitCollection().userInterfaceStyle, kit::InterfaceStyle::Dark);
        QCOMPARE(drawnAt(details->view(), {2, details->view()->height() - 2}),
                 catalogue(u"OrvaneBackground"_s, kit::InterfaceStyle::Dark));
        QCOMPARE(details->benefitName->palette().color(QPalette::WindowText),
                 catalogue(u"OrvaneText"_s, kit::InterfaceStyle::Dark));
    }

    // The switch shows the appearance the window has, however it got it.
    void darkModeSwitchShowsTheWindowsAppearance() {
        auto *settings = openSettings(kit::InterfaceStyle::Dark);
        QVERIFY(settings);
        QVERIFY(settings->darkModeSwitch->isOn());
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Light);
        QVERIFY(!settings->darkModeSwitch->isOn());
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle::Dark);
        QVERIFY(settings->darkModeSwitch->isOn());
    }

    // "OK" puts the landing screen at the root and ends the session, employee or visitor, after
    // taking this device's token from the account with that session; an employee's ratings stay
    // with the account, a visitor's go. "Cancel" (also by Esc) changes nothing. A new start then
    // opens what the store says.
    // The tab bar tells a screen reader which tab is chosen and where it stands ("Settings, page
    // tab, 4 of 4, selected": its index among the bar's items), also while the focus ring sits
    // among the tabs.
    void theSettingsTabSaysItIsSelectedAndWhereItIs() {
        installKeyboardConventions();
        auto *settings = openSettings();
        QVERIFY(settings);
        kit::TabBar *bar = settings->tabBarController()->tabBar();
        const QList<QToolButton *> tabs = bar->buttons();
        QCOMPARE(tabs.size(), 4);
        tabs[settingsTab]->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusRingTarget(), tabs[settingsTab]);

        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(tabs[settingsTab]);
        QCOMPARE(read->role(), QAccessible::PageTab);
        QCOMPARE(read->text(QAccessible::Name), u"Settings"_s);
        QVERIFY(read->state().selected);
        QVERIFY(read->state().focused);
        QAccessibleInterface *list = read->parent();
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 4);
        QCOMPARE(list->indexOfChild(read), settingsTab);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list->child(i)->object(), tabs[i]);
            QCOMPARE(bool(list->child(i)->state().selected), i == settingsTab);
        }
    }

    void logoutAsksFirst_data() {
        QTest::addColumn<bool>("visitor");
        QTest::addColumn<QString>("choice"); // an action's title, or "Esc"
        QTest::newRow("employee, OK") << false << u"OK"_s;
        QTest::newRow("visitor, OK") << true << u"OK"_s;
        QTest::newRow("employee, Cancel") << false << u"Cancel"_s;
        QTest::newRow("visitor, Esc") << true << u"Esc"_s;
        QTest::newRow("employee, Esc") << false << u"Esc"_s;
    }

    void logoutAsksFirst() {
        QFETCH(bool, visitor);
        QFETCH(QString, choice);
        const QString account = visitor ? SessionStore::visitorAccount
                                        : SessionStore::employeeAccount(u"ana@orvane.example"_s);
        SessionStore::setToken(u"session-7"_s);
        if (visitor)
            SessionStore::setGuestLogin(true);
        SessionStore::setAccount(account);
        SessionStore::setPushToken(u"device-0"_s);
        SessionStore::setRating(42, 4.0);
        messaging->token = u"device-1"_s;
        auto *settings = openSettings();
        QVERIFY(settings);
        auto *tabs = stack->viewControllers().constFirst();

        // Reached with the keyboard, as a screen reader's user reaches it.
        settings->logoutButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(settings->logoutButton, Qt::Key_Space);
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        QVERIFY(alert);
        // The question names the alert and is said once; the focus waits on the safe choice.
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(
            alert->view()->findChild<QWidget *>(u"alertCard"_s));
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::AlertMessage);
        QCOMPARE(card->text(QAccessible::Name), u"Are you sure you want to logout"_s);
        QVERIFY(card->text(QAccessible::Description).isEmpty());
        QCOMPARE(QApplication::focusWidget(), alert->button(u"Cancel"_s));
        QVERIFY(alert->title().isEmpty());
        QCOMPARE(alert->message(), u"Are you sure you want to logout"_s);
        QCOMPARE(alert->preferredStyle(), kit::AlertControllerStyle::Alert);
        QCOMPARE(alert->actions().size(), 2);
        QCOMPARE(alert->actions()[0].title, u"OK"_s);
        QCOMPARE(alert->actions()[0].style, kit::AlertActionStyle::Default);
        QCOMPARE(alert->actions()[1].title, u"Cancel"_s);
        QCOMPARE(alert->actions()[1].style, kit::AlertActionStyle::Cancel);

        if (choice == u"Esc"_s) {
            QVERIFY(QApplication::focusWidget());
            QVERIFY(alert->view()->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QVERIFY(alert->tapAction(choice));
        }
        settle();
        const bool out = choice == u"OK"_s;
        QVERIFY(!tabs->presentedViewController());
        // Cancelled, the person is back where they were.
        if (!out)
            QCOMPARE(QApplication::focusWidget(), settings->logoutButton);
        QCOMPARE(stack->viewControllers().size(), 1);
        auto *root = stack->viewControllers().constFirst();
        QCOMPARE(qobject_cast<LandingViewController *>(root) != nullptr, out);
        QCOMPARE(stack->topViewController(), root);
        QCOMPARE(SessionStore::token().has_value(), !out);
        QCOMPARE(SessionStore::isGuestLogin(), visitor && !out);
        QVERIFY(!defaults->value(SessionStore::guestLoginKey) || !out);
        QCOMPARE(defaults->string(SessionStore::pushTokenKey),
                 out ? std::nullopt : std::optional<QString>(u"device-0"_s));
        QCOMPARE(transport->requests().size(), out ? 1 : 0);
        if (out) {
            const kit::net::Request sent = transport->lastRequest();
            QCOMPARE(sent.method, QByteArray("DELETE"));
            QCOMPARE(sent.url.path(), u"/mobile/v1/user/device-1"_s);
            QCOMPARE(sent.header("Authorization"), QByteArray("Bearer session-7"));
            transport->respondJson(200, "{}");
            transport->deliverAll();
        }
        QCOMPARE(SessionStore::account(), out ? SessionStore::noAccount : account);
        SessionStore::setAccount(account);
        QCOMPARE(SessionStore::rating(42),
                 out && visitor ? std::nullopt : std::optional<double>(4.0));

        // A new start on the same stores.
        window.reset();
        SceneDelegate scene;
        scene.sceneWillConnect();
        const auto first = scene.rootNavigationController()->viewControllers();
        QCOMPARE(first.size(), 1);
        QCOMPARE(qobject_cast<LandingViewController *>(first.constFirst()) != nullptr, out);
        QCOMPARE(qobject_cast<MainTabBarController *>(first.constFirst()) != nullptr, !out);
    }

    // Two people on one computer. What the first kept (the ID photo, a rating) is not shown to
    // the second after the first logs out; the logout takes this device's token from the first
    // account while that session still opens the backend's door. An employee finds both again at
    // the next sign-in; a visitor's are gone from the disk with the logout.
    void theNextAccountSeesNothingOfThePrevious_data() {
        QTest::addColumn<QString>("first");
        QTest::newRow("employee after employee") << u"ana.novak@orvane.example"_s;
        QTest::newRow("employee after visitor") << u"OQ-VISITOR-7K2P-9XMA"_s;
    }

    void theNextAccountSeesNothingOfThePrevious() {
        QFETCH(QString, first);
        const bool visitor = !first.contains(u'@');
        QTemporaryDir data;
        QVERIFY(data.isValid());
        installEnvironment(
            [&](kit::Environment &e) { e.files.dataDirectory = data.filePath(u"app"_s); });
        messaging->token = u"device-1"_s;
        openStack(new LandingViewController);

        MainTabBarController *tabs = signIn(first, "first-token");
        QVERIFY(tabs);
        QVERIFY(setPhoto(tabs));
        QVERIFY(rate(tabs, 17, 5));
        QCOMPARE(storedStars(tabs, 17), 5.0);
        QVERIFY(saveBenefit(17));
        transport->clear();
        QVERIFY(logOut(tabs));
        QVERIFY(!SessionStore::token());
        QCOMPARE(photoFiles(data.path()).isEmpty(), visitor);

        tabs = signIn(u"marko.kovac@orvane.example"_s, "second-token");
        QVERIFY(tabs);
        QVERIFY(!idCard(tabs)->isShowingPhoto());
        QCOMPARE(storedStars(tabs, 17), 0.0);
        QVERIFY(savedIds().isEmpty());
        QVERIFY(saveBenefit(18));

        // The device left the first account with that account's session, and went to the second
        // with the second's.
        const auto sent = [this](const QByteArray &method) {
            QList<kit::net::Request> found;
            for (const kit::net::Request &request : transport->requests())
                if (request.method == method)
                    found.append(request);
            return found;
        };
        const QList<kit::net::Request> unregister = sent("DELETE");
        QCOMPARE(unregister.size(), 1);
        QCOMPARE(unregister.first().url.toString(),
                 u"https://api.test.example/mobile/v1/user/device-1"_s);
        QCOMPARE(unregister.first().header("Authorization"), QByteArray("Bearer first-token"));
        const QList<kit::net::Request> handOver = sent("PUT");
        QCOMPARE(handOver.size(), 1);
        QCOMPARE(handOver.first().header("Authorization"), QByteArray("Bearer second-token"));
        QVERIFY(logOut(tabs));

        tabs = signIn(first, "third-token");
        QVERIFY(tabs);
        QCOMPARE(idCard(tabs)->isShowingPhoto(), !visitor);
        QCOMPARE(storedStars(tabs, 17), visitor ? 0.0 : 5.0);
        QCOMPARE(savedIds(), visitor ? QList<qint64>{} : QList<qint64>{17});
    }

    // "Remove account data" asks first, with the destructive choice named and the safe one
    // waiting under the focus; confirmed, the account's photo, ratings and saved benefits are
    // gone from the disk, the device leaves the account and the person is logged out. The next
    // account's data is untouched, and the same account starts again with nothing.
    void removeAccountDataClearsEverythingAndLogsOut() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        installEnvironment(
            [&](kit::Environment &e) { e.files.dataDirectory = data.filePath(u"app"_s); });
        messaging->token = u"device-1"_s;
        openStack(new LandingViewController);
        MainTabBarController *tabs = signIn(u"marko.kovac@orvane.example"_s, "other-token");
        QVERIFY(tabs);
        QVERIFY(saveBenefit(3));
        QVERIFY(logOut(tabs));

        tabs = signIn(u"ana.novak@orvane.example"_s, "first-token");
        QVERIFY(tabs);
        QVERIFY(setPhoto(tabs));
        QVERIFY(rate(tabs, 17, 4));
        QVERIFY(saveBenefit(17));
        const QString account = SessionStore::account();
        QVERIFY(QFileInfo::exists(SessionStore::accountFolder(account) + u"/store.sqlite"_s));
        tabs->setSelectedIndex(settingsTab);
        settle();
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        QVERIFY(settings);
        QAccessibleInterface *button =
            QAccessible::queryAccessibleInterface(settings->removeDataButton);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), u"Remove account data"_s);
        transport->clear();

        for (const QString &choice : {u"Cancel"_s, u"Remove"_s}) {
            settings->removeDataButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(settings->removeDataButton, Qt::Key_Space);
            settle();
            auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
            QVERIFY(alert);
            QCOMPARE(alert->title(), u"Remove account data?"_s);
            QCOMPARE(alert->actions().size(), 2);
            QCOMPARE(alert->actions()[0].title, u"Remove"_s);
            QCOMPARE(alert->actions()[0].style, kit::AlertActionStyle::Destructive);
            QCOMPARE(QApplication::focusWidget(), alert->button(u"Cancel"_s));
            QVERIFY(alert->tapAction(choice));
            settle();
            if (choice == u"Cancel"_s) {
                QCOMPARE(savedIds(), QList<qint64>{17});
                QCOMPARE(photoFiles(data.path()).size(), 1);
                QVERIFY(SessionStore::token());
            }
        }
        for (int i = transport->pendingCount(); i > 0; --i)
            transport->respondJson(200, "{}");
        transport->deliverAll();
        QVERIFY(qobject_cast<LandingViewController *>(stack->topViewController()));
        QVERIFY(!SessionStore::token());
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(transport->requests().first().method, QByteArray("DELETE"));
        QVERIFY(photoFiles(data.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(SessionStore::accountFolder(account)));
        SessionStore::setAccount(account);
        QCOMPARE(SessionStore::rating(17), std::nullopt);
        QVERIFY(savedIds().isEmpty());

        tabs = signIn(u"marko.kovac@orvane.example"_s, "other-token-2");
        QVERIFY(tabs);
        QCOMPARE(savedIds(), QList<qint64>{3});
    }

    // "Measure distances from" offers the position and the configuration's offices, and a
    // partner's address once one was chosen on its details; the choice is the account's own and
    // outlives the screen (a new start builds it again from what is kept).
    void theDistanceOriginIsChosenPerAccountAndKept() {
        config->places = {{u"Ljubljana office"_s, 46.0514, 14.5060},
                          {u"Maribor office"_s, 46.5547, 15.6467}};
        SessionStore::setAccount(SessionStore::employeeAccount(u"ana.novak@orvane.example"_s));
        auto *settings = openSettings();
        QVERIFY(settings);
        QComboBox *box = settings->distanceOriginBox;
        const auto items = [](QComboBox *shown) {
            QStringList texts;
            for (int i = 0; i < shown->count(); ++i)
                texts.append(shown->itemText(i));
            return texts;
        };
        QCOMPARE(items(box),
                 (QStringList{u"My position"_s, u"Ljubljana office"_s, u"Maribor office"_s}));
        QCOMPARE(box->currentIndex(), 0);

        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        const std::optional<MeasurePlace> chosen = DistanceOrigin::chosen();
        QVERIFY(chosen);
        QCOMPARE(chosen->name, u"Maribor office"_s);
        QCOMPARE(chosen->point, (GeoPoint{46.5547, 15.6467}));

        // Chosen on a partner's details while this screen is built: the box follows.
        DistanceOrigin::choose(MeasurePlace{u"Fizioterapija Gibko"_s, GeoPoint{46.05, 14.49}});
        QCOMPARE(items(box).last(), u"Fizioterapija Gibko"_s);
        QCOMPARE(box->currentText(), u"Fizioterapija Gibko"_s);

        // Another account on this computer measures from its own position.
        SessionStore::setAccount(SessionStore::employeeAccount(u"marko.kovac@orvane.example"_s));
        QCOMPARE(DistanceOrigin::chosen(), std::nullopt);
        SessionStore::setAccount(SessionStore::employeeAccount(u"ana.novak@orvane.example"_s));
        auto *again = qobject_cast<SettingsViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"SettingsViewController"_s));
        QVERIFY(again);
        again->view();
        QCOMPARE(again->distanceOriginBox->currentText(), u"Fizioterapija Gibko"_s);
        delete again;

        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(DistanceOrigin::chosen(), std::nullopt);
    }

    // Switches read as named check boxes that show their state, logout as a named button; the
    // keyboard alone reaches all three in order, Space flips a switch and opens the logout alert.
    void keyboardAndScreenReader() {
        messaging->token = u"device-1"_s;
        auto *settings = openSettings();
        QVERIFY(settings);
        const struct {
            QWidget *control;
            QAccessible::Role role;
            QString name;
        } expected[] = {
            {settings->notificationsSwitch, QAccessible::CheckBox, u"Push notifications"_s},
            {settings->darkModeSwitch, QAccessible::CheckBox, u"Dark mode"_s},
            // A combo box is named by its choice on this desktop; its label comes as a relation.
            {settings->distanceOriginBox, QAccessible::ComboBox, u"My position"_s},
            {settings->logoutButton, QAccessible::Button, u"Logout"_s},
            {settings->removeDataButton, QAccessible::Button, u"Remove account data"_s},
        };
        for (const auto &want : expected) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(want.control);
            QVERIFY(node);
            QCOMPARE(node->role(), want.role);
            QCOMPARE(node->text(QAccessible::Name), want.name);
        }
        QAccessibleInterface *notifications =
            QAccessible::queryAccessibleInterface(settings->notificationsSwitch);
        QVERIFY(notifications->state().checkable && !notifications->state().checked);
        const auto labels = QAccessible::queryAccessibleInterface(settings->distanceOriginBox)
                                ->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), u"Measure distances from"_s);

        settings->notificationsSwitch->setFocus(Qt::TabFocusReason);
        transport->respondJson(200, "{}");
        QTest::keyClick(settings->notificationsSwitch, Qt::Key_Space);
        QVERIFY(settings->notificationsSwitch->isOn());
        QVERIFY(notifications->state().checked);
        QCOMPARE(transport->requests().size(), 1);
        transport->deliverAll();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), settings->darkModeSwitch.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QCOMPARE(window->overrideUserInterfaceStyle(), kit::InterfaceStyle::Dark);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), settings->languageBox.data());
        QCOMPARE(settings->languageBox->accessibleName(), u"Language"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), settings->distanceOriginBox.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), settings->logoutButton.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QVERIFY(qobject_cast<kit::AlertController *>(settings->presentedViewController()));
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
