// The catalogue without a network: what was loaded before is shown from the account's kept copy
// under the offline bar, nothing kept still means the error page, a rejected session still ends,
// the screens refresh themselves (on the manual clock) when the network is back and the bar
// goes, and a search searches the kept benefits on the device.
#include "api/AccountDatabase.h"
#include "api/KeptCatalogue.h"
#include "api/Reconnection.h"
#include "api/SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/ErrorViewController.h"
#include "components/OfflineBar.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/ScreenRegistry.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Storyboard.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/ActivityIndicatorView.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class PlainScreen final : public kit::ViewController {};

QByteArray categoriesReply(const QStringList &names) {
    QJsonArray items;
    for (qsizetype i = 0; i < names.size(); ++i)
        items.append(
            QJsonObject{{u"id"_s, int(i + 1)}, {u"name"_s, names.at(i)}, {u"benefits"_s, 3}});
    return replies::list(items);
}

QByteArray benefitsReply(const QStringList &titles) {
    QJsonArray items;
    for (qsizetype i = 0; i < titles.size(); ++i)
        items.append(QJsonObject{{u"id"_s, int(i + 1)},
                                 {u"title"_s, titles.at(i)},
                                 {u"provider"_s, u"Partner %1"_s.arg(i)},
                                 {u"descriptionShort"_s, u"Ten percent off"_s}});
    return replies::list(items);
}

QStringList names(const QList<Category> &categories) {
    QStringList out;
    for (const Category &category : categories)
        out << category.name.value_or(QString());
    return out;
}

QStringList titles(const QList<Benefit> &benefits) {
    QStringList out;
    for (const Benefit &benefit : benefits)
        out << benefit.title.value_or(QString());
    return out;
}

bool barShown(kit::ViewController *screen) {
    const OfflineBar *bar = OfflineBar::of(screen->view());
    return bar && !bar->isHidden();
}

QString barText(kit::ViewController *screen) {
    const OfflineBar *bar = OfflineBar::of(screen->view());
    return bar && !bar->isHidden() ? bar->text() : QString();
}

} // namespace

class OfflineTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data;
    QDateTime firstLoad;

    void answer(const kit::net::Result &result) {
        transport->enqueue(result);
        transport->deliverAll();
        // Less than the first wait before a retry.
        settle(0.5);
    }
    void answerOffline() { answer(replies::failure(u"no network"_s)); }

    CategoriesViewController *openCategories() {
        auto *screen = qobject_cast<CategoriesViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"CategoriesViewController"_s));
        openStack(screen);
        screen->view();
        return screen;
    }

    BenefitsViewController *openList(qint64 categoryId) {
        auto *screen = new BenefitsViewController;
        screen->categoryId = categoryId;
        openStack(screen);
        settle(0.0);
        return screen;
    }

    [[nodiscard]] ErrorViewController *errorPage() const {
        return qobject_cast<ErrorViewController *>(stack->presentedViewController());
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
        kit::Storyboard::registerViewController(u"LoginFlow"_s, u"LandingViewController"_s,
                                                [] { return new PlainScreen; });
    }

    void init() {
        data = std::make_unique<QTemporaryDir>();
        QVERIFY(data->isValid());
        installEnvironment(
            [this](kit::Environment &e) { e.files.dataDirectory = data->filePath(u"app"_s); });
        SessionStore::setToken(u"token"_s);
        SessionStore::setAccount(u"user-a"_s);
        firstLoad = clock->now();
    }

    void cleanup() {
        tearDown();
        AccountDatabase::close(u"user-a"_s);
        AccountDatabase::close(u"user-b"_s);
        data.reset();
    }

    // Loaded once, the categories come at once the next time, before any reply; without a
    // network they stay under the bar, which goes when a retry on the clock gets an answer.
    void categoriesStayOfflineAndRefreshWhenTheNetworkIsBack() {
        CategoriesViewController *first = openCategories();
        answer(replies::json(200, categoriesReply({u"Shopping"_s, u"Health"_s})));
        QCOMPARE(names(first->categories), (QStringList{u"Shopping"_s, u"Health"_s}));
        QVERIFY(!barShown(first));

        clock->advance(3h);
        CategoriesViewController *screen = openCategories();
        // Drawn from the kept copy with the request still out: no spinner, no blank grid.
        QCOMPARE(transport->pendingCount(), 1);
        QCOMPARE(names(screen->categories), (QStringList{u"Shopping"_s, u"Health"_s}));
        QVERIFY(!screen->collectionView->isHidden());
        QVERIFY(screen->activityIndicator->isHidden());
        QVERIFY(!barShown(screen));

        answerOffline();
        QVERIFY(!errorPage());
        QCOMPARE(barText(screen), OfflineBar::textFor(firstLoad));
        QCOMPARE(barText(screen), u"Offline — as of 5 Jan, 09:00"_s);
        QCOMPARE(OfflineBar::of(screen->view())->accessibleName(), barText(screen));
        QCOMPARE(screen->view()->contentsMargins().top(), OfflineBar::height);
        QCOMPARE(names(screen->categories), (QStringList{u"Shopping"_s, u"Health"_s}));

        // Tried again on the clock, each wait twice the one before.
        const qsizetype sent = transport->requests().size();
        clock->advance(Reconnection::firstWait);
        QCOMPARE(transport->requests().size(), sent + 1);
        answerOffline();
        QVERIFY(barShown(screen));
        clock->advance(Reconnection::firstWait * 2 - 1s);
        QCOMPARE(transport->requests().size(), sent + 1);
        clock->advance(1s);
        QCOMPARE(transport->requests().size(), sent + 2);
        answer(replies::json(200, categoriesReply({u"Shopping"_s, u"Health"_s, u"Travel"_s})));
        QVERIFY(!barShown(screen));
        QCOMPARE(screen->view()->contentsMargins().top(), 0);
        QCOMPARE(names(screen->categories), (QStringList{u"Shopping"_s, u"Health"_s, u"Travel"_s}));
        // An answer ends the retries.
        clock->advance(10min);
        QCOMPARE(transport->requests().size(), sent + 2);
    }

    void nothingKeptShowsTheErrorPage_data() {
        QTest::addColumn<qint64>("list"); // -1: the categories
        QTest::newRow("categories") << qint64(-1);
        QTest::newRow("a category") << qint64(7);
        QTest::newRow("every benefit") << qint64(0);
    }

    void nothingKeptShowsTheErrorPage() {
        QFETCH(qint64, list);
        // Another category's list is kept: it does not stand in for this one.
        KeptCatalogue::keep(u"list:category:8"_s, benefitsReply({u"Elsewhere"_s}));
        kit::ViewController *screen =
            list < 0 ? static_cast<kit::ViewController *>(openCategories()) : openList(list);
        answerOffline();
        QVERIFY(errorPage());
        QVERIFY(!barShown(screen));
    }

    // A retry that meets a rejected session ends it as any reply would.
    void aRejectedSessionStillEndsIt() {
        KeptCatalogue::keep(u"categories"_s, categoriesReply({u"Shopping"_s}));
        CategoriesViewController *screen = openCategories();
        answerOffline();
        QVERIFY(barShown(screen));
        clock->advance(Reconnection::firstWait);
        answer(replies::json(401, R"({"err_code":"errUnauthorized"})"));
        QVERIFY(!barShown(screen));
        auto *alert = qobject_cast<kit::AlertController *>(stack->presentedViewController());
        QVERIFY(alert);
        QCOMPARE(alert->message(), u"Opps, something went wrong, please login again"_s);
    }

    // A list opened before comes back under the bar, and so do the details opened from it; the
    // network back, both refresh and the bars go.
    void aListAndItsDetailsOffline() {
        BenefitsViewController *first = openList(7);
        answer(replies::json(200, benefitsReply({u"Žabica"_s, u"Tea room"_s})));
        QCOMPARE(titles(first->benefits), (QStringList{u"Žabica"_s, u"Tea room"_s}));

        clock->advance(1h);
        BenefitsViewController *list = openList(7);
        answerOffline();
        QVERIFY(!errorPage());
        QCOMPARE(titles(list->benefits), (QStringList{u"Žabica"_s, u"Tea room"_s}));
        QCOMPARE(barText(list), OfflineBar::textFor(firstLoad));
        QVERIFY(!list->tableView->isHidden());

        list->didSelectRowAt(list->tableView, {0, 0});
        settle(0.5);
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QCOMPARE(details->benefitName->text(), u"Žabica"_s);
        QCOMPARE(barText(details), OfflineBar::textFor(firstLoad));

        // Both try again; each gets its answer by what it asked.
        const qsizetype before = transport->requests().size();
        clock->advance(Reconnection::firstWait);
        QCOMPARE(transport->requests().size(), before + 2);
        for (qsizetype i = before; i < before + 2; ++i) {
            const QString path = transport->requests().at(i).url.path();
            if (path.endsWith(u"/benefits/1"_s))
                transport->answer(i, replies::json(200, R"({"id":1,"title":"Žabica 2"})"));
            else
                transport->answer(i, replies::json(200, benefitsReply({u"Žabica 2"_s})));
        }
        settle(0.5);
        QVERIFY(!barShown(details));
        QCOMPARE(details->benefitName->text(), u"Žabica 2"_s);
        QVERIFY(!barShown(list));
        QCOMPARE(titles(list->benefits), QStringList{u"Žabica 2"_s});
    }

    // Without a network a search looks through the kept benefits, whatever the case and the
    // diacritics, and says that its results are offline ones.
    void searchOfflineSearchesTheKeptBenefits() {
        KeptCatalogue::keep(u"list:category:7"_s,
                            benefitsReply({u"Žabica"_s, u"Tea room"_s, u"Bicycle shop"_s}));
        auto *screen = qobject_cast<SearchViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"SearchViewController"_s));
        QVERIFY(screen);
        openStack(screen);
        screen->view();
        screen->searchTextField->setText(u"zabica"_s);
        screen->search();
        transport->enqueue(replies::failure(u"no network"_s));
        transport->deliverAll();
        QTRY_COMPARE(titles(screen->benefits), QStringList{u"Žabica"_s});
        settle(0.5);
        QVERIFY(!errorPage());
        QCOMPARE(barText(screen), u"Offline results"_s);
        QVERIFY(!screen->tableView->isHidden());

        // Once the network answers, the results are the backend's and the bar goes.
        clock->advance(Reconnection::firstWait);
        answer(replies::json(200, benefitsReply({u"Žabica"_s, u"Žabica bar"_s})));
        QCOMPARE(titles(screen->benefits), (QStringList{u"Žabica"_s, u"Žabica bar"_s}));
        QVERIFY(!barShown(screen));
    }

    // The day and time in the user's locale, to the minute, in local time.
    void theBarSaysWhenInTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("British") << u"en_GB"_s << u"Offline — as of 14 Dec, 10:32"_s;
        QTest::newRow("American") << u"en_US"_s << u"Offline — as of Dec 14, 10:32 AM"_s;
        QTest::newRow("C") << u"C"_s << u"Offline — as of 14 Dec, 10:32"_s;
    }

    void theBarSaysWhenInTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QString shown =
            OfflineBar::textFor(QDateTime(QDate(2026, 12, 14), QTime(10, 32, 59), Qt::UTC));
        QLocale::setDefault(before);
        QCOMPARE(shown, text);
    }

    // The bar is a named text in the accessibility tree, announced when it appears.
    void theBarIsReadByScreenReaders() {
        KeptCatalogue::keep(u"categories"_s, categoriesReply({u"Shopping"_s}));
        CategoriesViewController *screen = openCategories();
        answerOffline();
        QAccessibleInterface *bar =
            QAccessible::queryAccessibleInterface(OfflineBar::of(screen->view()));
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::StaticText);
        QCOMPARE(bar->text(QAccessible::Name), OfflineBar::textFor(firstLoad));
        QVERIFY(!bar->state().invisible);
    }
};

QTEST_MAIN(OfflineTest)
#include "tst_offline.moc"
