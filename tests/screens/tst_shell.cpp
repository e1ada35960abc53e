// Start-up routing, the badge, and the session-expired reaction on the root navigation stack.
#include "SessionStore.h"
#include "components/SessionExpiry.h"
#include "components/Translations.h"
#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/navigation/TabBarController.h"
#include "kit/ui/presentation/AlertController.h"
#include "shell/CommandLine.h"
#include "shell/LaunchViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "support/ScreenFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

namespace {

// A sign-in screen stand-in that remembers which identifier created it.
class SignInScreen final : public kit::ViewController {
public:
    // The object name records which storyboard identifier built this screen, and the tests compare
    // against it.
    explicit SignInScreen(const QString &id) { setObjectName(id); }
};

} // namespace

// Qt Test runs each private slot as a test case. It calls init before every case and data row, and
// cleanup after; ScreenFixture is the second base.
class ShellTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    static QList<kit::ViewController *> rootScreens(const SceneDelegate &scene) {
        // If the root view controller is not a navigation controller, an empty list comes back.
        // Callers that take constFirst expect a navigation root to be there.
        auto *root =
            qobject_cast<kit::NavigationController *>(scene.window()->rootViewController());
        return root ? root->viewControllers() : QList<kit::ViewController *>{};
    }

    static void expectFirstScreen(const SceneDelegate &scene, bool main) {
        const auto screens = rootScreens(scene);
        QCOMPARE(screens.size(), 1);
        if (main)
            QVERIFY(qobject_cast<MainTabBarController *>(screens.constFirst()));
        else
            QCOMPARE(screens.constFirst()->objectName(), u"LandingViewController"_qs);
    }

    // isVisibleTo checks each label against the view rather than the screen, so a label that would
    // show counts even when the window itself is hidden.
    static QStringList textsIn(QWidget *view) {
        QStringList texts;
        for (auto *label : view->findChildren<QLabel *>())
            if (label->isVisibleTo(view))
                texts << label->text();
        return texts;
    }

private slots:
    // Runs once, before any case. The registrations let SceneDelegate and SessionExpiry build
    // screens by storyboard identifier. Both sign-in identifiers build a SignInScreen named after
    // the identifier, and each lambda captures id by value so it outlives the loop.
    void initTestCase() {
        installTranslations(*QCoreApplication::instance());
        for (const QString &id : {u"LandingViewController"_qs, u"LoginViewController"_qs})
            kit::Storyboard::registerViewController(u"LoginFlow"_qs, id,
                                                    [id] { return new SignInScreen(id); });
        kit::Storyboard::registerViewController(u"Main"_qs, u"MainTabBarController"_qs,
                                                [] { return new MainTabBarController; });
    }

    void init() { installEnvironment(); }

    void cleanup() { tearDown(); }

    // The optional separates a token that was never stored from one stored empty. The "empty
    // token" row expects the main screen, so the choice goes by whether a token is present, not by
    // its text. A guest flag without a token still leads to sign-in.
    void firstScreenFollowsTheStoredToken_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("expectMain");
        QTest::newRow("no token") << std::optional<QString>() << false << false;
        QTest::newRow("empty token") << std::optional<QString>(QString()) << false << true;
        QTest::newRow("token") << std::optional<QString>(u"abc"_qs) << false << true;
        QTest::newRow("visitor token") << std::optional<QString>(u"abc"_qs) << true << true;
        QTest::newRow("visitor flag alone") << std::optional<QString>() << true << false;
    }

    void firstScreenFollowsTheStoredToken() {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, guest);
        QFETCH(bool, expectMain);
        // Nothing is written for the "no token" rows, so the store keeps what init left in it.
        if (token)
            SessionStore::setToken(*token);
        if (guest)
            SessionStore::setGuestLogin(true);

        // The scene is built only after the store is prepared, because sceneWillConnect reads it
        // to choose the first screen.
        SceneDelegate scene;
        // No openSecureStore is set here, and the root is checked without advancing the clock.
        // This case therefore expects the first screen to be chosen within sceneWillConnect.
        scene.sceneWillConnect();
        auto *root =
            qobject_cast<kit::NavigationController *>(scene.window()->rootViewController());
        QVERIFY(root);
        QCOMPARE(root->viewControllers().size(), 1);
        auto *first = root->viewControllers().constFirst();
        if (expectMain) {
            QVERIFY(qobject_cast<MainTabBarController *>(first));
            // The bar comes back with the main screens' menu in it.
            QVERIFY(!root->isNavigationBarHidden());
        } else {
            QCOMPARE(first->objectName(), u"LandingViewController"_qs);
            QVERIFY(!root->isNavigationBarHidden());
        }
        QVERIFY(scene.window()->isVisible());
    }

    // The window shows the launch screen at once and the first screen follows only when the
    // secret store has answered, however late; a store that refuses leaves a process-only
    // session. The launch work runs between the two, once the session is readable.
    void firstScreenWaitsForASlowSecretStore_data() {
        // answerAfter is in seconds on the manual clock. Rows past 3.0 expect the
        // store-not-answering notice, and 9.9 stays just under the ten-second give-up timed in the
        // next test.
        QTest::addColumn<double>("answerAfter");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("quick, signed in") << 0.2 << true << true;
        QTest::newRow("quick, signed out") << 0.2 << true << false;
        QTest::newRow("after the notice, signed in") << 5.0 << true << true;
        QTest::newRow("just before giving up") << 9.9 << true << true;
        // With reachable false the callback gets nullptr, which stands for a store that refused.
        QTest::newRow("refused") << 1.0 << false << false;
    }

    void firstScreenWaitsForASlowSecretStore() {
        QFETCH(double, answerAfter);
        QFETCH(bool, reachable);
        QFETCH(bool, signedIn);
        // The in-memory store holds a token only for signed-in rows, so the chosen first screen
        // shows whether the answer was used.
        auto stored = std::make_shared<kit::MemorySecureStore>();
        if (signedIn)
            stored->write(SessionStore::tokenKey, u"abc"_qs);

        SceneDelegate scene;
        // The answer is queued on the manual clock rather than given at once, so nothing moves
        // until the test advances time. The store is captured as a shared_ptr so it outlives this
        // scope's locals.
        scene.openSecureStore = [this, stored, reachable, answerAfter](auto done) {
            clock->schedule(kit::seconds(answerAfter),
                            [done, stored, reachable] { done(reachable ? stored : nullptr); });
        };
        QStringList launchWorkSaw;
        // Records whether a token is visible and which screen is the root when the launch work
        // runs. The expected LaunchViewController shows this runs before the launch screen is
        // replaced.
        scene.sessionDidLoad = [&] {
            launchWorkSaw << (SessionStore::token() ? u"token"_qs : u"no token"_qs);
            launchWorkSaw << QString::fromLatin1(
                rootScreens(scene).constFirst()->metaObject()->className());
        };
        scene.sceneWillConnect();
        QVERIFY(scene.window()->isVisible());
        QVERIFY(qobject_cast<LaunchViewController *>(rootScreens(scene).constFirst()));
        // Work that came with the start (a link, a tapped notification) waits for the first
        // screen, whichever it is.
        QStringList waitingWorkSaw;
        // Registered while the launch screen is still up, so the work waits in a queue instead of
        // running.
        scene.whenFirstScreenChosen([&] {
            waitingWorkSaw << QString::fromLatin1(
                rootScreens(scene).constFirst()->metaObject()->className());
        });

        // Stops one Duration unit short of the answer. For the 5.0 row the clock is past 3
        // seconds, so the notice shows; for 0.2 it does not.
        clock->advance(kit::seconds(answerAfter) - kit::Duration(1));
        QVERIFY(!scene.hasChosenFirstScreen());
        QVERIFY(qobject_cast<LaunchViewController *>(rootScreens(scene).constFirst()));
        QCOMPARE(scene.launchViewController()->isShowingKeyStoreNotAnswering(), answerAfter > 3.0);
        QVERIFY(launchWorkSaw.isEmpty());
        QVERIFY(waitingWorkSaw.isEmpty());

        // The expectation must come before the advance that prints the warning. Qt Test also fails
        // the case if an expected message never arrives.
        if (!reachable)
            QTest::ignoreMessage(QtWarningMsg, "No secret store is reachable: the session "
                                               "lasts for this process only.");
        // This last unit reaches the scheduled answer and lets the first screen be chosen.
        clock->advance(kit::Duration(1));
        QVERIFY(scene.hasChosenFirstScreen());
        // The token check comes first, then the screen, which is still the launch screen. The
        // session is therefore readable before the swap.
        QCOMPARE(launchWorkSaw, (QStringList{signedIn ? u"token"_qs : u"no token"_qs,
                                             u"LaunchViewController"_qs}));
        expectFirstScreen(scene, signedIn);
        QCOMPARE(waitingWorkSaw.size(), 1);
        // The queued work ran once, after the swap, and saw the chosen screen rather than the
        // launch screen.
        QVERIFY(waitingWorkSaw.constFirst() != u"LaunchViewController"_qs);
        // Once the first screen is there, work runs at once.
        scene.whenFirstScreenChosen([&] { waitingWorkSaw << u"late"_qs; });
        // The count rises to 2 without advancing the clock, so late work runs synchronously.
        QCOMPARE(waitingWorkSaw.size(), 2);
        // A store that answered is installed as that very object. A refusal installs a different
        // in-memory store.
        if (reachable)
            QCOMPARE(kit::env().secureStore, stored);
        else
            QVERIFY(kit::env().secureStore != stored &&
                    dynamic_cast<kit::MemorySecureStore *>(kit::env().secureStore.get()));

        // Nothing that was waiting for the store comes back later.
        clock->advance(kit::seconds(30));
        // Thirty more seconds fire nothing further: the launch work stays at its two entries.
        QCOMPARE(launchWorkSaw.size(), 2);
        expectFirstScreen(scene, signedIn);
    }

    // A secret store that never answers: the launch screen says so after three seconds, and
    // after ten the app goes on with a session for this process only. An answer that comes after
    // that is not used, and one that comes after the window is gone does no harm.
    void aSecretStoreThatNeverAnswersLeavesAProcessOnlySession() {
        // Declared outside the scene's scope so the captured callback can still be called after
        // the scene is destroyed.
        std::function<void(std::shared_ptr<kit::SecureStore>)> answer;
        int launchWork = 0;
        {
            SceneDelegate scene;
            // The callback is kept but never called, so the store never answers by itself.
            scene.openSecureStore = [&answer](auto done) { answer = std::move(done); };
            scene.sessionDidLoad = [&launchWork] { ++launchWork; };
            scene.sceneWillConnect();
            LaunchViewController *launch = scene.launchViewController();
            QVERIFY(launch);

            // 2.9 seconds plus the next 0.1 lands exactly on the three-second mark where the
            // notice must appear.
            clock->advance(kit::seconds(2.9));
            QVERIFY(!launch->isShowingKeyStoreNotAnswering());
            clock->advance(kit::seconds(0.1));
            QVERIFY(launch->isShowingKeyStoreNotAnswering());
            const QStringList said = textsIn(launch->view());
            // On failure, every visible text is printed, joined with bars.
            QVERIFY2(said.contains(qtTrId("str_launch_keystore_not_answering")),
                     qPrintable(said.join(u" | ")));
            // qtTrId returns the id itself when no translation is found. This check makes sure the
            // translation was loaded, so the check above cannot pass on the raw id.
            QVERIFY(!said.contains(u"str_launch_keystore_not_answering"_qs));
            QCOMPARE(launchWork, 0);

            QTest::ignoreMessage(QtWarningMsg, "No secret store is reachable: the session lasts "
                                               "for this process only.");
            // 3.0 plus 6.9 is 9.9 seconds, still waiting; the next 0.1 reaches the ten-second
            // give-up.
            clock->advance(kit::seconds(6.9));
            QVERIFY(!scene.hasChosenFirstScreen());
            clock->advance(kit::seconds(0.1));
            QVERIFY(scene.hasChosenFirstScreen());
            QCOMPARE(launchWork, 1);
            expectFirstScreen(scene, false);
            QVERIFY(kit::env().secureStore != secure);
            // With only the process-lifetime store, a new sign-in still stores and reads its
            // token.
            SessionStore::setToken(u"process only"_qs); // a sign-in still works, for this run
            QCOMPARE(SessionStore::token(), std::optional<QString>(u"process only"_qs));

            // A store answering after the give-up, holding a different token. The token stays
            // "process only" and the launch work does not run again.
            auto late = std::make_shared<kit::MemorySecureStore>();
            late->write(SessionStore::tokenKey, u"late"_qs);
            answer(late);
            QCOMPARE(launchWork, 1);
            expectFirstScreen(scene, false);
            QCOMPARE(SessionStore::token(), std::optional<QString>(u"process only"_qs));
        }
        // The scene is gone by now, and calling its stored callback must neither crash nor run
        // launch work.
        answer(std::make_shared<kit::MemorySecureStore>());
        QCOMPARE(launchWork, 1);
    }

    void becomingActiveClearsTheBadge() {
        // A badge of 3 must drop to 0 once the scene becomes active.
        kit::env().applicationIconBadgeNumber = 3;
        SceneDelegate scene;
        scene.sceneWillConnect();
        scene.sceneDidBecomeActive();
        QCOMPARE(kit::env().applicationIconBadgeNumber, 0);
    }

    void mainScreenHasFourTabsInTheRootStack() {
        MainTabBarController tabs;
        QCOMPARE(tabs.viewControllers().size(), 4);
        QStringList titles;
        for (auto *tab : tabs.viewControllers())
            titles << tab->tabBarItem().title;
        // Compared as a list, so the tab order matters as well as the titles.
        QCOMPARE(titles,
                 (QStringList{u"Benefits"_qs, u"Search"_qs, u"ID card"_qs, u"Settings"_qs}));
    }

    // Behind every tab and under the tab bar lies the catalogue's background, and the titles take
    // the catalogue's colours, also after the appearance changes while the screen is shown.
    void mainScreenTakesItsColoursFromTheCatalogue_data() {
        // The styles travel as ints through the data columns and are cast back to
        // kit::InterfaceStyle in the test.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("shown");
        const int light = int(kit::InterfaceStyle::Light);
        const int dark = int(kit::InterfaceStyle::Dark);
        QTest::newRow("light") << light << light;
        QTest::newRow("dark") << dark << dark;
        QTest::newRow("light, then dark") << light << dark;
        QTest::newRow("dark, then light") << dark << light;
    }

    void mainScreenTakesItsColoursFromTheCatalogue() {
        QFETCH(int, first);
        QFETCH(int, shown);
        // style is the final appearance. first is applied and settled, the second tab is selected,
        // and only then does the final style arrive, so a change during display is exercised.
        const auto style = kit::InterfaceStyle(shown);
        auto *tabs = new MainTabBarController;
        openStack(tabs);
        window->setOverrideUserInterfaceStyle(kit::InterfaceStyle(first));
        settle();
        tabs->setSelectedIndex(1);
        window->setOverrideUserInterfaceStyle(style);
        settle();

        // Colours are compared against the catalogue entry for the final style, not the first.
        const QColor background = *kit::Assets::color(u"OrvaneBackground"_qs, style);
        const QImage shot = window->grab().toImage();
        kit::TabBar *bar = tabs->tabBar();
        QWidget *content = tabs->selectedViewController()->view();
        QWidget *navigationBar = stack->navigationBar();
        // The samples are taken 2 pixels inside the navigation bar, 2 pixels above the tab bar's
        // bottom edge (kit::TabBar::height) and a quarter of the way down the selected tab's
        // content.
        for (const QPoint &at : {navigationBar->mapTo(window.get(), QPoint(2, 2)),
                                 bar->mapTo(window.get(), QPoint(2, kit::TabBar::height - 2)),
                                 content->mapTo(window.get(), QPoint(4, content->height() / 4))})
            QCOMPARE(shot.pixelColor(at), background);
        const auto buttons = bar->buttons();
        QCOMPARE(buttons.size(), 4);
        // Index 1 is the tab selected above, and it alone takes the orange; the rest take dark
        // grey.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            QCOMPARE(
                buttons[i]->palette().color(QPalette::ButtonText),
                *kit::Assets::color(i == 1 ? u"Orvane Orange"_qs : u"OrvaneDarkGrey"_qs, style));
    }

    // The version shown anywhere is the one the build's project declares, not a copy of it.
    void versionIsTheProjectVersion() {
        // ORVANE_SOURCE_DIR is pasted in as a string literal at build time, so the real project
        // file is read.
        QFile project(QStringLiteral(ORVANE_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(project.open(QIODevice::ReadOnly));
        // Captures the run of digits and dots that follows VERSION in the project() call.
        const auto declared = QRegularExpression(uR"(project\(\w+\s+VERSION\s+([0-9.]+))"_qs)
                                  .match(QString::fromUtf8(project.readAll()));
        QVERIFY(declared.hasMatch());
        // The --version text must be the program name, a space and exactly that captured version.
        QCOMPARE(CommandLine::helpOrVersionText({u"orvane-quil"_qs, u"--version"_qs}),
                 u"orvane-quil "_qs + declared.captured(1));
    }

    // A stored token makes the scene open on the main tabs.
    void sessionExpiryReturnsToTheSignInScreenAndKeepsTheToken() {
        SessionStore::setToken(u"expired"_qs);
        SceneDelegate scene;
        scene.sceneWillConnect();
        auto *root =
            qobject_cast<kit::NavigationController *>(scene.window()->rootViewController());
        auto *tabs = qobject_cast<kit::TabBarController *>(root->viewControllers().constFirst());
        // The first tab's screen is the one that raises the expiry error.
        kit::ViewController *categories = tabs->viewControllers().constFirst();
        settle();

        // The identifier names the screen to return to.
        SessionExpiry::displaySessionExpiredError(categories, u"LandingViewController"_qs);
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(categories->presentedViewController());
        QVERIFY(alert);
        QCOMPARE(alert->message(), u"Opps, something went wrong, please login again"_qs);
        QCOMPARE(alert->actions().size(), 1);
        // Only the alert is shown; the root stack keeps its single screen until OK is tapped.
        QCOMPARE(root->viewControllers().size(), 1); // nothing moves until "OK"

        QVERIFY(alert->tapAction(u"OK"_qs));
        settle();
        QCOMPARE(root->viewControllers().size(), 1);
        // The stack still holds one screen, so the sign-in screen replaced the tabs rather than
        // being pushed over them.
        QCOMPARE(root->viewControllers().constFirst()->objectName(), u"LandingViewController"_qs);
        // Expiry does not clear the stored token.
        QCOMPARE(SessionStore::token(), std::optional<QString>(u"expired"_qs));
    }

    void sessionExpiryFromAModalScreenReturnsOnTheStackBeneath() {
        SessionStore::setToken(u"expired"_qs);
        SceneDelegate scene;
        scene.sceneWillConnect();
        auto *root =
            qobject_cast<kit::NavigationController *>(scene.window()->rootViewController());
        // A modal screen over the root, raising the error from there.
        auto *contact = new kit::ViewController;
        root->viewControllers().constFirst()->present(contact, false);
        settle();

        SessionExpiry::displaySessionExpiredError(contact, u"LoginViewController"_qs);
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(contact->presentedViewController());
        QVERIFY(alert);
        QVERIFY(alert->tapAction(u"OK"_qs));
        settle();
        QCOMPARE(root->viewControllers().size(), 1);
        QCOMPARE(root->viewControllers().constFirst()->objectName(), u"LoginViewController"_qs);
        // Returning also dismisses the modal, so nothing stays presented over the new root.
        QVERIFY(!root->presentedViewController());
    }
};

// Builds the application object and runs every private slot of ShellTest.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
