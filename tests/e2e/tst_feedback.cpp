// The contact and search screens against a real development backend over verified TLS: a contact
// message and a benefit suggestion each arrive, as typed, in the backend's data; search results
// come nearest first with their distances; and with the backend stopped halfway, a search and a
// message each show the error page, keep what was typed, and leave no rows of an earlier word.
#include "SessionStore.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/SearchViewController.h"
#include "components/ErrorViewController.h"
#include "components/TextView.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "feedback/ContactViewController.h"
#include "kit/core/Environment.h"
#include "kit/core/location/FixedLocationSource.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

class PlainScreen final : public kit::ViewController {};

// One text column of every row the query yields, read from the backend's database file.
QStringList column(const QString &databaseFile, const char *query) {
    QStringList values;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return values;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

} // namespace

class FeedbackEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    PlainScreen *beneath = nullptr;

    [[nodiscard]] QString database() const { return server.dataDir.filePath(u"orvane.sqlite"_s); }

    // The real clock and transport of `backend`, a position given as on the command line, and a
    // seeded employee's session.
    void signInAt(DevServerProcess &backend) {
        auto location =
            std::make_shared<kit::FixedLocationSource>(kit::LocationCoordinate2D{46.0500, 14.5050});
        location->grantForThisRun();
        useBackend(backend, [&](kit::Environment &e) { e.location = location; });
        QVERIFY(storeEmployeeSession(backend));
    }

    // The Search tab of the main screen.
    SearchViewController *openSearch() {
        auto *tabs = new MainTabBarController;
        openStack(tabs);
        tabs->setSelectedIndex(1);
        return qobject_cast<SearchViewController *>(tabs->selectedViewController());
    }

    // Types the word and presses Return.
    static void searchFor(SearchViewController *search, const QString &word) {
        edit(search->searchTextField, word);
        QTest::keyClick(search->searchTextField, Qt::Key_Return);
    }

    static ErrorViewController *errorPage(kit::ViewController *screen) {
        return qobject_cast<ErrorViewController *>(screen->presentedViewController());
    }

    // Writes the text on a contact screen opened in the mode, sends it and waits for the
    // confirmation.
    void send(ContactControllerMode mode, const QString &text, const QString &confirmation) {
        auto *screen = qobject_cast<ContactViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s));
        QVERIFY(screen);
        screen->mode = mode;
        beneath->present(screen, false);
        screen->textView->setFocus(Qt::MouseFocusReason);
        type(screen->textView, text);
        QVERIFY(screen->sendButton->isEnabled());
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(screen).contains(confirmation), 15000);
    }

private slots:
    void initTestCase() {
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real clock and transport, signed in as a seeded employee.
    void init() {
        signInAt(server);
        beneath = new PlainScreen;
        openStack(beneath);
    }

    void cleanup() { tearDown(); }

    void contactMessageAndSuggestionArrive() {
        const QString message = u"Could the gym benefit include the sauna? Hvala!"_s;
        send(ContactControllerMode::contactUs, message,
             u"Your feedback has been submitted successfully."_s);
        QCOMPARE(column(database(), "SELECT message FROM contact_messages"), QStringList{message});

        const QString suggestion = u"A discount at the Čokolada café"_s;
        send(ContactControllerMode::suggestBenefit, suggestion,
             u"Your suggestion has been submitted successfully."_s);
        QCOMPARE(column(database(), "SELECT suggestion FROM suggestions"), QStringList{suggestion});
        QCOMPARE(column(database(), "SELECT app_version FROM contact_messages").size(), 1);
    }

    // Results come nearest first from the position, each with its distance.
    void searchResultsComeNearestFirst() {
        SearchViewController *search = openSearch();
        QVERIFY(search);
        searchFor(search, u"Kavarna"_s);
        QTRY_VERIFY_WITH_TIMEOUT(search->benefits.size() >= 2 && !search->tableView->isHidden(),
                                 15000);
        std::optional<double> previous;
        for (const Benefit &found : std::as_const(search->benefits)) {
            const std::optional<double> distance = found.locations && !found.locations->isEmpty()
                                                       ? found.locations->first().distance
                                                       : std::nullopt;
            QVERIFY2(distance, qPrintable(found.title.value_or(QString())));
            if (previous)
                QVERIFY(*previous <= *distance);
            previous = distance;
        }
        auto *nearest = static_cast<BenefitTableViewCell *>(search->tableView->cellForRow({0, 0}));
        QVERIFY(nearest && !nearest->distanceLabel->isHidden());
        QVERIFY(nearest->distanceLabel->text().endsWith(u" km"_s));
        saveScreenshots(window.get(), u"search-results"_s);
    }

    // The backend goes away after a search has listed its rows: the next word shows the error
    // page over no rows, with the word still in the field; "Try again" tries (the page goes and
    // comes back).
    void aSearchWithTheBackendStopped() {
        DevServerProcess backend;
        const QString error = backend.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        signInAt(backend);
        SearchViewController *search = openSearch();
        QVERIFY(search);
        searchFor(search, u"Kavarna"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!search->benefits.isEmpty() && !search->tableView->isHidden(),
                                 15000);

        backend.stop();
        searchFor(search, u"pizzeria"_s);
        QTRY_VERIFY_WITH_TIMEOUT(errorPage(search), 15000);
        QCOMPARE(search->searchTextField->text(), u"pizzeria"_s);
        QVERIFY(search->benefits.isEmpty());
        QCOMPARE(search->tableView->numberOfRows(0), 0);
        QVERIFY(search->tableView->isHidden());
        QVERIFY(search->noResultStackView->isHidden());
        saveScreenshots(window.get(), u"search-error"_s);

        ErrorViewController *first = errorPage(search);
        QTRY_VERIFY_WITH_TIMEOUT(first->isAppeared(), 5000);
        QTest::mouseClick(first->retryButton, Qt::LeftButton);
        QVERIFY(!errorPage(search));
        QVERIFY(search->activityIndicator->isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(errorPage(search), 15000);
        QCOMPARE(search->searchTextField->text(), u"pizzeria"_s);
        QVERIFY(search->benefits.isEmpty());
    }

    // The backend goes away before the message is sent: the error page shows, the text stays,
    // and "Try again" sends it again.
    void aMessageWithTheBackendStopped() {
        DevServerProcess backend;
        const QString error = backend.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        signInAt(backend);
        beneath = new PlainScreen;
        openStack(beneath);
        auto *screen = qobject_cast<ContactViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"ContactViewController"_s));
        QVERIFY(screen);
        screen->mode = ContactControllerMode::contactUs;
        beneath->present(screen, false);
        const QString message = u"My card does not scan at the gym."_s;
        screen->textView->setFocus(Qt::MouseFocusReason);
        type(screen->textView, message);
        saveScreenshots(window.get(), u"contact"_s);

        backend.stop();
        QTest::mouseClick(screen->sendButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(errorPage(screen), 15000);
        QCOMPARE(screen->textView->text(), message);
        QVERIFY(!screen->isShowingHint());
        QVERIFY(screen->sendButton->isEnabled());
        QVERIFY(toastTexts(screen).isEmpty());

        ErrorViewController *first = errorPage(screen);
        QTRY_VERIFY_WITH_TIMEOUT(first->isAppeared(), 5000);
        QTest::mouseClick(first->retryButton, Qt::LeftButton);
        QVERIFY(!errorPage(screen));
        QVERIFY(screen->activityIndicator->isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(errorPage(screen), 15000);
        QCOMPARE(screen->textView->text(), message);
    }
};

QTEST_MAIN(FeedbackEndToEndTest)
#include "tst_feedback.moc"
