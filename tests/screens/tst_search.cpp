// The search screen: when a search goes out and with which keyword, what each reply shows, that
// only the newest search is answered on screen, what a failed search shows and its retry, the
// pending sign, the order and distances once the position is known, the clear button, and taps
// and keys while the field is being edited.
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/SearchViewController.h"
#include "components/ErrorViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/testing/FakeLocationSource.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/navigation/TabBarController.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double userLat = 46.0500;
constexpr double userLng = 14.5050;

// A benefit `metres` north of the user, or one whose only location has no coordinates.
QJsonObject benefitAt(const QString &title, std::optional<double> metres) {
    QJsonObject location{{u"address"_s, QString(title + u" street 1"_s)}};
    if (metres)
        location[u"coordinates"_s] =
            QJsonObject{{u"lat"_s, userLat + *metres / 6371008.8 * 180.0 / std::numbers::pi},
                        {u"lng"_s, userLng}};
    return {{u"id"_s, title.size()}, {u"title"_s, title}, {u"locations"_s, QJsonArray{location}}};
}

// What a screen reader is told about: every node of the tree that is not invisible.
void collectShown(QAccessibleInterface *node, QList<QObject *> &shown) {
    if (!node || node->state().invisible)
        return;
    shown.append(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        collectShown(node->child(i), shown);
}

QByteArray listBody(const QStringList &titles) {
    QJsonArray benefits;
    qint64 id = 1;
    for (const QString &title : titles)
        benefits.append(QJsonObject{{u"id"_s, id++}, {u"title"_s, title}});
    return replies::list(benefits);
}

} // namespace

Q_DECLARE_METATYPE(kit::AuthorizationStatus)

class TestSearch final : public QObject, public ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }

    void init() {
        // No answer yet about the position: search does not ask, so the rows keep the reply order.
        location = std::make_shared<kit::FakeLocationSource>();
        installEnvironment([this](kit::Environment &e) { e.location = location; });
        secure->write(u"token"_s, u"session"_s);
        console.emplace(QList<QByteArray>{"orvane.app"});
    }

    void cleanup() {
        console.reset();
        tearDown();
        QThreadPool::globalInstance()->waitForDone();
    }

    void aPauseAfterEnoughCharactersSendsTheKeywordAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentSegment"); // empty: nothing is sent
        QTest::newRow("three letters") << u"piz"_s << u"piz"_s;
        QTest::newRow("two letters") << u"pi"_s << QString();
        QTest::newRow("three spaces") << u"   "_s << u"%20%20%20"_s;
        QTest::newRow("case and spaces kept") << u" Spa "_s << u"%20Spa%20"_s;
        // e + combining acute is one character to the reader, two to a QString.
        QTest::newRow("two accented letters") << u"e\u0301e\u0301"_s << QString();
        QTest::newRow("three with an accent") << u"cafe\u0301"_s << u"cafe%CC%81"_s;
        QTest::newRow("a slash stays in its segment") << u"a/b?c#"_s << u"a%2Fb%3Fc%23"_s;
        QTest::newRow("dots are a keyword") << u"..."_s << u"..."_s;
    }

    void aPauseAfterEnoughCharactersSendsTheKeywordAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, sentSegment);
        open();
        edit(screen->searchTextField, typed);
        clock->advance(kit::seconds(1.99));
        QCOMPARE(transport->requests().size(), 0);
        if (!sentSegment.isEmpty())
            transport->respondJson(200, listBody({u"A"_s}));
        clock->advance(kit::seconds(0.01));
        if (sentSegment.isEmpty()) {
            QCOMPARE(transport->requests().size(), 0);
            QVERIFY(screen->activityIndicator->isHidden());
            return;
        }
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request sent = transport->lastRequest();
        QCOMPARE(sent.method, QByteArray("GET"));
        QVERIFY2(sent.url.path(QUrl::FullyEncoded).endsWith(u"/search/"_s + sentSegment),
                 qPrintable(sent.url.toString(QUrl::FullyEncoded)));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer session"));
        QVERIFY(screen->activityIndicator->isAnimating());
        transport->deliverAll();
        QVERIFY(!screen->activityIndicator->isAnimating());
        QVERIFY(screen->activityIndicator->isHidden());
        QCOMPARE(titles(), QStringList{u"A"_s});
    }

    void everyKeystrokeRestartsTheWait() {
        open();
        screen->searchTextField->setFocus();
        for (const QChar letter : u"pizza"_s) {
            type(screen->searchTextField, QString(letter));
            clock->advance(kit::seconds(1.5));
        }
        QCOMPARE(transport->requests().size(), 0);
        transport->respondJson(200, listBody({u"Pizza place"_s}));
        clock->advance(kit::seconds(0.49));
        QCOMPARE(transport->requests().size(), 0);
        clock->advance(kit::seconds(0.01));
        QCOMPARE(transport->requests().size(), 1);
        QVERIFY(transport->lastRequest().url.path().endsWith(u"/search/pizza"_s));
        clock->advance(kit::seconds(10));
        QCOMPARE(transport->requests().size(), 1);
    }

    // "." and ".." would name another resource: nothing goes out and nothing can match.
    void aKeywordThatCannotBeAPathSegmentSendsNothing() {
        open();
        screen->searchTextField->setText(u".."_s);
        screen->search();
        QCOMPARE(transport->requests().size(), 0);
        QVERIFY(!screen->activityIndicator->isAnimating());
        QCOMPARE(kit::alpha(screen->noResultStackView), 1.0);
    }

    void emptyResultsShowTheNoResultViewUntilALaterSearchFindsSome() {
        open();
        search(u"zzz"_s, listBody({}));
        QCOMPARE(kit::alpha(screen->noResultStackView), 1.0);
        QCOMPARE(kit::alpha(screen->tableView), 0.0);
        QVERIFY(!screen->noResultStackView->accessibleName().isEmpty());
        clock->advance(kit::seconds(0.3));
        const qreal halfway = kit::presentationAlpha(screen->noResultStackView);
        QVERIFY2(halfway > 0.0 && halfway < 1.0, qPrintable(QString::number(halfway)));
        clock->advance(kit::seconds(0.3));
        QCOMPARE(kit::presentationAlpha(screen->noResultStackView), 1.0);

        search(u"pizza"_s, listBody({u"Pizza place"_s, u"Pizza bar"_s}));
        QCOMPARE(kit::alpha(screen->tableView), 1.0);
        QCOMPARE(kit::alpha(screen->noResultStackView), 0.0);
        QVERIFY(!screen->tableView->isHidden());
        settle(0.6);
        QCOMPARE(kit::presentationAlpha(screen->tableView), 1.0);
        QCOMPARE(kit::presentationAlpha(screen->noResultStackView), 0.0);
        QCOMPARE(titles(), (QStringList{u"Pizza place"_s, u"Pizza bar"_s}));
        // Each row is named for a screen reader.
        QVERIFY(screen->tableView->cellForRow({0, 1})->shownText().contains(u"Pizza bar"_s));
        // Under the rows, in either appearance, the screens' one background.
        for (auto style : {kit::InterfaceStyle::Dark, kit::InterfaceStyle::Light}) {
            window->setOverrideUserInterfaceStyle(style);
            settle(0.0);
            QCOMPARE(drawnBelowRows(screen->tableView),
                     *kit::Assets::color(u"OrvaneBackground"_s, style));
        }
    }

    void onlyTheNewestSearchIsAnswered_data() {
        QTest::addColumn<bool>("staleLast");
        QTest::newRow("earlier reply arrives last") << true;
        QTest::newRow("earlier reply arrives first") << false;
    }

    void onlyTheNewestSearchIsAnswered() {
        QFETCH(bool, staleLast);
        open();
        edit(screen->searchTextField, u"piz"_s);
        settle(2.0);
        type(screen->searchTextField, u"za"_s);
        settle(2.0);
        QCOMPARE(transport->requests().size(), 2);
        QVERIFY(transport->requests().at(1).url.path().endsWith(u"/search/pizza"_s));

        const kit::net::Reply stale{200, listBody({u"Pizzeria (old)"_s}), {}};
        const kit::net::Reply newest{200, listBody({u"Pizza place"_s}), {}};
        if (!staleLast) {
            transport->answer(0, stale);
            QVERIFY(screen->benefits.isEmpty());
            QVERIFY(screen->activityIndicator->isAnimating()); // the newest is still running
        }
        transport->answer(1, newest);
        QVERIFY(!screen->activityIndicator->isAnimating());
        if (staleLast)
            transport->answer(0, stale);
        QCOMPARE(titles(), QStringList{u"Pizza place"_s});
    }

    // Whatever went wrong, the word stays in the field and the rows of the earlier word go: they
    // do not answer this one. Nothing claims that nothing matched.
    void aFailedSearchKeepsTheWordAndDropsTheEarlierRows_data() {
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown"); // "page", "toast" or "alert"
        QTest::newRow("no reply at all") << 0 << QByteArray() << u"page"_s;
        QTest::newRow("a web page") << 502 << QByteArray("<html>Bad gateway</html>") << u"page"_s;
        QTest::newRow("another code")
            << 400 << QByteArray(R"({"err_code":"errSomething"})") << u"page"_s;
        QTest::newRow("a code that is not text")
            << 400 << QByteArray(R"({"err_code":7})") << u"page"_s;
        QTest::newRow("an empty body") << 200 << QByteArray() << u"page"_s;
        QTest::newRow("invalid category")
            << 404 << QByteArray(R"({"err_code":"errInvalidCategory"})") << u"toast"_s;
        QTest::newRow("session expired")
            << 401 << QByteArray(R"({"err_code":"errUnauthorized"})") << u"alert"_s;
    }

    void aFailedSearchKeepsTheWordAndDropsTheEarlierRows() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        open();
        search(u"spa"_s, listBody({u"Spa"_s}));
        console->clear();
        if (status == 0)
            transport->respondFailure(u"connection refused"_s);
        else
            transport->respondJson(status, body);
        type(screen->searchTextField, u"s"_s);
        settle(2.0);
        transport->deliverAll();
        settle(0.6);

        QCOMPARE(screen->searchTextField->text(), u"spas"_s);
        QCOMPARE(titles(), QStringList());
        QCOMPARE(screen->tableView->numberOfRows(0), 0);
        QVERIFY(screen->tableView->isHidden());
        QVERIFY(screen->noResultStackView->isHidden());
        QVERIFY(!screen->activityIndicator->isAnimating());
        auto *page = qobject_cast<ErrorViewController *>(screen->presentedViewController());
        QCOMPARE(page != nullptr, shown == u"page");
        if (page)
            QCOMPARE(page->cause(), status == 0 ? ErrorCause::Unreachable : ErrorCause::Refused);
        QCOMPARE(toastTexts(screen),
                 shown == u"toast" ? QStringList{qtTrId("str_category_invalid")} : QStringList());
        QCOMPARE(qobject_cast<kit::AlertController *>(screen->presentedViewController()) != nullptr,
                 shown == u"alert");
        QVERIFY(!console->lines().isEmpty());
    }

    // "Try again" searches for the same word; while still offline the user sees it try (the
    // spinners) and fail again (the page comes back), and once the backend answers, the rows.
    void tryAgainSearchesTheSameWordAgain() {
        open();
        search(u"spa"_s, listBody({u"Spa"_s}));
        transport->respondFailure(u"offline"_s);
        edit(screen->searchTextField, u"yoga"_s);
        QTest::keyClick(screen->searchTextField, Qt::Key_Return);
        transport->deliverAll();
        settle();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto *page = qobject_cast<ErrorViewController *>(screen->presentedViewController());
            QVERIFY2(page, qPrintable(u"attempt %1"_s.arg(attempt)));
            const qsizetype before = transport->requests().size();
            QTest::mouseClick(page->retryButton, Qt::LeftButton);
            QCOMPARE(transport->requests().size(), before + 1);
            QVERIFY(transport->lastRequest().url.path().endsWith(u"/search/yoga"_s));
            QVERIFY(screen->activityIndicator->isAnimating());
            if (attempt == 0)
                transport->respondFailure(u"still offline"_s);
            else
                transport->respondJson(200, listBody({u"Yoga studio"_s}));
            transport->deliverAll();
            settle();
        }
        QVERIFY(!screen->presentedViewController());
        QCOMPARE(screen->searchTextField->text(), u"yoga"_s);
        QCOMPARE(titles(), QStringList{u"Yoga studio"_s});
        QVERIFY(!screen->tableView->isHidden());
    }

    // From the keystroke that makes the word long enough until the answer, the field shows a
    // spinner, and tells a screen reader.
    void theFieldShowsAPendingSearch() {
        open();
        QVERIFY(!isReported(screen->searchingIndicator));
        edit(screen->searchTextField, u"pi"_s);
        QVERIFY(!screen->isSearchPending());
        QVERIFY(screen->searchingIndicator->isHidden());
        type(screen->searchTextField, u"z"_s);
        QVERIFY(screen->isSearchPending());
        QVERIFY(screen->searchingIndicator->isAnimating());
        QVERIFY(isReported(screen->searchingIndicator));
        QCOMPARE(screen->searchingIndicator->accessibleName(), qtTrId("str_search_searching"));
        QCOMPARE(screen->searchTextField->accessibleDescription(), qtTrId("str_search_searching"));
        clock->advance(kit::seconds(2.0));
        QCOMPARE(transport->requests().size(), 1);
        QVERIFY(screen->isSearchPending());
        transport->respondJson(200, listBody({u"Pizza"_s}));
        transport->deliverAll();
        QVERIFY(!screen->isSearchPending());
        QVERIFY(!isReported(screen->searchingIndicator));
        QVERIFY(screen->searchTextField->accessibleDescription().isEmpty());
        // Cut back below three characters before the pause ends: nothing is coming.
        type(screen->searchTextField, u"z"_s);
        QVERIFY(screen->isSearchPending());
        QTest::keyClick(screen->searchTextField, Qt::Key_Backspace);
        QTest::keyClick(screen->searchTextField, Qt::Key_Backspace);
        QVERIFY(!screen->isSearchPending());
    }

    // The no-result view and the spinners are in the accessibility tree only while they show.
    void whatIsHiddenIsNotReported() {
        open();
        for (QWidget *idle : {screen->noResultStackView.data(),
                              static_cast<QWidget *>(screen->activityIndicator.data()),
                              static_cast<QWidget *>(screen->searchingIndicator.data())})
            QVERIFY2(!isReported(idle), qPrintable(idle->objectName()));
        search(u"zzz"_s, listBody({}));
        settle(0.6);
        QVERIFY(isReported(screen->noResultStackView));
        search(u"spa"_s, listBody({u"Spa"_s}));
        settle(0.6);
        QVERIFY(!isReported(screen->noResultStackView));
        QVERIFY(!isReported(screen->activityIndicator));
        QVERIFY(isReported(screen->tableView));
    }

    // Ordered as the category lists are once the position is known: nearest first, each row with
    // its distance, those without coordinates last in reply order. Search never asks for the
    // position itself.
    void resultsAreNearestFirstOnceThePositionIsKnown_data() {
        QTest::addColumn<kit::AuthorizationStatus>("authorization");
        QTest::addColumn<bool>("positionFirst");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("distances");
        const QStringList sorted{u"Near"_s, u"Far"_s, u"Nowhere"_s};
        const QStringList sortedDistances{u"~ 0.5 km"_s, u"~ 2.0 km"_s, QString()};
        QTest::newRow("position before the reply")
            << kit::AuthorizationStatus::AuthorizedWhenInUse << true << sorted << sortedDistances;
        QTest::newRow("position after the reply")
            << kit::AuthorizationStatus::AuthorizedWhenInUse << false << sorted << sortedDistances;
        QTest::newRow("not allowed") << kit::AuthorizationStatus::Denied << true
                                     << QStringList{u"Far"_s, u"Nowhere"_s, u"Near"_s}
                                     << QStringList{QString(), QString(), QString()};
    }

    void resultsAreNearestFirstOnceThePositionIsKnown() {
        QFETCH(kit::AuthorizationStatus, authorization);
        QFETCH(bool, positionFirst);
        QFETCH(QStringList, order);
        QFETCH(QStringList, distances);
        location->setAuthorization(authorization);
        open();
        const QByteArray body =
            replies::list({benefitAt(u"Far"_s, 2000), benefitAt(u"Nowhere"_s, std::nullopt),
                           benefitAt(u"Near"_s, 500)});
        if (positionFirst)
            location->push({userLat, userLng});
        search(u"spa"_s, body);
        if (!positionFirst)
            location->push({userLat, userLng});
        QCOMPARE(titles(), order);
        QCOMPARE(shownDistances(), distances);
        QCOMPARE(location->startCount(),
                 authorization == kit::AuthorizationStatus::AuthorizedWhenInUse ? 1 : 0);
    }

    void deletingTheLastCharacterHidesTheClearButtonAndKeepsTheResults() {
        open();
        QToolButton *clear = screen->searchTextField->rightButton();
        QCOMPARE(kit::alpha(clear), 0.0);
        QCOMPARE(clear->focusPolicy(), Qt::NoFocus);
        search(u"spa"_s, listBody({u"Spa"_s}));
        QCOMPARE(kit::alpha(clear), 1.0);
        QCOMPARE(clear->accessibleName(), qtTrId("str_clear_text"));

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(screen->searchTextField, Qt::Key_Backspace);
        QCOMPARE(kit::alpha(clear), 0.0);
        clock->advance(kit::seconds(0.15));
        const qreal halfway = kit::presentationAlpha(clear);
        QVERIFY2(halfway > 0.0 && halfway < 1.0, qPrintable(QString::number(halfway)));
        settle(3.0);
        QCOMPARE(kit::presentationAlpha(clear), 0.0);
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(titles(), QStringList{u"Spa"_s});
        QCOMPARE(kit::alpha(screen->tableView), 1.0);
    }

    // The clear button empties the field without an edit of its own: it stays, and only a wait
    // already running ends, finding too little to search for.
    void theClearButtonEmptiesTheFieldWithoutAnEdit() {
        open();
        edit(screen->searchTextField, u"spa"_s);
        clock->advance(kit::seconds(1.0));
        QToolButton *clear = screen->searchTextField->rightButton();
        settle(0.3);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(screen->searchTextField->text().isEmpty());
        QCOMPARE(kit::alpha(clear), 1.0);
        QVERIFY(screen->timer.isValid());
        clock->advance(kit::seconds(1.0));
        QVERIFY(!screen->timer.isValid());
        QCOMPARE(transport->requests().size(), 0);
    }

    // A tap away from the field puts the keyboard away, and a tap on a row opens it at once,
    // also while the field is being edited.
    void oneTapOnAResultOpensItWhileTheFieldHasTheFocus() {
        open();
        search(u"spa"_s, listBody({u"Spa"_s, u"Spa two"_s}));
        settle(1.0);
        screen->searchTextField->setFocus();
        QVERIFY(screen->searchTextField->hasFocus());
        // A tap in the field keeps editing going.
        tap(screen->searchTextField, {60, 10});
        QVERIFY(screen->searchTextField->hasFocus());

        QWidget *row = screen->tableView->cellForRow({0, 1});
        QVERIFY(row);
        tap(row, {10, 10});
        QVERIFY(!screen->searchTextField->hasFocus());
        settle();
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QCOMPARE(details->benefit->title, std::optional(u"Spa two"_s));
        QCOMPARE(details->navigationItem()->title(), u"Search Benefits"_s);
    }

    // Return searches at once and hands the keyboard to the results; on the word already
    // answered it goes straight to the rows without searching again.
    void theKeyboardAloneSearchesAndOpensAResult() {
        open();
        edit(screen->searchTextField, u"spa"_s);
        transport->respondJson(200, listBody({u"Spa"_s, u"Spa two"_s}));
        QTest::keyClick(screen->searchTextField, Qt::Key_Return);
        QCOMPARE(transport->requests().size(), 1);
        QVERIFY(transport->lastRequest().url.path().endsWith(u"/search/spa"_s));
        transport->deliverAll();
        QVERIFY(screen->tableView->hasFocus());
        settle(3.0);
        QCOMPARE(transport->requests().size(), 1);

        screen->searchTextField->setFocus();
        QTest::keyClick(screen->searchTextField, Qt::Key_Return);
        settle(3.0);
        QCOMPARE(transport->requests().size(), 1);
        QVERIFY(screen->tableView->hasFocus());
        QTest::keyClick(screen->tableView, Qt::Key_Down);
        QTest::keyClick(screen->tableView, Qt::Key_Return);
        settle();
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QVERIFY(details->benefit->title.has_value());
    }

    // Two characters are too few for Return as for the pause.
    void returnOnTooFewCharactersSendsNothing() {
        open();
        edit(screen->searchTextField, u"sp"_s);
        QTest::keyClick(screen->searchTextField, Qt::Key_Return);
        settle(3.0);
        QCOMPARE(transport->requests().size(), 0);
    }

    void theSearchTab() {
        MainTabBarController tabs;
        QCOMPARE(tabs.viewControllers().size(), 4);
        auto *search = qobject_cast<SearchViewController *>(tabs.viewControllers().at(1));
        QVERIFY(search);
        QCOMPARE(search->tabBarItem().title, qtTrId("str_tab_search"));
        QVERIFY(!search->tabBarItem().image.isNull());
        search->view();
        QCOMPARE(search->navigationItem()->title(), u"Search Benefits"_s);
        QCOMPARE(search->searchTextField->accessibleName(), qtTrId("str_search_field"));
        QVERIFY(!search->tableView->accessibleName().isEmpty());
        QVERIFY(search->searchTextField->delegate() == search);
    }

private:
    // The search screen as the Search tab of the main screen, in a navigation stack.
    void open() {
        auto *tabs = new MainTabBarController;
        // The catalogue tab comes first and loads its categories as it appears.
        transport->respondJson(200, R"({"data":[]})");
        openStack(tabs);
        tabs->setSelectedIndex(1);
        screen = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(screen);
        settle(0.0);
        transport->deliverAll();
        // What follows counts the search screen's requests alone.
        transport->clear();
    }

    // A click as the window system delivers it: to the window, which passes it on.
    void tap(QWidget *widget, QPoint point) const {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(window.get(), point));
    }

    // Types the keyword (replacing the field's text), waits out the pause and answers the search.
    void search(const QString &keyword, const QByteArray &body) {
        const qsizetype before = transport->requests().size();
        transport->respondJson(200, body);
        edit(screen->searchTextField, keyword);
        settle(2.0);
        QCOMPARE(transport->requests().size(), before + 1);
        transport->deliverAll();
    }

    [[nodiscard]] QStringList titles() const {
        QStringList shown;
        for (const Benefit &benefit : std::as_const(screen->benefits))
            shown.append(benefit.title.value_or(QString()));
        for (int row = 0; row < screen->tableView->numberOfRows(0); ++row) {
            auto *cell =
                static_cast<BenefitTableViewCell *>(screen->tableView->cellForRow({0, row}));
            if (cell && cell->titleLabel->text() != shown.value(row))
                return {u"row %1 shows %2"_s.arg(row).arg(cell->titleLabel->text())};
        }
        return shown;
    }

    [[nodiscard]] QStringList shownDistances() const {
        QStringList shown;
        for (int row = 0; row < screen->tableView->numberOfRows(0); ++row) {
            auto *cell =
                static_cast<BenefitTableViewCell *>(screen->tableView->cellForRow({0, row}));
            shown.append(!cell || cell->distanceLabel->isHidden() ? QString()
                                                                  : cell->distanceLabel->text());
        }
        return shown;
    }

    [[nodiscard]] bool isReported(QWidget *widget) const {
        QList<QObject *> shown;
        collectShown(QAccessible::queryAccessibleInterface(window.get()), shown);
        return shown.contains(widget);
    }

    SearchViewController *screen = nullptr;
    std::shared_ptr<kit::FakeLocationSource> location;
    std::optional<ConsoleCapture> console; // the application's lines
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
