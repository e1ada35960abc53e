// The catalogue without its backend, against a real development backend that is stopped and
// started again: what an employee opened (the categories, a category's list, a benefit's details
// and their pictures) comes back at the next start from the account's kept copy under the offline
// bar, the bars go once the backend answers again without a restart, and another account on the
// same computer sees nothing of it.
#include "SessionStore.h"
#include "api/AccountDatabase.h"
#include "api/KeptCatalogue.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/CategoryCollectionViewCell.h"
#include "components/ErrorViewController.h"
#include "components/OfflineBar.h"
#include "shell/MainTabBarController.h"
#include "signin/LandingViewController.h"
#include "support/EndToEnd.h"

#include "kit/core/Environment.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/views/ImageView.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

bool barShown(kit::ViewController *screen) {
    const OfflineBar *bar = screen ? OfflineBar::of(screen->view()) : nullptr;
    return bar && !bar->isHidden();
}

} // namespace

class OfflineEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appData;
    std::shared_ptr<kit::UserDefaults> keptDefaults;
    std::shared_ptr<kit::SecureStore> keptSecrets;
    int port = 0;

    // As the app starts: the environment made anew over the same files, user defaults and secret
    // store, and an empty picture cache, so that the pictures can only come from the account's
    // kept copy; then the main screen, as a stored session opens it.
    void startApp(bool signedIn) {
        window.reset();
        QTemporaryDir *pictures = new QTemporaryDir;
        pictures->setAutoRemove(true);
        auto network = kit::makePictureNetwork(pictures->path(), server.config.caCertificate);
        useBackend([&](kit::Environment &e) {
            e.files.dataDirectory = appData->filePath(u"app"_s);
            e.pictures = network;
            if (keptDefaults) {
                e.defaults = keptDefaults;
                e.secureStore = keptSecrets;
            }
        });
        // The folder goes with the test's picture network.
        QObject::connect(network.get(), &QObject::destroyed, [pictures] { delete pictures; });
        keptDefaults = kit::env().defaults;
        keptSecrets = kit::env().secureStore;
        if (signedIn)
            openStack(
                kit::Storyboard(u"Main"_s).instantiateViewController(u"MainTabBarController"_s));
        else
            openStack(new LandingViewController);
    }

    [[nodiscard]] CategoriesViewController *categoriesScreen() const {
        for (kit::ViewController *screen : stack->viewControllers()) {
            if (auto *tabs = qobject_cast<MainTabBarController *>(screen))
                return qobject_cast<CategoriesViewController *>(tabs->viewControllers().value(0));
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        port = server.config.baseUrl.port();
        QVERIFY(port > 0);
    }

    void init() {
        appData = std::make_unique<QTemporaryDir>();
        QVERIFY(appData->isValid());
        keptDefaults.reset();
        keptSecrets.reset();
    }

    void cleanup() {
        tearDown();
        for (const QString &account : {SessionStore::employeeAccount(employeeEmail),
                                       SessionStore::employeeAccount(u"someone@orvane.example"_s)})
            AccountDatabase::close(account);
        if (!server.isRunning())
            QVERIFY(server.start({u"--port"_s, QString::number(port)}).isEmpty());
    }

    void whatWasOpenedComesBackWithoutTheBackend() {
        // Online: the categories, a category's list and a benefit's details, with pictures.
        startApp(false);
        QVERIFY(signInAsEmployee());
        CategoriesViewController *categories = categoriesScreen();
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        const int categoryCount = int(categories->categories.size());
        auto *tile = qobject_cast<CategoryCollectionViewCell *>(
            categories->collectionView->cellForItem({0, 0}));
        QVERIFY(tile);
        QTRY_VERIFY_WITH_TIMEOUT(!tile->imageView->image().isNull(), 15000);
        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        BenefitsViewController *list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(!list->benefits.isEmpty() && !list->tableView->isHidden(), 15000);
        const QString firstTitle = *list->benefits.first().title;
        list->didSelectRowAt(list->tableView, {0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        BenefitDetailsViewController *details = top<BenefitDetailsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(!details->benefitThumbnailImageView->image().isNull(), 15000);
        QVERIFY(!barShown(details));

        // Quit; the backend goes away; start again.
        server.stop();
        startApp(true);
        categories = categoriesScreen();
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(barShown(categories), 15000);
        QCOMPARE(int(categories->categories.size()), categoryCount);
        QVERIFY(!qobject_cast<ErrorViewController *>(stack->presentedViewController()));
        tile = qobject_cast<CategoryCollectionViewCell *>(
            categories->collectionView->cellForItem({0, 0}));
        QVERIFY(tile);
        QTRY_VERIFY_WITH_TIMEOUT(!tile->imageView->image().isNull(), 15000);
        saveScreenshots(window.get(), u"offline-categories"_s);

        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(barShown(list) && !list->benefits.isEmpty(), 15000);
        QVERIFY(!list->tableView->isHidden());
        saveScreenshots(window.get(), u"offline-benefits"_s);
        int row = 0;
        while (row < list->benefits.size() && list->benefits.at(row).title != firstTitle)
            ++row;
        QVERIFY(row < list->benefits.size());
        list->didSelectRowAt(list->tableView, {0, row});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        details = top<BenefitDetailsViewController>();
        QVERIFY(barShown(details));
        QCOMPARE(details->benefitName->text(), firstTitle);
        QTRY_VERIFY_WITH_TIMEOUT(!details->benefitThumbnailImageView->image().isNull(), 15000);
        saveScreenshots(window.get(), u"offline-details"_s);

        // The backend is back: every bar goes without a restart.
        QVERIFY(server.start({u"--port"_s, QString::number(port)}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!barShown(details) && !barShown(list) && !barShown(categories),
                                 90000);
        QCOMPARE(details->benefitName->text(), firstTitle);
    }

    // Another account signed in on the same computer finds nothing kept: without the backend its
    // catalogue is the error page.
    void anotherAccountSeesNothingOfIt() {
        startApp(false);
        QVERIFY(signInAsEmployee());
        CategoriesViewController *categories = categoriesScreen();
        QTRY_VERIFY_WITH_TIMEOUT(categories && !categories->categories.isEmpty(), 15000);
        QVERIFY(KeptCatalogue::find(u"categories"_s));

        SessionStore::setAccount(SessionStore::employeeAccount(u"someone@orvane.example"_s));
        QVERIFY(!KeptCatalogue::find(u"categories"_s));
        server.stop();
        startApp(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<ErrorViewController *>(stack->presentedViewController()) ||
                qobject_cast<ErrorViewController *>(categoriesScreen()->presentedViewController()),
            15000);
        QVERIFY(categoriesScreen()->categories.isEmpty());
        QVERIFY(!barShown(categoriesScreen()));
    }
};

QTEST_MAIN(OfflineEndToEndTest)
#include "tst_offline.moc"
