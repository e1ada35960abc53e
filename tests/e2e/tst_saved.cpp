// Saved benefits against a real development backend: Ana saves a benefit from its details, the
// app starts again on the same data folder and finds it under "Saved", and it opens in full with
// the backend stopped; Marko, on the same computer, sees none of it.
#include "AccountDatabase.h"
#include "SavedBenefits.h"
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/SceneDelegate.h"
#include "signin/LandingViewController.h"
#include "support/EndToEnd.h"

#include "kit/core/location/FixedLocationSource.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/presentation/AlertController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Tab index that logOut selects before casting the selected controller to SettingsViewController;
// if another screen sits at this index the cast yields null and logOut returns false.
constexpr int settingsTab = 3;

} // namespace

// Runs one long scenario across two runs of the app: the fixture's stack drives the first run, and
// scene, once set, owns the second run's root stack, which currentStack then returns.
class SavedEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    QTemporaryDir data;
    // Null during the first run and set only after the simulated restart; cleanup resets it ahead
    // of tearDown.
    std::unique_ptr<SceneDelegate> scene;

    // The environment of one run of the app: this test's backend and data folder, a position in
    // Ljubljana; the stores of an earlier run when given.
    void startRun(std::shared_ptr<kit::UserDefaults> keptDefaults = {},
                  std::shared_ptr<kit::SecureStore> keptSecrets = {}) {
        // The permission is granted on the source itself before it is installed, so each run
        // starts with location already allowed.
        auto position =
            std::make_shared<kit::FixedLocationSource>(kit::LocationCoordinate2D{46.0500, 14.5050});
        position->grantForThisRun();
        // The lambda changes the environment that useBackend prepares. With kept stores, the
        // second run reads the defaults and secure store the first run wrote, and that is how the
        // signed-in session survives the restart.
        useBackend([&](kit::Environment &e) {
            // Both runs point at the same subfolder of data, which lives as long as the test
            // object, so whatever the first run writes is there for the second.
            e.files.dataDirectory = data.filePath(u"app"_s);
            e.location = position;
            if (keptDefaults)
                e.defaults = keptDefaults;
            if (keptSecrets)
                e.secureStore = keptSecrets;
        });
    }

    // Before the restart scene is null and the fixture's stack is used; afterwards the scene's
    // root navigation controller is the one on screen.
    kit::NavigationController *currentStack() const {
        return scene ? scene->rootNavigationController() : stack;
    }

    // Matches on either accessible name, so the same lookup finds the button before and after it
    // is toggled; returns null if no right-hand button carries either name.
    QToolButton *bookmarkButton() const {
        for (QToolButton *button : currentStack()->navigationBar()->rightButtons())
            if (button->accessibleName() == qtTrId("str_saved_add") ||
                button->accessibleName() == qtTrId("str_saved_remove"))
                return button;
        return nullptr;
    }

    // Null when the top controller is missing or is not a T, which lets callers poll this inside
    // qWaitFor.
    template <class T> T *topOf(kit::NavigationController *on) const {
        return qobject_cast<T *>(on->topViewController());
    }

    // The categories' "Saved" entry pressed; the list once it shows.
    BenefitsViewController *openSaved(MainTabBarController *tabs) {
        // The first tab must hold the categories screen, or the cast fails and the function
        // returns null.
        tabs->setSelectedIndex(0);
        auto *categories = qobject_cast<CategoriesViewController *>(tabs->selectedViewController());
        if (!categories)
            return nullptr;
        QTest::mouseClick(categories->savedButton, Qt::LeftButton);
        kit::NavigationController *on = currentStack();
        // Waits up to 5 s for a list to be pushed and then up to 5 s more for it to appear, so
        // callers can read its rows and labels at once; either timeout yields null.
        if (!QTest::qWaitFor([&] { return topOf<BenefitsViewController>(on) != nullptr; }, 5000))
            return nullptr;
        auto *list = topOf<BenefitsViewController>(on);
        return QTest::qWaitFor([list] { return list->isAppeared(); }, 5000) ? list : nullptr;
    }

    // Settings tab, logout button, OK on the confirmation alert, then the landing screen on the
    // current stack; returns false at the first step that does not happen within 5 s.
    bool logOut(MainTabBarController *tabs) {
        tabs->setSelectedIndex(settingsTab);
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        if (!settings)
            return false;
        QTest::mouseClick(settings->logoutButton, Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] {
                    return qobject_cast<kit::AlertController *>(
                               settings->presentedViewController()) != nullptr;
                },
                5000))
            return false;
        qobject_cast<kit::AlertController *>(settings->presentedViewController())
            ->tapAction(qtTrId("str_ok"));
        kit::NavigationController *on = currentStack();
        return QTest::qWaitFor([&] { return topOf<LandingViewController>(on) != nullptr; }, 5000);
    }

private slots:
    // Runs once for all test functions; the data folder must be valid because both runs create
    // their folder inside it.
    void initTestCase() {
        QVERIFY(data.isValid());
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanup() {
        // The restarted scene goes first, then the fixture's window, stack and environment.
        scene.reset();
        tearDown();
    }

    void aSavedBenefitOutlivesARestartAndTheBackend() {
        startRun();
        openStack(new LandingViewController);
        MainTabBarController *tabs = signInAsEmployee();
        QVERIFY(tabs);
        // The signed-in account is kept so the test can check later that a different account
        // signed in and that the restart restored this one.
        const QString ana = SessionStore::account();
        auto *categories = qobject_cast<CategoriesViewController *>(tabs->selectedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        saveScreenshots(window.get(), u"categories-saved-entry"_s);
        BenefitsViewController *saved = openSaved(tabs);
        QVERIFY(saved);
        // Before anything is saved, the list shows its empty label.
        QVERIFY(!saved->emptyLabel->isHidden());
        saveScreenshots(window.get(), u"saved-empty"_s);
        stack->popViewController(false);

        // The first category's nearest benefit, opened and bookmarked.
        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        BenefitsViewController *list = top<BenefitsViewController>();
        // Waits for location and for rows, so the first row is the benefit opened below; its value
        // is kept to compare against what the restarted app shows.
        QTRY_VERIFY_WITH_TIMEOUT(list->isLocationEnabled && !list->benefits.isEmpty(), 15000);
        const Benefit chosen = list->benefits.first();
        list->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 5000);
        QTRY_VERIFY(bookmarkButton());
        QCOMPARE(bookmarkButton()->accessibleName(), qtTrId("str_saved_add"));
        QTest::mouseClick(bookmarkButton(), Qt::LeftButton);
        // The name switches to "remove" once the save has been recorded, which is the state the
        // restarted app must reproduce.
        QTRY_COMPARE(bookmarkButton()->accessibleName(), qtTrId("str_saved_remove"));
        saveScreenshots(window.get(), u"details-bookmark"_s);
        stack->popToViewController(tabs, false);
        saved = openSaved(tabs);
        QVERIFY(saved);
        // Exactly one saved row, the one just bookmarked.
        QTRY_COMPARE(saved->benefits.size(), 1);
        saveScreenshots(window.get(), u"saved"_s);
        stack->popToViewController(tabs, false);

        // Marko on the same computer sees nothing of Ana's.
        QVERIFY(logOut(tabs));
        tabs = signInFromLanding(stack, u"marko.kovac@orvane.example"_s, u"Triglav-2864"_s);
        QVERIFY(tabs);
        QVERIFY(SessionStore::account() != ana);
        saved = openSaved(tabs);
        QVERIFY(saved);
        // The second account's list is empty, and its empty label shows even though another
        // account saved a benefit on this computer.
        QVERIFY(saved->benefits.isEmpty());
        QVERIFY(!saved->emptyLabel->isHidden());
        stack->popToViewController(tabs, false);
        // The second account logs out and the first signs back in, so the session carried across
        // the restart belongs to the account that saved the benefit.
        QVERIFY(logOut(tabs));
        QVERIFY(signInAsEmployee());

        // The app ends and starts again on the same folder and stores, with Ana signed in.
        const std::shared_ptr<kit::UserDefaults> keptDefaults = kit::env().defaults;
        const std::shared_ptr<kit::SecureStore> keptSecrets = kit::env().secureStore;
        QCOMPARE(SessionStore::account(), ana);
        tearDown();
        // Closing the account's database after tearDown means the second run has to open it again
        // from the data folder.
        AccountDatabase::close(ana);
        startRun(keptDefaults, keptSecrets);
        scene = std::make_unique<SceneDelegate>();
        // With the stored session, the scene's root must show the main tab bar and not the landing
        // screen; the test allows up to 15 s for that.
        scene->sceneWillConnect();
        kit::NavigationController *root = scene->rootNavigationController();
        QTRY_VERIFY_WITH_TIMEOUT(topOf<MainTabBarController>(root), 15000);
        tabs = topOf<MainTabBarController>(root);
        QTRY_VERIFY_WITH_TIMEOUT(tabs->isAppeared(), 5000);
        categories = qobject_cast<CategoriesViewController *>(tabs->selectedViewController());
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);

        // The backend stops only after the categories have loaded, so the saved list and the
        // details below must be served without it.
        server.stop();
        saved = openSaved(tabs);
        QVERIFY(saved);
        QTRY_COMPARE(saved->benefits.size(), 1);
        QCOMPARE(saved->benefits.first().id, chosen.id);
        saved->tableView->chooseItem({0, 0});
        QTRY_VERIFY(topOf<BenefitDetailsViewController>(root));
        auto *details = topOf<BenefitDetailsViewController>(root);
        QTRY_VERIFY(details->isAppeared());
        // An absent optional field compares as an empty string. The phone button must be hidden
        // exactly when the saved benefit has no phone.
        QCOMPARE(details->benefitName->text(), chosen.title.value_or(QString()));
        QCOMPARE(details->descriptionTextView->toPlainText(),
                 chosen.descriptionLong.value_or(QString()));
        QCOMPARE(details->phoneButton->isHidden(), !chosen.contactPhone);
        QCOMPARE(bookmarkButton()->accessibleName(), qtTrId("str_saved_remove"));
    }
};

// Expands to the main function that runs every private slot in this class in order, with init and
// cleanup around each test function.
QTEST_MAIN(SavedEndToEndTest)
#include "tst_saved.moc"
