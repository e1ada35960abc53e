// The catalogue against a real development backend over verified TLS, with the position given as
// on the command line: an employee signs in, the categories load with their pictures and counts,
// a tile opens its category's benefits nearest first with their distances, and the nearest row
// opens its details; lists are read by a screen reader in the order they are shown.
#include "DistanceOrigin.h"
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/CategoryCollectionViewCell.h"
#include "catalogue/RateViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/DocumentViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "settings/SettingsViewController.h"
#include "shell/CommandLine.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/core/location/FixedLocationSource.h"
#include "kit/core/net/PictureNetwork.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/StarRatingView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>

#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;

class CatalogueEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    QTemporaryDir cache;

    // The first category's list, ordered from the position, with its rows on screen.
    void openFirstCategory(BenefitsViewController *&list) {
        CategoriesViewController *categories = signInToTheCatalogue();
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(list->isLocationEnabled && !list->benefits.isEmpty() &&
                                     !list->tableView->isHidden(),
                                 15000);
    }

    // The seed's categories, in the order the backend keeps them.
    static QJsonArray seededCategories() {
        QFile seed(QStringLiteral(ORVANE_SOURCE_DIR "/devserver/seed/seed.json"));
        if (!seed.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(seed.readAll()).object().value(u"categories"_s).toArray();
    }

    // Empty when the list's accessible children are its rows on screen, top to bottom, each a
    // list item named by its row; otherwise what differs.
    static QString readingOrder(kit::TableView *table) {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table);
        if (!list || list->role() != QAccessible::List)
            return u"the table is not a list"_s;
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *item = list->child(i);
            if (!item || item->role() != QAccessible::ListItem)
                return u"child %1 is not a list item"_s.arg(i);
            read.append(item->text(QAccessible::Name));
        }
        QStringList shown;
        QList<int> tops;
        for (const kit::IndexPath &path : table->indexPathsForVisibleRows()) {
            kit::TableViewCell *cell = table->cellForRow(path);
            shown.append(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name));
            tops.append(cell->mapToGlobal(QPoint()).y());
        }
        if (!std::is_sorted(tops.begin(), tops.end()))
            return u"rows on screen out of order"_s;
        if (shown.size() < 2)
            return u"fewer than two rows on screen"_s;
        if (read != shown)
            return u"read: "_s + read.join(u" | "_s) + u"\nshown: "_s + shown.join(u" | "_s);
        return {};
    }

    CategoriesViewController *signInToTheCatalogue() {
        MainTabBarController *tabs = signInAsEmployee();
        return tabs ? qobject_cast<CategoriesViewController *>(tabs->viewControllers().first())
                    : nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(cache.isValid());
        const QString error = startBackend();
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

        auto pictures = kit::makePictureNetwork(cache.path(), server.config.caCertificate);
        useBackend([&](kit::Environment &e) {
            e.pictures = pictures;
            e.location = location;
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
        saveScreenshots(window.get(), u"categories"_s);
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
        // The sign-in screens' clear bar, whose buttons are clear too, is not carried over: the
        // back and menu buttons can be seen, and the bar sits above the list.
        QVERIFY(stack->navigationBar()->tintColor().alpha() > 0);
        QVERIFY(!stack->navigationBar()->isTranslucent());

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
        saveScreenshots(window.get(), u"benefits"_s);

        // The nearest row opens its details, carrying its distance.
        list->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        const auto &shown = top<BenefitDetailsViewController>()->benefit;
        QVERIFY(shown);
        QCOMPARE(shown->id, list->benefits.first().id);
        QCOMPARE(shown->locations->first().distance,
                 list->benefits.first().locations->first().distance);
    }

    // Without a position, the office chosen in Settings (from the places the backend wrote into
    // the configuration) orders the list nearest first and gives the distances, and the line
    // above the rows says from where.
    void withoutAPositionAnOfficeMeasuresTheList() {
        kit::env().location.reset();
        MainTabBarController *tabs = signInAsEmployee();
        QVERIFY(tabs);
        tabs->setSelectedIndex(3);
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        QVERIFY(settings);
        settings->view();
        QComboBox *box = settings->distanceOriginBox;
        QVERIFY(box->count() >= 2);
        QCOMPARE(box->itemText(1), u"Ljubljana office"_s);
        QTest::keyClick(box, Qt::Key_Down);
        const std::optional<MeasurePlace> office = DistanceOrigin::chosen();
        QVERIFY(office && office->name == u"Ljubljana office"_s);

        tabs->setSelectedIndex(0);
        auto *categories = qobject_cast<CategoriesViewController *>(tabs->selectedViewController());
        QVERIFY(categories);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        BenefitsViewController *list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(!list->benefits.isEmpty() && !list->tableView->isHidden(), 15000);
        QCOMPARE(list->distances->note()->text(), u"Distances from Ljubljana office"_s);
        double previous = 0;
        int measured = 0;
        for (const Benefit &benefit : std::as_const(list->benefits)) {
            const std::optional<GeoPoint> at = firstLocationPoint(benefit);
            if (!at)
                continue;
            const double distance = benefit.locations->first().distance.value_or(-1);
            QVERIFY(std::abs(distance - greatCircleDistance(office->point, *at)) < 1);
            QVERIFY2(distance >= previous, qPrintable(*benefit.title));
            previous = distance;
            ++measured;
        }
        QVERIFY(measured > 1);
        saveScreenshots(window.get(), u"benefits-from-office"_s);
    }

    // On the details of a benefit with a document: the contact actions hand the backend's
    // addresses to the desktop, the document opens, and a rating is accepted by the backend and
    // preselected when the dialog opens again.
    void theDetailsActOnTheBenefit() {
        BenefitsViewController *list = nullptr;
        openFirstCategory(list);
        if (QTest::currentTestFailed())
            return;
        qsizetype row = -1;
        for (qsizetype i = 0; i < list->benefits.size() && row < 0; ++i)
            if (list->benefits.at(i).details && list->benefits.at(i).contactEmail)
                row = i;
        QVERIFY2(row >= 0, "the seed has a benefit with a document in its first category");
        const Benefit chosen = list->benefits.at(row);
        list->tableView->chooseItem({0, int(row)});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        auto *details = top<BenefitDetailsViewController>();
        QCOMPARE(details->benefitName->text(), *chosen.title);
        saveScreenshots(window.get(), u"details"_s);

        details->mailButtonTapped(details->emailButton);
        details->webSiteButtonTapped(details->websiteButton);
        QCOMPARE(urlOpener->opened,
                 (QList<QUrl>{QUrl(u"mailto:"_s + *chosen.contactEmail), QUrl(*chosen.website)}));

        // The document: downloaded from the backend and shown.
        QTest::mouseClick(details->readMoreButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<DocumentViewController *>(details->presentedViewController()), 15000);
        auto *viewer = qobject_cast<DocumentViewController *>(details->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->isLoading(), 15000);
        QVERIFY(viewer->pageCount() > 0);
        QVERIFY(viewer->pagesView->isVisible());
        bool closed = false;
        details->dismiss(false, [&closed] { closed = true; });
        QTRY_VERIFY(closed);

        // Four stars, accepted by the backend, stored, and shown again on the next opening.
        QVERIFY(!SessionStore::rating(*chosen.id));
        QTest::mouseClick(details->rateButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<RateViewController *>(details->presentedViewController()), 15000);
        auto *dialog = qobject_cast<RateViewController *>(details->presentedViewController());
        QCOMPARE(dialog->benefitId, *chosen.id);
        QTest::keyClick(dialog->starRatingView.data(), Qt::Key_4);
        QVERIFY(dialog->submitButton->isEnabled());
        saveScreenshots(window.get(), u"rating"_s);
        QTest::mouseClick(dialog->submitButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!details->presentedViewController(), 15000);
        QCOMPARE(SessionStore::rating(*chosen.id), std::optional<double>(4.0));
        QVERIFY(analytics->events.contains(u"user rated an offer"_s));

        QTest::mouseClick(details->rateButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<RateViewController *>(details->presentedViewController()), 15000);
        dialog = qobject_cast<RateViewController *>(details->presentedViewController());
        QCOMPARE(dialog->starRatingView->rating(), 4.0);
        QVERIFY(!dialog->submitButton->isEnabled());
    }

    // A screen reader reads a category's rows and the search results top to bottom, as they are
    // shown, also after scrolling down and back up (cells reused on the way).
    void listsAreReadInTheOrderTheyAreShown() {
        QAccessible::setActive(true);
        BenefitsViewController *list = nullptr;
        openFirstCategory(list);
        if (QTest::currentTestFailed())
            return;
        settle();
        const qreal row = BenefitTableViewCell::rowHeight;
        for (const qreal y : {0.0, row * 2.5, row * 5.2, row * 1.4}) {
            list->tableView->setContentOffset({0, y});
            const QString order = readingOrder(list->tableView);
            QVERIFY2(order.isEmpty(), qPrintable(order));
        }

        stack->popViewController(false);
        auto *tabs = top<MainTabBarController>();
        QVERIFY(tabs);
        tabs->setSelectedIndex(1);
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        edit(search->searchTextField, u"Ljubljana"_s);
        QTRY_VERIFY_WITH_TIMEOUT(search->benefits.size() > 6, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!search->tableView->visibleCells().isEmpty(), 15000);
        for (const qreal y : {0.0, row * 3.3, row * 0.6}) {
            search->tableView->setContentOffset({0, y});
            const QString order = readingOrder(search->tableView);
            QVERIFY2(order.isEmpty(), qPrintable(order));
        }
    }

    // A seeded word typed in the Search tab finds its benefits at the backend (the keyword goes as
    // one path segment, the reply through the real transport), and a result opens its details.
    void aSearchFindsASeededBenefit() {
        QVERIFY(signInToTheCatalogue());
        auto *tabs = top<MainTabBarController>();
        tabs->setSelectedIndex(1);
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        edit(search->searchTextField, u"Žabica"_s); // not ASCII, and one word of a seeded title
        QTRY_VERIFY_WITH_TIMEOUT(!search->benefits.isEmpty(), 15000);
        QVERIFY(!search->tableView->isHidden());
        for (const Benefit &found : std::as_const(search->benefits))
            QVERIFY2(found.title && found.title->contains(u"Žabica"_s),
                     qPrintable(found.title.value_or(u"(no title)"_s)));
        const Benefit first = search->benefits.first();
        saveScreenshots(window.get(), u"search"_s);

        search->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        auto *details = top<BenefitDetailsViewController>();
        QCOMPARE(details->benefit->id, first.id);
        QCOMPARE(details->navigationItem()->title(), u"Search Benefits"_s);
    }

    // A partner's number as the backend keeps it, written with spaces, reaches the desktop as a
    // call link of digits; nothing is left unsaid.
    void aNumberWrittenWithSpacesIsCalled() {
        QVERIFY(signInToTheCatalogue());
        auto *tabs = top<MainTabBarController>();
        tabs->setSelectedIndex(1);
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        edit(search->searchTextField, u"Žabica"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!search->benefits.isEmpty(), 15000);
        qsizetype row = -1;
        for (qsizetype i = 0; i < search->benefits.size() && row < 0; ++i)
            if (search->benefits.at(i).contactPhone == u"+386 1 207 13 31"_s)
                row = i;
        QVERIFY2(row >= 0, "the seed has a partner whose number is written with spaces");
        search->tableView->chooseItem({0, int(row)});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        auto *details = top<BenefitDetailsViewController>();
        QCOMPARE(details->phoneButton->text(), u"+386 1 207 13 31"_s);
        QTest::mouseClick(details->phoneButton.data(), Qt::LeftButton);
        QCOMPARE(urlOpener->opened, QList<QUrl>{QUrl(u"tel:+38612071331"_s)});
        QCOMPARE(toastTexts(details), QStringList());
    }
};

QTEST_MAIN(CatalogueEndToEndTest)
#include "tst_catalogue.moc"
