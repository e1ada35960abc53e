// The search screen: when a search goes out and with which keyword, what each reply shows, that
// only the newest search is answered on screen, the clear button, and the tap that only puts the
// keyboard away.
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "feedback/SearchViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/ScreenFixture.h"

#include "kit/ui/Assets.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray listBody(const QStringList &titles) {
    QJsonArray benefits;
    qint64 id = 1;
    for (const QString &title : titles)
        benefits.append(QJsonObject{{u"id"_s, id++}, {u"title"_s, title}});
    return QJsonDocument(QJsonObject{{u"data"_s, benefits}}).toJson(QJsonDocument::Compact);
}

// Holds every request until the test answers it, in whatever order the test chooses: the network
// can answer an earlier request after a later one.
class HeldTransport final : public kit::net::Transport {
public:
    void send(const kit::net::Request &request, kit::net::Completion completion) override {
        requests.append(request);
        completions.append(std::move(completion));
    }
    void answer(int index, const kit::net::Result &result) {
        auto completion = std::exchange(completions[index], {});
        QVERIFY(completion);
        completion(result);
    }
    QList<kit::net::Request> requests;
    QList<kit::net::Completion> completions;
};

QStringList consoleLines;
void captureConsole(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QByteArray(context.category) == "orvane.app")
        consoleLines.append(message);
}

} // namespace

class TestSearch final : public QObject, public ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }

    void init() {
        installEnvironment();
        secure->write(u"token"_s, u"session"_s);
        consoleLines.clear();
        previousHandler = qInstallMessageHandler(captureConsole);
    }

    void cleanup() {
        qInstallMessageHandler(previousHandler);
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
        auto held = std::make_shared<HeldTransport>();
        installEnvironment([held](kit::Environment &e) { e.transport = held; });
        secure->write(u"token"_s, u"session"_s);
        open();
        // The catalogue tab's request, left unanswered: only the searches count here.
        held->requests.clear();
        held->completions.clear();
        edit(screen->searchTextField, u"piz"_s);
        settle(2.0);
        type(screen->searchTextField, u"za"_s);
        settle(2.0);
        QCOMPARE(held->requests.size(), 2);
        QVERIFY(held->requests.at(1).url.path().endsWith(u"/search/pizza"_s));

        const kit::net::Reply stale{200, listBody({u"Pizzeria (old)"_s}), {}};
        const kit::net::Reply newest{200, listBody({u"Pizza place"_s}), {}};
        if (!staleLast) {
            held->answer(0, stale);
            QVERIFY(screen->benefits.isEmpty());
            QVERIFY(screen->activityIndicator->isAnimating()); // the newest is still running
        }
        held->answer(1, newest);
        QVERIFY(!screen->activityIndicator->isAnimating());
        if (staleLast)
            held->answer(0, stale);
        QCOMPARE(titles(), QStringList{u"Pizza place"_s});
    }

    void repliesThatAreNotAList_data() {
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("noResultView");
        QTest::newRow("invalid category")
            << 404 << QByteArray(R"({"err_code":"errInvalidCategory"})") << true << false;
        QTest::newRow("another code")
            << 400 << QByteArray(R"({"err_code":"errSomething"})") << false << false;
        QTest::newRow("a code that is not text")
            << 400 << QByteArray(R"({"err_code":7})") << false << true;
        QTest::newRow("a web page")
            << 502 << QByteArray("<html>Bad gateway</html>") << false << true;
        QTest::newRow("an empty body") << 200 << QByteArray() << false << true;
        QTest::newRow("no reply at all") << 0 << QByteArray() << false << false;
    }

    void repliesThatAreNotAList() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, toast);
        QFETCH(bool, noResultView);
        open();
        search(u"spa"_s, listBody({u"Spa"_s}));
        consoleLines.clear();
        if (status == 0)
            transport->respondFailure(u"connection refused"_s);
        else
            transport->respondJson(status, body);
        type(screen->searchTextField, u"s"_s);
        settle(2.0);
        transport->deliverAll();

        QCOMPARE(toastTexts(screen),
                 toast ? QStringList{qtTrId("str_category_invalid")} : QStringList());
        QCOMPARE(kit::alpha(screen->noResultStackView), noResultView ? 1.0 : 0.0);
        QCOMPARE(kit::alpha(screen->tableView), noResultView ? 0.0 : 1.0);
        QVERIFY(!screen->activityIndicator->isAnimating());
        settle(0.6);
        QCOMPARE(screen->tableView->isHidden(), noResultView);
        // The earlier results stay; the console says what went wrong.
        QCOMPARE(titles(), QStringList{u"Spa"_s});
        QVERIFY(!consoleLines.isEmpty());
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

    void aTapAwayFromTheFieldOnlyPutsTheKeyboardAway() {
        open();
        search(u"spa"_s, listBody({u"Spa"_s, u"Spa two"_s}));
        settle(1.0);
        screen->searchTextField->setFocus();
        QVERIFY(screen->searchTextField->hasFocus());
        // A tap in the field keeps editing going.
        tap(screen->searchTextField, {60, 10});
        QVERIFY(screen->searchTextField->hasFocus());

        QWidget *row = screen->tableView->cellForRow({0, 0});
        QVERIFY(row);
        tap(row, {10, 10});
        QVERIFY(!screen->searchTextField->hasFocus());
        QCOMPARE(screen->tableView->indexPathForSelectedRow(), std::nullopt);
        QCOMPARE(stack->topViewController(), screen->tabBarController());

        // Not editing: the same tap chooses the row.
        tap(row, {10, 10});
        settle();
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QCOMPARE(details->benefit->title, std::optional(u"Spa"_s));
        QCOMPARE(details->navigationItem()->title(), u"Search Benefits"_s);
    }

    void theKeyboardAloneSearchesAndOpensAResult() {
        open();
        search(u"spa"_s, listBody({u"Spa"_s, u"Spa two"_s}));
        settle(1.0);
        screen->searchTextField->setFocus();
        // Return does not search again; it leaves the field for the results.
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

    SearchViewController *screen = nullptr;
    QtMessageHandler previousHandler = nullptr;
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
