// The catalogue against a real development backend over verified TLS, with the position given as
// on the command line: an employee signs in, the categories load with their pictures and counts,
// a tile opens its category's benefits nearest first with their distances, and the nearest row
// opens its details.
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/CategoryCollectionViewCell.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/CommandLine.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "support/DevServerProcess.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/FixedLocationSource.h"
#include "kit/core/PictureNetwork.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationItem.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class CatalogueEndToEndTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    DevServerProcess server;
    QTemporaryDir cache;

    template <class T> T *top() { return qobject_cast<T *>(stack->topViewController()); }

    // The seed's categories, in the order the backend keeps them.
    static QJsonArray seededCategories() {
        QFile seed(QStringLiteral(ORVANE_SOURCE_DIR "/devserver/seed/seed.json"));
        if (!seed.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(seed.readAll()).object().value(u"categories"_s).toArray();
    }

    CategoriesViewController *signInToTheCatalogue() {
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
        return qobject_cast<CategoriesViewController *>(
            top<MainTabBarController>()->viewControllers().first());
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        installTranslations(*QCoreApplication::instance());
        registerScreens();
        QVERIFY(cache.isValid());
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real clock, transport and picture network; the position as `--position` gives it.
    void init() {
        QString error;
        QString help;
        const CommandLine options = CommandLine::parse(
            {u"orvane-quil"_s, u"--position"_s, u"46.0500,14.5050"_s}, &error, &help);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(options.position);
        auto location = std::make_shared<kit::FixedLocationSource>(*options.position);
        location->grantForThisRun();

        kit::net::QnamTransport::Options transportOptions;
        transportOptions.caCertificate = server.config.caCertificate;
        auto network = std::make_shared<kit::net::QnamTransport>(transportOptions);
        auto pictures = kit::makePictureNetwork(cache.path(), server.config.caCertificate);
        installEnvironment([&](kit::Environment &e) {
            e.clock = std::make_shared<kit::SystemClock>();
            e.transport = network;
            e.pictures = pictures;
            e.location = location;
            e.config = std::make_shared<kit::ServiceConfig>(server.config);
        });
        openStack(new LandingViewController);
    }

    void cleanup() { tearDown(); }

    void theCategoriesLoadWithTheirCountsAndPictures() {
        CategoriesViewController *categories = signInToTheCatalogue();
        QVERIFY(categories);
        const QJsonArray seeded = seededCategories();
        QVERIFY(!seeded.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(categories->categories.size(), seeded.size(), 15000);
        QVERIFY(!categories->collectionView->isHidden());
        QVERIFY(analytics->events.contains(u"CategoriesViewController"_s));

        bool sawEmpty = false;
        for (int i = 0; i < seeded.size(); ++i) {
            const Category &category = categories->categories.at(i);
            QCOMPARE(category.name, seeded.at(i).toObject().value(u"name"_s).toString());
            QVERIFY(category.benefits.has_value());
            sawEmpty = sawEmpty || *category.benefits == 0;
        }
        // A category without benefits is there to be seen dimmed.
        QVERIFY(sawEmpty);

        // The backend's pictures reach the tiles.
        auto *first = qobject_cast<CategoryCollectionViewCell *>(
            categories->collectionView->cellForItem({0, 0}));
        QVERIFY(first);
        QCOMPARE(first->titleLabel->text(), *categories->categories.first().name);
        QCOMPARE(first->benefitsCountLabel->text(),
                 QString::number(*categories->categories.first().benefits));
        QTRY_VERIFY_WITH_TIMEOUT(!first->imageView->image().isNull(), 15000);
    }

    void aTileOpensItsCategorysList() {
        CategoriesViewController *categories = signInToTheCatalogue();
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        const Category chosen = categories->categories.first();
        QVERIFY(chosen.id && chosen.benefits && *chosen.benefits > 0);

        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        BenefitsViewController *list = top<BenefitsViewController>();
        QCOMPARE(list->categoryId, *chosen.id);
        QCOMPARE(list->headerImageUrl, chosen.headerImage);
        QCOMPARE(list->headerText, chosen.headerText);
        QCOMPARE(list->navigationItem()->title(), *chosen.name);

        // With the position from the command line the rows come nearest first, each with its
        // distance, and the nearest shows it in kilometres.
        QTRY_VERIFY_WITH_TIMEOUT(
            list->isLocationEnabled && list->benefits.size() == *chosen.benefits, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(list->benefits.first().locations &&
                                     list->benefits.first().locations->first().distance,
                                 15000);
        double previous = 0;
        for (const Benefit &benefit : std::as_const(list->benefits)) {
            if (!benefit.locations || benefit.locations->isEmpty() ||
                !benefit.locations->first().distance)
                continue;
            const double distance = *benefit.locations->first().distance;
            QVERIFY2(distance >= previous, qPrintable(*benefit.title));
            previous = distance;
        }
        auto *nearest = qobject_cast<BenefitTableViewCell *>(list->tableView->cellForRow({0, 0}));
        QVERIFY(nearest);
        QCOMPARE(nearest->titleLabel->text(), *list->benefits.first().title);
        const double km = *list->benefits.first().locations->first().distance / 1000;
        QVERIFY(km > 0 && km <= 100);
        QCOMPARE(nearest->distanceLabel->text(), u"~ %1 km"_s.arg(km, 0, 'f', 1));
        QVERIFY(!nearest->distanceLabel->isHidden());

        // The nearest row opens its details, carrying its distance.
        list->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        const auto &shown = top<BenefitDetailsViewController>()->benefit;
        QVERIFY(shown);
        QCOMPARE(shown->id, list->benefits.first().id);
        QCOMPARE(shown->locations->first().distance,
                 list->benefits.first().locations->first().distance);
    }
};

QTEST_MAIN(CatalogueEndToEndTest)
#include "tst_catalogue.moc"
