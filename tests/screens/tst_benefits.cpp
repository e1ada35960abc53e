// The benefits list: reply and position combined in either order, distances on the rows, the
// header, the failure reactions, the opened details, and a list of 10,000 from a large reply; the
// rows' entrance, the wait for them, every benefit without a header, ratings given elsewhere,
// focus on return and texts too long for a row.
#include "api/BackgroundDecoding.h"
#include "api/BenefitRating.h"
#include "api/DistanceOrigin.h"
#include "api/RecordDecoding.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/HeaderLimits.h"
#include "components/ErrorViewController.h"
#include "components/Translations.h"
#include "shell/ScreenRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/EndToEnd.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/testing/FakeLocationSource.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrlQuery>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double userLat = 44.4268;
constexpr double userLng = 26.1025;

// Degrees of latitude that make `metres` along the meridian on the mean Earth radius.
double northBy(double metres) {
    // Converts metres along a meridian into degrees of latitude: metres divided by the mean radius
    // gives radians, and times 180/π gives degrees. For 500 m that is 500 / 6371008.8 ≈ 7.848e-5
    // rad ≈ 0.0044966°, so the benefit sits at ≈ 44.431297. The longitude stays at userLng, so the
    // distance back to the user is the requested number of metres, and the tests can expect "~ 0.5
    // km".
    return userLat + metres / 6371008.8 * 180.0 / std::numbers::pi;
}

// Builds one benefit with exactly one location. The coordinates object is attached only when lat
// or lng is given, so passing nullopt for both gives an address with no coordinates, as benefit C
// has. The id defaults to 0; only the tests that match rating notifications by id pass distinct
// ones.
QJsonObject benefitJson(const QString &title, std::optional<double> lat, std::optional<double> lng,
                        qint64 id = 0) {
    QJsonObject coordinates;
    if (lat)
        coordinates[u"lat"_s] = *lat;
    if (lng)
        coordinates[u"lng"_s] = *lng;
    QJsonObject location;
    // The address is derived from the title, so a row's text can be checked for "B street 1" to
    // find benefit B.
    location[u"address"_s] = QString(title + u" street 1"_s);
    if (lat || lng)
        location[u"coordinates"_s] = coordinates;
    return {{u"id"_s, id}, {u"title"_s, title}, {u"locations"_s, QJsonArray{location}}};
}

// A: 2 km north, B: 500 m north, C: an address without coordinates.
QByteArray exampleBody() {
    // The reply order is A, B, C. Sorting nearest first must give B (500 m), then A (2 km), with C
    // last because it has no distance at all.
    return replies::list({benefitJson(u"A"_s, northBy(2000), userLng),
                          benefitJson(u"B"_s, northBy(500), userLng),
                          benefitJson(u"C"_s, std::nullopt, std::nullopt)});
}

} // namespace

// Qt Test runs each private slot as a test; init runs before each one (and before each data row)
// and cleanup runs after. Each test therefore starts with a fresh fake location source, a stored
// token and a fresh console capture.
class TestBenefits final : public QObject, public ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode of QStandardPaths sends the standard locations to test-only directories, so
        // nothing the screens write reaches a real profile.
        QStandardPaths::setTestModeEnabled(true);
        // The translations must be installed before any data function runs, because failures_data
        // and backButtonPopsTheScreen look up texts with qtTrId.
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }

    void init() {
        // Permission defaults to when-in-use for every test. Tests that need another state change
        // it before open(), because the screen reads the permission when it starts.
        location = std::make_shared<kit::FakeLocationSource>();
        location->setAuthorization(kit::AuthorizationStatus::AuthorizedWhenInUse);
        installEnvironment([this](kit::Environment &e) { e.location = location; });
        // This token is the reason every request is expected to carry "Authorization: Bearer
        // session".
        secure->write(u"token"_s, u"session"_s);
        // Captures the application's log lines in the "orvane.app" category; failures() requires
        // at least one line for each failed load.
        console.emplace(QList<QByteArray>{"orvane.app"});
    }

    void cleanup() {
        // The console capture is dropped first, then the fixture is torn down. Waiting on the
        // global thread pool keeps a background decode started in one test from finishing while
        // the next test runs.
        console.reset();
        tearDown();
        QThreadPool::globalInstance()->waitForDone();
    }

    void replyAndPositionInEitherOrderGiveTheNearestFirst_data() {
        QTest::addColumn<bool>("positionFirst");
        QTest::newRow("reply first") << false;
        QTest::newRow("position first") << true;
    }

    // With the reply first, the rows show in reply order until a position exists, and the later
    // push reorders them. With the position first, the reply is sorted as soon as it lands. Both
    // paths must end in the same order and the same distances.
    void replyAndPositionInEitherOrderGiveTheNearestFirst() {
        QFETCH(bool, positionFirst);
        open(7);
        if (positionFirst)
            location->push({userLat, userLng});
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        if (!positionFirst) {
            QCOMPARE(titles(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
            location->push({userLat, userLng});
        }
        QCOMPARE(titles(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        QCOMPARE(shownDistances(), (QStringList{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()}));
        QVERIFY(screen->isLocationEnabled);
        // One position per start of updates.
        QCOMPARE(location->stopCount(), 1);
        QVERIFY(!location->isUpdating());
        // A screen reader hears each row as it shows.
        QVERIFY(cellAt(0)->shownText().contains(u"B street 1"_s));
        QVERIFY(cellAt(0)->shownText().contains(u"~ 0.5 km"_s));
    }

    void equalDistancesKeepTheReplyOrder() {
        open(7);
        // Three benefits are tied at 3000 m. The sort must be stable: "near" goes first, and the
        // three "far" ones keep their reply order 1, 2, 3.
        transport->respondJson(200,
                               replies::list({benefitJson(u"far 1"_s, northBy(3000), userLng),
                                              benefitJson(u"far 2"_s, northBy(3000), userLng),
                                              benefitJson(u"near"_s, northBy(1000), userLng),
                                              benefitJson(u"far 3"_s, northBy(3000), userLng)}));
        transport->deliverAll();
        location->push({userLat, userLng});
        QCOMPARE(titles(), (QStringList{u"near"_s, u"far 1"_s, u"far 2"_s, u"far 3"_s}));
    }

    void distanceTextOfARow_data() {
        // A nullopt in this column stands for a location with no distance at all.
        QTest::addColumn<std::optional<double>>("metres");
        QTest::addColumn<QString>("shown"); // empty: the label is hidden
        // Distances show in kilometres with one decimal: 1234 m → "~ 1.2 km". Exactly 100,000 m
        // still shows, while 100,001 m hides the label. Exactly 0 hides it, but 40 m shows "~ 0.0
        // km", so within these rows only a zero distance hides the label at the low end.
        QTest::newRow("1234 m") << std::optional(1234.0) << u"~ 1.2 km"_s;
        QTest::newRow("100,000 m") << std::optional(100000.0) << u"~ 100.0 km"_s;
        QTest::newRow("100,001 m") << std::optional(100001.0) << QString();
        QTest::newRow("at the address") << std::optional(0.0) << QString();
        QTest::newRow("a few metres") << std::optional(40.0) << u"~ 0.0 km"_s;
        QTest::newRow("no distance") << std::optional<double>() << QString();
    }

    void distanceTextOfARow() {
        QFETCH(std::optional<double>, metres);
        QFETCH(QString, shown);
        // A comma locale must not turn the point into a comma.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Benefit benefit;
        // A single empty Location carries only the distance. The cell is filled directly, with no
        // screen or reply involved.
        benefit.locations = QList<Location>{Location{}};
        benefit.locations->first().distance = metres;
        BenefitTableViewCell cell;
        cell.fill(benefit);
        // The locale is restored before any QCOMPARE. A failing compare returns from the slot, so
        // restoring later could leave German as the default for the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(cell.distanceLabel->isHidden(), shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(cell.distanceLabel->text(), shown);
    }

    void standingAtTheAddressHidesTheDistance() {
        open(7);
        // A benefit at the user's exact coordinates gives a distance of 0, which hides the label,
        // as the "at the address" data row does.
        transport->respondJson(200, replies::list({benefitJson(u"here"_s, userLat, userLng)}));
        transport->deliverAll();
        location->push({userLat, userLng});
        QCOMPARE(shownDistances(), (QStringList{QString()}));
    }

    void permissionGrantedLaterReordersOnceAPositionArrives() {
        location->setAuthorization(kit::AuthorizationStatus::NotDetermined);
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        // While permission is not determined, the pushed position must not reach the list: the
        // order stays A, B, C and no distances appear.
        location->push({userLat, userLng}); // not passed on without permission
        QCOMPARE(titles(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(shownDistances(), (QStringList{QString(), QString(), QString()}));

        location->setAuthorization(kit::AuthorizationStatus::AuthorizedWhenInUse);
        // A second push is needed after permission is granted; the first one was not passed on.
        location->push({userLat, userLng});
        QCOMPARE(titles(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        QCOMPARE(shownDistances(), (QStringList{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()}));
    }

    void servicesOffLeaveTheReplyOrderWithoutDistances() {
        // With location services off, updates are never started (startCount stays 0), and a pushed
        // position changes nothing.
        location->enabled = false;
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        location->push({userLat, userLng});
        QCOMPARE(location->startCount(), 0);
        QCOMPARE(titles(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(shownDistances(), (QStringList{QString(), QString(), QString()}));
    }

    // Without a position the list measures from the place the account chose, and the line above
    // the rows says from where; with neither, the line says where to choose one. A choice made
    // elsewhere while the list is open applies at once, and giving it up drops the distances.
    void aChosenPlaceMeasuresTheListAndTheLineSaysSo_data() {
        // The four values select when DistanceOrigin::choose is called relative to open(). "given
        // up" chooses a place before opening and clears it once the list is loaded.
        QTest::addColumn<QString>("when"); // "before", "while open", "given up", "never"
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QString>("line");
        const QStringList none{QString(), QString(), QString()};
        const QString hint =
            u"No position: choose a place to measure distances from in Settings."_s;
        QTest::newRow("chosen before the list opens")
            << u"before"_s << QStringList{u"B"_s, u"A"_s, u"C"_s}
            << QStringList{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()} << u"Distances from Office"_s;
        QTest::newRow("chosen while it is open")
            << u"while open"_s << QStringList{u"B"_s, u"A"_s, u"C"_s}
            << QStringList{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()} << u"Distances from Office"_s;
        // After the place is given up, the rows keep the order B, A, C that it produced, but every
        // distance is hidden and the hint returns.
        QTest::newRow("given up while it is open")
            << u"given up"_s << QStringList{u"B"_s, u"A"_s, u"C"_s} << none << hint;
        QTest::newRow("never chosen")
            << u"never"_s << QStringList{u"A"_s, u"B"_s, u"C"_s} << none << hint;
    }

    void aChosenPlaceMeasuresTheListAndTheLineSaysSo() {
        QFETCH(QString, when);
        QFETCH(QStringList, order);
        QFETCH(QStringList, distances);
        QFETCH(QString, line);
        // Permission is denied, so any distance can only come from the chosen place. The office is
        // put at the user's own coordinates, so its distances equal those of the position tests.
        location->setAuthorization(kit::AuthorizationStatus::Denied);
        const MeasurePlace office{u"Office"_s, GeoPoint{userLat, userLng}};
        if (when == u"before" || when == u"given up")
            DistanceOrigin::choose(office);
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        if (when == u"while open")
            DistanceOrigin::choose(office);
        if (when == u"given up")
            DistanceOrigin::choose(std::nullopt);
        QCOMPARE(titles(), order);
        QCOMPARE(shownDistances(), distances);
        QLabel *note = screen->distances->note();
        // The note is checked against the screen's view rather than the window, so a hidden
        // ancestor outside the screen does not affect the result.
        QCOMPARE(note->isVisibleTo(screen->view()), true);
        QCOMPARE(note->text(), line);
        // The note's accessible name must follow its text, so a screen reader reads the same line
        // that is shown.
        QCOMPARE(note->accessibleName(), line);
        // A chosen place is all the list needs: the position is not asked for.
        if (when == u"before")
            QCOMPARE(location->isUpdating(), false);
    }

    // With the position in use, as always, there is nothing to say above the rows.
    void theLineIsHiddenWhileThePositionMeasures() {
        // Default permission and a pushed position: distances come from the position, so the note
        // above the rows must be hidden.
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        location->push({userLat, userLng});
        QCOMPARE(shownDistances(), (QStringList{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()}));
        QVERIFY(screen->distances->note()->isHidden());
    }

    void allBenefitsOrOneCategory_data() {
        QTest::addColumn<qint64>("categoryId");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("headerText");
        // Category 0 means every benefit: the request has no query and the header text stays
        // empty, even though open() passes one.
        QTest::newRow("all benefits") << qint64(0) << QString() << QString();
        QTest::newRow("a category") << qint64(7) << u"category=7"_s << u"Food and drinks"_s;
    }

    void allBenefitsOrOneCategory() {
        QFETCH(qint64, categoryId);
        QFETCH(QString, query);
        QFETCH(QString, headerText);
        open(categoryId, u"Food and drinks"_s);
        // Opening alone sends exactly one request; the tests answer it afterwards with respondJson
        // and deliverAll.
        QCOMPARE(transport->requests().size(), 1);
        const QUrl url = transport->lastRequest().url;
        QVERIFY(url.path().endsWith(u"/benefits"_s));
        QCOMPARE(url.query(), query);
        QCOMPARE(transport->lastRequest().header("Authorization"), QByteArray("Bearer session"));
        QCOMPARE(screen->headerTextLabel->text(), headerText);
        // Opening the screen records one analytics event, and it is named after the screen class.
        QCOMPARE(analytics->events, QStringList{u"BenefitsViewController"_s});
        // Loading: the table waits for a reply that decodes.
        QVERIFY(screen->tableView->isHidden());
        // An empty list is still a reply that decodes, so it shows the table. A failed decode
        // keeps the table hidden (see failures).
        transport->respondJson(200, replies::list({}));
        transport->deliverAll();
        QVERIFY(!screen->tableView->isHidden());
    }

    // In either appearance: the screens' one background under the rows, and the header's text in
    // the header's own colours (its picture is the same in both).
    void listAndHeaderFollowTheAppearance() {
        open(3, u"Food and drinks"_s);
        transport->respondJson(200, replies::list({}));
        transport->deliverAll();
        QVERIFY(!screen->tableView->isHidden());
        for (auto style : {kit::InterfaceStyle::Dark, kit::InterfaceStyle::Light}) {
            // The style is set on the window and applied with settle(0.0). Each check below then
            // compares against the asset colour for that same style.
            window->setOverrideUserInterfaceStyle(style);
            settle(0.0);
            QCOMPARE(drawnBelowRows(screen->tableView),
                     *kit::Assets::color(u"OrvaneBackground"_s, style));
            QCOMPARE(screen->headerTextLabel->palette().color(QPalette::WindowText),
                     *kit::Assets::color(u"OrvaneOnHeader"_s, style));
            QCOMPARE(kit::backgroundColor(screen->headerTextLabel->parentWidget()),
                     kit::Assets::color(u"OrvaneHeader"_s, style));
        }
    }

    void backButtonPopsTheScreen() {
        auto *root = new kit::ViewController;
        openStack(root);
        // The screen is pushed on top of a plain root without animation, so there is a screen to
        // go back to.
        screen = new BenefitsViewController;
        stack->pushViewController(screen, false);
        settle();
        kit::BarButtonItem *back = screen->navigationItem()->leftBarButtonItem();
        QVERIFY(back);
        // The back item must be named by the translated "str_back" for assistive technology.
        QCOMPARE(back->accessibleName(), qtTrId("str_back"));
        back->trigger();
        settle();
        QCOMPARE(stack->viewControllers(), QList<kit::ViewController *>{root});
        // The request made when the screen was pushed is answered only after the pop, so its reply
        // arrives at a screen that is no longer on the stack.
        transport->respondJson(200, replies::list({}));
        transport->deliverAll();
    }

    void rowWithoutThumbnailOrDiscount() {
        Benefit plain;
        plain.title = u"Plain"_s;
        BenefitTableViewCell cell;
        cell.fill(plain);
        // Without a thumbnail the logo shows a placeholder image, centred. With no locations the
        // address button is hidden, and a missing rating shows as 0.
        QCOMPARE(cell.logoImageView->contentMode(), kit::ImageView::ContentMode::Center);
        QVERIFY(!cell.logoImageView->image().isNull());
        QVERIFY(cell.discountLabel->isHidden());
        QVERIFY(cell.addressButton->isHidden());
        QCOMPARE(cell.ratingView->rating(), 0.0);

        Benefit full = plain;
        full.thumbnail = u"https://pictures.orvane.example/1.png"_s;
        full.discount = u"-20%"_s;
        full.rating = 3.6;
        // prepareForReuse comes before the second fill, as it does for a recycled row.
        cell.prepareForReuse();
        cell.fill(full);
        QCOMPARE(cell.logoImageView->contentMode(), kit::ImageView::ContentMode::AspectFit);
        QVERIFY(!cell.discountLabel->isHidden());
        QCOMPARE(cell.discountLabel->text(), u"-20%"_s);
        QCOMPARE(cell.ratingView->rating(), 3.6);
        // With a thumbnail the logo gets a 1-point border, and the discount badge is round: its
        // corner radius is half its width.
        QCOMPARE(kit::borderWidth(cell.logoImageView), 1.0);
        QCOMPARE(kit::cornerRadius(cell.discountLabel), cell.discountLabel->width() / 2.0);
    }

    void failures_data() {
        QTest::addColumn<qint64>("categoryId");
        // Status 0 stands for a transport failure with no HTTP reply; the test calls
        // respondFailure for it instead of respondJson.
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("errorPage");
        const QString invalid = qtTrId("str_category_invalid");
        QTest::newRow("no reply, all benefits")
            << qint64(0) << 0 << QByteArray() << QString() << true;
        QTest::newRow("no reply, a category")
            << qint64(7) << 0 << QByteArray() << QString() << true;
        // Only the error code "errInvalidCategory" gives a toast, and then no error page is shown.
        // Another text code gives neither; a code that is not text, an HTML body or an empty 200
        // body gives the error page.
        QTest::newRow("invalid category")
            << qint64(7) << 404 << QByteArray(R"({"err_code":"errInvalidCategory"})") << invalid
            << false;
        QTest::newRow("another code")
            << qint64(7) << 400 << QByteArray(R"({"err_code":"errSomething"})") << QString()
            << false;
        QTest::newRow("a code that is not text")
            << qint64(7) << 400 << QByteArray(R"({"err_code":5})") << QString() << true;
        QTest::newRow("a web page")
            << qint64(0) << 502 << QByteArray("<html>Bad gateway</html>") << QString() << true;
        QTest::newRow("an empty body") << qint64(0) << 200 << QByteArray() << QString() << true;
    }

    void failures() {
        QFETCH(qint64, categoryId);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, errorPage);
        open(categoryId);
        if (status == 0)
            transport->respondFailure(u"connection refused"_s);
        else
            transport->respondJson(status, body);
        transport->deliverAll();
        settle();

        // In every failure row the table stays hidden, and at least one log line is written.
        QVERIFY(screen->tableView->isHidden());
        QCOMPARE(toastTexts(screen), toast.isEmpty() ? QStringList() : QStringList{toast});
        auto *page = qobject_cast<ErrorViewController *>(screen->presentedViewController());
        QCOMPARE(page != nullptr, errorPage);
        QVERIFY(!console->lines().isEmpty());

        if (!page)
            return;
        // Retry asks again for the same list.
        const QUrl first = transport->lastRequest().url;
        // The answer is queued before retry() so that the retried request is answered by the
        // example list when deliverAll runs.
        transport->respondJson(200, exampleBody());
        screen->retry();
        QCOMPARE(transport->requests().size(), 2);
        // Retry must repeat the first request's URL exactly, including the category query.
        QCOMPARE(transport->lastRequest().url, first);
        transport->deliverAll();
        QCOMPARE(titles().size(), 3);
    }

    void anyStatusWithAListShowsTheRows() {
        open(0);
        // A status of 500 with a body that decodes as a list still shows the rows, so the status
        // alone does not decide failure.
        transport->respondJson(500, exampleBody());
        transport->deliverAll();
        QCOMPARE(titles(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void aRowOpensItsDetails_data() {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<std::optional<double>>("distance");
        // "ordered": the position is used, so B carries about 500 m into its details. "unordered":
        // permission is denied, so B carries no distance.
        QTest::newRow("ordered") << true << std::optional(500.0);
        QTest::newRow("unordered") << false << std::optional<double>();
    }

    void aRowOpensItsDetails() {
        QFETCH(bool, ordered);
        QFETCH(std::optional<double>, distance);
        if (!ordered)
            location->setAuthorization(kit::AuthorizationStatus::Denied);
        open(7);
        screen->navigationItem()->setTitle(u"Food and drinks"_s);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        location->push({userLat, userLng});
        // B's row is looked up by title because it is row 0 once sorted by distance and row 1 in
        // reply order.
        const auto row = static_cast<int>(titles().indexOf(u"B"_s));
        screen->tableView->chooseItem({0, row});
        settle();

        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QVERIFY(details->benefit);
        QCOMPARE(details->benefit->title, std::optional(u"B"_s));
        const std::optional<double> carried = details->benefit->locations->first().distance;
        QCOMPARE(carried.has_value(), distance.has_value());
        if (distance)
            QVERIFY(std::abs(*carried - *distance) < 1.0);
        // The details take over the list's navigation title, which is set here after open().
        QCOMPARE(details->navigationItem()->title(), u"Food and drinks"_s);
        // The chosen row stays selected on the list underneath the details.
        QCOMPARE(screen->tableView->indexPathForSelectedRow(),
                 std::optional(kit::IndexPath{0, row}));
    }

    void rowsFadeInOneAfterAnother() {
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        // Row index 2 waits 2 × 0.05 s = 0.1 s before it fades in. Its model alpha is already 1;
        // only the presentation alpha is animated.
        QWidget *third = cellAt(2);
        QCOMPARE(kit::alpha(third), 1.0);
        QCOMPARE(kit::presentationAlpha(third), 0.0);
        clock->advance(kit::seconds(0.1)); // row 2 waits 0.1 s
        QCOMPARE(kit::presentationAlpha(third), 0.0);
        // At 0.35 s the row is partly faded in, and by 0.6 s it is fully opaque. So the fade takes
        // longer than 0.25 s but ends within 0.5 s of its 0.1 s delay.
        clock->advance(kit::seconds(0.25));
        QVERIFY(kit::presentationAlpha(third) > 0.0 && kit::presentationAlpha(third) < 1.0);
        clock->advance(kit::seconds(0.25));
        QCOMPARE(kit::presentationAlpha(third), 1.0);
    }

    // The rows on screen when the list arrives fade in from the top one; rows reached by a scroll
    // (End in a long list) are there at once, not after their index times 0.05 s.
    void afterEndTheLastRowsShowAtOnce() {
        open(7);
        transport->respondJson(200, numberedBody(400));
        transport->deliverAll();
        screen->tableView->setFocus();
        // In a list of 400, End brings row 399 on screen. Every row shown there must already be
        // fully opaque, even though 399 × 0.05 s would be nearly 20 s.
        QTest::keyClick(screen->tableView.data(), Qt::Key_End);
        const QList<kit::IndexPath> shown = screen->tableView->indexPathsForVisibleRows();
        QVERIFY(shown.contains(kit::IndexPath{0, 399}));
        for (const kit::IndexPath &path : shown)
            QCOMPARE(kit::presentationAlpha(cellAt(path.row)), 1.0);
        // Each row says where it stands in the whole list, not among the rows on screen.
        for (const kit::IndexPath &path : shown)
            QCOMPARE(QAccessible::queryAccessibleInterface(cellAt(path.row))
                         ->text(QAccessible::Description),
                     u"%1 of 400"_s.arg(path.row + 1));
    }

    // A reload (here the position arriving) while scrolled far down fades the rows on screen in
    // from the top one, as a first load does at the top.
    void aReloadFadesInFromTheTopRowOnScreen() {
        open(7);
        transport->respondJson(200, numberedBody(400));
        transport->deliverAll();
        settle();
        // Scrolling to 200 row heights puts row 199 or later at the top of the view.
        screen->tableView->setContentOffset({0, BenefitTableViewCell::rowHeight * 200});
        const int top = screen->tableView->indexPathsForVisibleRows().first().row;
        QVERIFY(top >= 199);
        // numberedBody is already nearest first, so the position reloads the rows without
        // reordering them. The top row on screen must stay the same.
        location->push({userLat, userLng});
        QCOMPARE(screen->tableView->indexPathsForVisibleRows().first().row, top);
        QWidget *first = cellAt(top);
        QWidget *third = cellAt(top + 2);
        // The fade counts from the top row on screen, not from row 0: that row starts at once, and
        // the row two below it waits 0.1 s.
        QCOMPARE(kit::presentationAlpha(first), 0.0);
        clock->advance(kit::seconds(0.09));
        QVERIFY(kit::presentationAlpha(first) > 0.0);
        QCOMPARE(kit::presentationAlpha(third), 0.0); // waits 0.1 s
        // After 0.61 s in total, both rows are fully opaque.
        clock->advance(kit::seconds(0.52));
        QCOMPARE(kit::presentationAlpha(first), 1.0);
        QCOMPARE(kit::presentationAlpha(third), 1.0);
    }

    // While the rows load, the category's header is whole and a named spinner that a screen
    // reader finds turns where the rows will be; the rows replace it.
    void whileLoadingTheHeaderIsWholeAndTheSpinnerIsNamedAndHeard() {
        // Accessibility is switched on so that the queries below return live interfaces for the
        // widgets.
        QAccessible::setActive(true);
        // A long header text tests that the header still fits the whole label while loading.
        open(7, u"Fresh bread and pastries from the corner bakery, every morning"_s);

        QVERIFY(screen->tableView->isHidden());
        kit::ActivityIndicatorView *spinner = screen->activityIndicator;
        QVERIFY(spinner && spinner->isVisible() && spinner->isAnimating());
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(spinner);
        QCOMPARE(heard->text(QAccessible::Name), u"Loading benefits"_s);
        QVERIFY(reachable(QAccessible::queryAccessibleInterface(screen->view()), spinner));

        QWidget *header = screen->headerTextLabel->parentWidget();
        // While loading, the header is at headerViewMaxHeight, and the label is at least as tall
        // as its text needs at its current width.
        QCOMPARE(header->height(), int(headerViewMaxHeight));
        QVERIFY(header->rect().contains(screen->headerTextLabel->geometry()));
        QVERIFY(screen->headerTextLabel->height() >=
                screen->headerTextLabel->heightForWidth(screen->headerTextLabel->width()));
        // The header picture fills the whole header rectangle.
        QVERIFY(screen->headerImageView->geometry() == header->rect());
        // In the list's place, below the header.
        QVERIFY(spinner->mapTo(screen->view(), QPoint()).y() > header->geometry().bottom());
        saveScreenshots(window.get(), u"benefits-loading"_s);

        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        // When the rows arrive, the spinner is hidden and the table takes its place.
        QVERIFY(!spinner->isVisible());
        QVERIFY(!screen->tableView->isHidden());
    }

    // Every benefit: no category header to leave an empty block, and a title of its own.
    void allOffersHaveATitleAndNoHeader() {
        open(0);
        // For every benefit (category 0) the screen uses its own title, "All offers".
        QCOMPARE(screen->navigationItem()->title(), u"All offers"_s);
        transport->respondJson(200, numberedBody(30));
        transport->deliverAll();
        settle();
        // With no header, the table starts at the top of the screen's view.
        QCOMPARE(screen->tableView->mapTo(screen->view(), QPoint()).y(), 0);
        saveScreenshots(window.get(), u"all-offers"_s);
        // A pull past the top (negative offset) must not reveal a header either.
        screen->tableView->setContentOffset({0, -80}); // a pull does not open one either
        settle();
        QCOMPARE(screen->tableView->mapTo(screen->view(), QPoint()).y(), 0);
        QVERIFY(screen->headerTextLabel->parentWidget()->isHidden());
    }

    // A rating accepted elsewhere shows on its row without reopening the list.
    void aPostedRatingShowsOnItsRow() {
        open(7);
        transport->respondJson(
            200, replies::list({benefitJson(u"A"_s, 1, 1, 11), benefitJson(u"B"_s, 1, 1, 12)}));
        transport->deliverAll();
        notificationCenter->post(benefitRatedNotification,
                                 {{u"benefitId"_s, 12}, {u"rating"_s, 4.0}});
        // A rating for an id that is not in the list (99) must change nothing.
        notificationCenter->post(benefitRatedNotification,
                                 {{u"benefitId"_s, 99}, {u"rating"_s, 2.0}});
        QCOMPARE(screen->benefits.at(1).rating, std::optional(4.0));
        QCOMPARE(screen->benefits.at(0).rating, std::nullopt);
        auto *rated = static_cast<BenefitTableViewCell *>(cellAt(1));
        QCOMPARE(rated->ratingView->rating(), 4.0);
        // The stars' accessible name is kept equal to their spoken value, so a screen reader hears
        // the new rating.
        QCOMPARE(rated->ratingView->accessibleName(), rated->ratingView->spokenValue());
        QCOMPARE(static_cast<BenefitTableViewCell *>(cellAt(0))->ratingView->rating(), 0.0);
    }

    // Back from a row's details, the list has the focus again on that row.
    // The details are announced by the benefit's name; Esc or Alt+Left goes back from them, and
    // the focus is on the row that was opened.
    void backFromTheDetailsTheFocusIsOnTheOpenedRow_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Esc") << Qt::Key_Escape << Qt::KeyboardModifiers();
        QTest::newRow("Alt+Left") << Qt::Key_Left << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void backFromTheDetailsTheFocusIsOnTheOpenedRow() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        open(7);
        transport->respondJson(200, numberedBody(20));
        transport->deliverAll();
        settle();
        screen->tableView->setFocus();
        // Three presses of Down and then Return open row 3, "benefit 3", so keyboard navigation
        // must start on row 0.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(screen->tableView.data(), Qt::Key_Down);
        QTest::keyClick(screen->tableView.data(), Qt::Key_Return);
        settle();
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        // The window title becomes the benefit's title while its details are shown.
        QCOMPARE(window->windowTitle(), u"benefit 3"_s);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && details->view()->isAncestorOf(focused));
        // The back key is sent to whichever widget inside the details has the focus, as a user's
        // key press would be.
        QTest::keyClick(focused, key, modifiers);
        settle();
        QCOMPARE(stack->topViewController(), screen);
        QVERIFY(screen->tableView->hasFocus());
        // After going back, the table has the focus, its keyboard position is still row 3, and a
        // screen reader hears it as "4 of 20".
        QCOMPARE(screen->tableView->keyboardCurrentIndexPath(),
                 std::optional(kit::IndexPath{0, 3}));
        QVERIFY(QAccessible::queryAccessibleInterface(cellAt(3))->state().focused);
        QCOMPARE(QAccessible::queryAccessibleInterface(cellAt(3))->text(QAccessible::Description),
                 u"4 of 20"_s);
    }

    // Texts that do not fit their row end with an ellipsis after a whole word; they are read
    // whole.
    void longTextsEndWithAnEllipsisAfterAWholeWord_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << u"Bakery"_s << u"Main street 1"_s << u"Fresh bread."_s << false;
        // In the long row the title is this phrase, the address adds to it, and the description
        // repeats it three times, so each text is too long for a 390-wide row.
        const QString words = u"Wholegrain sourdough loaves and seasonal pastries baked on the "
                              u"premises"_s;
        QTest::newRow("long") << words << QString(words + u" at Old Town square 12"_s)
                              << QString(words + u", "_s + words + u", "_s + words) << true;
    }

    void longTextsEndWithAnEllipsisAfterAWholeWord() {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, description);
        QFETCH(bool, cut);
        BenefitTableViewCell cell;
        // The cell is shown and exposed at 390 × rowHeight, so the texts are shortened against
        // real widget widths.
        cell.resize(390, int(BenefitTableViewCell::rowHeight));
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        // The JSON goes through decodeBenefitList, so the cell is filled with exactly what a real
        // reply would give. The locations are replaced with one address without coordinates.
        QJsonObject json = benefitJson(title, 1, 1);
        json[u"descriptionShort"_s] = description;
        json[u"locations"_s] = QJsonArray{QJsonObject{{u"address"_s, address}}};
        const auto decoded = decodeBenefitList(replies::list({json}));
        QVERIFY(decoded.ok());
        cell.fill(decoded.value().first());

        const QList<std::pair<QWidget *, QString>> texts{{cell.titleLabel, title},
                                                         {cell.addressButton, address},
                                                         {cell.shortDescriptionLabel, description}};
        for (const auto &[widget, whole] : texts) {
            const QString shown = widget == cell.addressButton.data()
                                      ? cell.addressButton->text()
                                      : static_cast<QLabel *>(widget)->text();
            // Shortened or not, the accessible name is always the whole text.
            QCOMPARE(widget->accessibleName(), whole);
            if (!cut) {
                QCOMPARE(shown, whole);
                continue;
            }
            QVERIFY2(shown.endsWith(u"\u2026"_s), qPrintable(shown));
            // Line breaks become spaces and the ellipsis is removed. What remains must be the
            // start of the whole text and be followed there by a space or punctuation, so the cut
            // falls after a whole word.
            const QString kept = QString(shown).replace(u'\n', u' ').chopped(1);
            QVERIFY2(whole.startsWith(kept), qPrintable(kept));
            QVERIFY2(whole.at(kept.size()).isSpace() || whole.at(kept.size()).isPunct(),
                     qPrintable(kept));
            // Each shown line must fit the widget's contents width in its own font.
            const QFontMetrics metrics(widget->font());
            for (const QString &line : shown.split(u'\n'))
                QVERIFY(metrics.horizontalAdvance(line) <= widget->contentsRect().width());
        }
        if (cut) {
            // Room to spare later: the whole text again.
            cell.resize(3000, int(BenefitTableViewCell::rowHeight));
            QCOMPARE(cell.titleLabel->text(), title);
        }
        // The address reads as text, not as a button.
        QCOMPARE(QAccessible::queryAccessibleInterface(cell.addressButton)->role(),
                 QAccessible::StaticText);
        // The logo is marked invisible to assistive technology, so a screen reader skips it.
        QVERIFY(QAccessible::queryAccessibleInterface(cell.logoImageView)->state().invisible);
    }

    void headerTakesTheScrollBetweenItsLimits_data() {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("newHeight");
        QTest::addColumn<qreal>("newOffset");
        // Scrolling down is taken by the header first: 150 high with 30 scrolled gives 120 and no
        // scroll. A 10-high header with 30 scrolled closes to 0, and the table keeps the whole 30.
        // A pull of −80 opens the header to 203 and keeps the −80 offset.
        QTest::newRow("shrinks") << 150.0 << 30.0 << 120.0 << 0.0;
        QTest::newRow("closes") << 10.0 << 30.0 << 0.0 << 30.0;
        QTest::newRow("pulled open") << 150.0 << -80.0 << 203.0 << -80.0;
    }

    void headerTakesTheScrollBetweenItsLimits() {
        QFETCH(qreal, height);
        QFETCH(qreal, offset);
        QFETCH(qreal, newHeight);
        QFETCH(qreal, newOffset);
        open(7);
        transport->respondJson(200, exampleBody());
        transport->deliverAll();
        // The header height is set directly on its constraint, and setting the offset afterwards
        // is what triggers the adjustment.
        screen->headerViewHeightConstraint.setConstant(height);
        screen->tableView->setContentOffset({0, offset});
        QCOMPARE(screen->headerViewHeightConstraint.constant(), newHeight);
        QCOMPARE(screen->tableView->contentOffset().y(), newOffset);
    }

    // 10,000 benefits: the reply is decoded off the main thread, the rows come once it is done,
    // and the table keeps only the rows on screen alive.
    void aLargeReplyDecodesOnAWorker() {
        const QByteArray body = largeBody(10'000);
        // The body must be larger than backgroundDecodingThreshold, or it would be decoded inline
        // and this test would prove nothing.
        QVERIFY(body.size() > backgroundDecodingThreshold);
        open(7);
        transport->respondJson(200, body);
        transport->deliverAll();
        // Nothing decoded inline: the screen is still waiting.
        QVERIFY(screen->benefits.isEmpty());
        QVERIFY(screen->tableView->isHidden());
        // QTRY_COMPARE keeps processing events until the worker's result lands or the default
        // timeout expires.
        QTRY_COMPARE(screen->benefits.size(), 10'000);
        QVERIFY(!screen->tableView->isHidden());

        location->push({userLat, userLng});
        // Benefit i is 100 + i metres away, so benefit 0 stays first after sorting.
        QCOMPARE(titles().first(), u"benefit 0"_s);
        // Two jumps deep into the list. The view then holds at most 8 rows, and no more than 4
        // extra cells are kept alive, so cells are recycled instead of one made per row.
        screen->tableView->setContentOffset({0, BenefitTableViewCell::rowHeight * 5000});
        screen->tableView->setContentOffset({0, BenefitTableViewCell::rowHeight * 9000});
        const int visible = int(screen->tableView->visibleCells().size());
        QVERIFY(visible > 0 && visible <= 8);
        QVERIFY(screen->tableView->cellsAlive() <= visible + 4);
    }

    void aLargeReplyForAClosedScreenIsDropped() {
        auto *root = new kit::ViewController;
        openStack(root);
        // QPointer becomes null once the screen is deleted, which is how the test sees the screen
        // go away after the pop.
        QPointer<BenefitsViewController> list = new BenefitsViewController;
        list->categoryId = 7;
        stack->pushViewController(list, false);
        settle();
        // The large reply is delivered while the screen is still shown, so its decoding is under
        // way on a worker when the screen is popped.
        transport->respondJson(200, largeBody(10'000));
        transport->deliverAll();
        stack->popViewController(false);
        settle();
        QTRY_VERIFY(!list);
        // Waiting for the pool and then processing events lets any late result from the worker be
        // delivered after the screen is gone; the stack must still hold only the root.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(stack->viewControllers(), QList<kit::ViewController *>{root});
    }

private:
    // Creates the screen under test and keeps it in `screen`. An empty header text becomes
    // nullopt, the same as no header text. Settling with 0.0 lets open() return with the first
    // request already sent.
    void open(qint64 categoryId, const QString &headerText = {}) {
        screen = new BenefitsViewController;
        screen->categoryId = categoryId;
        screen->headerText = headerText.isEmpty() ? std::nullopt : std::optional(headerText);
        openStack(screen);
        settle(0.0);
    }

    // Rows are addressed in section 0. titles() checks the result for null before using it.
    [[nodiscard]] kit::ListCell *cellAt(int row) const {
        return screen->tableView->cellForRow({0, row});
    }

    // Returns the model's titles in order, with a missing title as an empty string. It also checks
    // up to 3 rows on screen; if one differs, it returns a single message line instead, so the
    // calling QCOMPARE fails with a readable reason.
    [[nodiscard]] QStringList titles() const {
        QStringList shown;
        for (const Benefit &benefit : std::as_const(screen->benefits))
            shown.append(benefit.title.value_or(QString()));
        // The rows on screen say the same.
        for (int row = 0; row < std::min<int>(3, int(shown.size())); ++row) {
            auto *cell = static_cast<BenefitTableViewCell *>(cellAt(row));
            if (cell && cell->titleLabel->text() != shown.at(row))
                return {u"row %1 shows %2"_s.arg(row).arg(cell->titleLabel->text())};
        }
        return shown;
    }

    // A hidden distance label is recorded as an empty string, which is how the tests write "no
    // distance shown".
    [[nodiscard]] QStringList shownDistances() const {
        QStringList shown;
        for (int row = 0; row < screen->tableView->numberOfRows(0); ++row) {
            auto *cell = static_cast<BenefitTableViewCell *>(cellAt(row));
            shown.append(cell->distanceLabel->isHidden() ? QString() : cell->distanceLabel->text());
        }
        return shown;
    }

    // `count` benefits "benefit 0", "benefit 1", … nearest first, each a metre further.
    static QByteArray numberedBody(int count) {
        QJsonArray benefits;
        for (int i = 0; i < count; ++i)
            benefits.append(benefitJson(u"benefit %1"_s.arg(i), northBy(100.0 + i), userLng, i));
        return replies::list(benefits);
    }

    // Whether a screen reader walking down from `from` meets `target`.
    static bool reachable(QAccessibleInterface *from, QObject *target) {
        if (!from)
            return false;
        if (from->object() == target)
            return true;
        for (int i = 0; i < from->childCount(); ++i)
            if (reachable(from->child(i), target))
                return true;
        return false;
    }

    // The same benefits as numberedBody, each with a short description added, which makes 10,000
    // of them large enough for background decoding.
    static QByteArray largeBody(int count) {
        QJsonArray benefits;
        for (int i = 0; i < count; ++i) {
            QJsonObject benefit =
                benefitJson(u"benefit %1"_s.arg(i), northBy(100.0 + i), userLng, i);
            benefit[u"descriptionShort"_s] = u"A discount for employees on every visit."_s;
            benefits.append(benefit);
        }
        return replies::list(benefits);
    }

    // The same source is installed in the environment in init, so pushes and permission changes
    // here reach the screen.
    std::shared_ptr<kit::FakeLocationSource> location;
    // Set by open() or by a test; the helpers below all read the list from it.
    BenefitsViewController *screen = nullptr;
    // Optional so that init can start a capture and cleanup can end it before tearDown.
    std::optional<ConsoleCapture> console; // the application's lines
};

// Creates the application object and runs every private slot of the test class. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBenefits)
#include "tst_benefits.moc"
