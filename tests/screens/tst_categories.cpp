// The categories screen: loading and its outcomes, the grid of square tiles, dimmed empty
// categories and reused tiles, the tiles' entrance, the collapsing header, the ways into the
// benefits list (a tile, the all-offers button, the catalogue tab) and back, and the keyboard's
// way through the main screen.
#include "api/SessionStore.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/CategoryCollectionViewCell.h"
#include "catalogue/HeaderLimits.h"
#include "components/ErrorViewController.h"
#include "components/Translations.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/EndToEnd.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

class PlainScreen final : public kit::ViewController {};

// `count` categories named "Category 0", "Category 1", … with ids from 1 and a few benefits each.
QByteArray numberedCategories(int count) {
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{
            {u"id"_s, i + 1}, {u"name"_s, u"Category %1"_s.arg(i)}, {u"benefits"_s, 3}});
    return replies::list(items);
}

QImage redPicture() {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
}

} // namespace

class CategoriesTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<CategoriesViewController> screen;

    // The screen at the root of a stack in a window of the given width, its request sent and
    // still waiting for the reply.
    void open(int width = 390) {
        screen = qobject_cast<CategoriesViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"CategoriesViewController"_s));
        QVERIFY(screen);
        openStack(screen, {width, 844});
        screen->view();
        QCOMPARE(transport->requests().size(), 1);
    }

    // Answers the pending request and lets the tiles finish fading in.
    void answer(int status, const QByteArray &body) {
        transport->respondJson(status, body);
        transport->deliverAll();
        settle(5);
    }

    [[nodiscard]] CategoryCollectionViewCell *tile(int item) const {
        return qobject_cast<CategoryCollectionViewCell *>(
            screen->collectionView->cellForItem({0, item}));
    }

    [[nodiscard]] bool loading() const {
        return screen->collectionView->isHidden() && !screen->activityIndicator->isHidden() &&
               screen->activityIndicator->isAnimating();
    }
    [[nodiscard]] bool shown() const {
        return !screen->collectionView->isHidden() && screen->activityIndicator->isHidden() &&
               !screen->activityIndicator->isAnimating();
    }

    [[nodiscard]] ErrorViewController *errorPage() const {
        return qobject_cast<ErrorViewController *>(stack->presentedViewController());
    }
    [[nodiscard]] kit::AlertController *alert() const {
        return qobject_cast<kit::AlertController *>(stack->presentedViewController());
    }
    [[nodiscard]] BenefitsViewController *openedList() const {
        return qobject_cast<BenefitsViewController *>(stack->topViewController());
    }

    // The list answers its own request with no rows, whether or not it sends one yet.
    void letTheListLoad() { transport->respondJson(200, replies::list({})); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
        kit::Storyboard::registerViewController(u"LoginFlow"_s, u"LandingViewController"_s, [] {
            auto *landing = new PlainScreen;
            landing->setObjectName(u"landing"_s);
            return landing;
        });
    }

    void init() { installEnvironment(); }
    void cleanup() { tearDown(); }

    void loadsWithTheBusyIndicatorThenShowsTheCategoriesInReplyOrder() {
        SessionStore::setToken(u"token-1"_s);
        open();
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url.path(), u"/mobile/v1/categories"_s);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        QVERIFY(loading());

        answer(200, R"({"data":[{"id":4,"name":"Shopping","benefits":12},
                                {"id":2,"name":"Health","benefits":1}]})");
        QVERIFY(shown());
        QCOMPARE(screen->categories.size(), 2);
        QCOMPARE(screen->collectionView->numberOfItemsInSection(0), 2);
        QCOMPARE(tile(0)->titleLabel->text(), u"Shopping"_s);
        QCOMPARE(tile(0)->benefitsCountLabel->text(), u"12"_s);
        QCOMPARE(tile(1)->titleLabel->text(), u"Health"_s);
        QCOMPARE(analytics->events, QStringList{u"CategoriesViewController"_s});
        QVERIFY(!errorPage());
    }

    // Seven categories on a 375-point grid: two full rows of three and one tile of a third.
    void tilesAreSquaresOfAThirdOfTheWidth() {
        open(375);
        answer(200, numberedCategories(7));
        QCOMPARE(screen->collectionView->width(), 375);
        const QList<QPointF> origins{{0, 0},     {125, 0},   {250, 0}, {0, 125},
                                     {125, 125}, {250, 125}, {0, 250}};
        for (int item = 0; item < 7; ++item) {
            const QRectF frame = screen->collectionView->frameForItem({0, item});
            QCOMPARE(frame.size(), QSizeF(125, 125));
            QCOMPARE(frame.topLeft(), origins.at(item));
        }
        QCOMPARE(tile(6)->size(), QSize(125, 125));
    }

    // An empty category is dimmed, cannot be chosen and reads as unavailable.
    void emptyCategoriesAreDimmedAndCannotBeChosen() {
        open();
        answer(200, R"({"data":[{"id":1,"name":"Soon","benefits":0},
                                {"id":2,"name":"Uncounted"},
                                {"id":3,"name":"Full","benefits":5}]})");
        CategoryCollectionViewCell *dimmed = tile(0);
        QVERIFY(!dimmed->isUserInteractionEnabled());
        for (QWidget *part :
             {static_cast<QWidget *>(dimmed->imageView), static_cast<QWidget *>(dimmed->titleLabel),
              static_cast<QWidget *>(dimmed->benefitsCountLabel)})
            QCOMPARE(kit::alpha(part), CategoryCollectionViewCell::dimmedAlpha);
        QCOMPARE(kit::alpha(dimmed), 1.0);

        // Without a count the tile says 0 but is not dimmed.
        CategoryCollectionViewCell *uncounted = tile(1);
        QCOMPARE(uncounted->benefitsCountLabel->text(), u"0"_s);
        QVERIFY(uncounted->isUserInteractionEnabled());
        QCOMPARE(kit::alpha(uncounted->titleLabel), 1.0);

        // A screen reader hears the dimmed tile as unavailable, and each tile's place in the grid.
        const QList<std::tuple<QString, bool, QString>> heard{
            {u"Soon, 0 benefits"_s, true, u"1 of 3, row 1, column 1"_s},
            {u"Uncounted, 0 benefits"_s, false, u"2 of 3, row 1, column 2"_s},
            {u"Full, 5 benefits"_s, false, u"3 of 3, row 1, column 3"_s}};
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(screen->collectionView);
        QCOMPARE(grid->childCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *read = grid->child(i);
            QCOMPARE(read->text(QAccessible::Name), std::get<0>(heard[i]));
            QCOMPARE(bool(read->state().disabled), std::get<1>(heard[i]));
            QCOMPARE(read->text(QAccessible::Description), std::get<2>(heard[i]));
        }

        screen->collectionView->chooseItem({0, 0});
        QCOMPARE(stack->viewControllers().size(), 1);
        QTest::mouseClick(dimmed, Qt::LeftButton);
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    // The same tile, reused for a category with benefits, is whole again and chosen by a tap; it
    // does not keep the picture of the category it showed before.
    void aReusedTileTakesItsNewCategorysStateAndDropsTheOldPicture() {
        open();
        answer(200, R"({"data":[{"id":1,"name":"Soon","benefits":0}]})");
        CategoryCollectionViewCell *cell = tile(0);
        cell->imageView->setImage(redPicture());

        screen->categories = {
            Category{std::nullopt, 7, u"Open now"_s, std::nullopt, std::nullopt, 9}};
        screen->collectionView->reloadData();
        settle(1);
        QCOMPARE(tile(0), cell);
        QCOMPARE(cell->titleLabel->text(), u"Open now"_s);
        QVERIFY(cell->isUserInteractionEnabled());
        for (QWidget *part :
             {static_cast<QWidget *>(cell->imageView), static_cast<QWidget *>(cell->titleLabel),
              static_cast<QWidget *>(cell->benefitsCountLabel)})
            QCOMPARE(kit::alpha(part), 1.0);
        QVERIFY(cell->imageView->image().isNull());

        letTheListLoad();
        QTest::mouseClick(cell, Qt::LeftButton);
        QVERIFY(openedList());
        QCOMPARE(openedList()->categoryId, 9);
    }

    // The tiles' border and texts take the catalogue's values for the appearance shown, also when
    // it changes while they are on screen.
    void tilesFollowTheAppearance() {
        open();
        answer(200, numberedCategories(2));
        CategoryCollectionViewCell *cell = tile(0);
        for (auto style : {kit::InterfaceStyle::Dark, kit::InterfaceStyle::Light}) {
            kit::setInterfaceStyleOverride(window.get(), style);
            QCOMPARE(kit::borderWidth(cell), 0.5);
            QCOMPARE(kit::borderColor(cell), kit::Assets::color(u"OrvaneBorderColor"_s, style));
            cell->titleLabel->ensurePolished();
            QCOMPARE(cell->titleLabel->palette().color(QPalette::WindowText),
                     *kit::Assets::color(u"OrvaneText"_s, style));
            // Below the tiles the list shows the screens' one background.
            QCOMPARE(drawnBelowRows(screen->collectionView),
                     *kit::Assets::color(u"OrvaneBackground"_s, style));
        }
    }

    void tilesFadeInAfterTheirIndexTimesAStep_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("first tile") << 0 << 0;
        QTest::newRow("tenth tile, on screen at once") << 9 << 450;
    }

    // A tile on screen when the grid loads waits its place from the top one times 0.05 s, then
    // fades in over 0.5 s; its model value is whole at once.
    void tilesFadeInAfterTheirIndexTimesAStep() {
        QFETCH(int, item);
        QFETCH(int, delayMs);
        open();
        transport->respondJson(200, numberedCategories(40));
        transport->deliverAll();
        CategoryCollectionViewCell *cell = tile(item);
        QVERIFY(cell);
        QCOMPARE(kit::alpha(cell), 1.0);
        QCOMPARE(kit::presentationAlpha(cell), 0.0);
        clock->advance(kit::Duration(std::max(0, delayMs - 10)));
        if (delayMs > 0)
            QCOMPARE(kit::presentationAlpha(cell), 0.0);
        clock->advance(kit::Duration(delayMs > 0 ? 260 : 250));
        QVERIFY(kit::presentationAlpha(cell) > 0.1);
        QVERIFY(kit::presentationAlpha(cell) < 0.9);
        clock->advance(kit::Duration(250));
        QCOMPARE(kit::presentationAlpha(cell), 1.0);
    }

    void tilesReachedByScrollingShowAtOnce_data() {
        QTest::addColumn<int>("key"); // 0: scrolled to tile 30 in code
        QTest::newRow("scrolled into view") << 0;
        QTest::newRow("End") << int(Qt::Key_End);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    }

    // Tiles that come into view after the grid is shown do not wait for their index: tile 300
    // would otherwise stay blank for 15 s.
    void tilesReachedByScrollingShowAtOnce() {
        QFETCH(int, key);
        open();
        transport->respondJson(200, numberedCategories(301));
        transport->deliverAll();
        const QList<kit::IndexPath> before = screen->collectionView->indexPathsForVisibleItems();
        if (key == 0) {
            screen->collectionView->scrollToItem({0, 30}, kit::ScrollPosition::Middle);
        } else {
            screen->collectionView->setFocus();
            QTest::keyClick(screen->collectionView.data(), Qt::Key(key));
        }
        const QList<kit::IndexPath> shown = screen->collectionView->indexPathsForVisibleItems();
        QVERIFY(shown.first().item() > 0);
        if (key == Qt::Key_End)
            QVERIFY(shown.contains(kit::IndexPath{0, 300}));
        // Those still on screen from the first page may finish their fade.
        for (const kit::IndexPath &path : shown)
            if (!before.contains(path))
                QCOMPARE(kit::presentationAlpha(tile(path.item())), 1.0);
    }

    // With the focus the grid shows its current tile (the first one, until another is chosen)
    // with a ring, and tells a screen reader which tile that is.
    void theFocusedGridShowsItsCurrentTile() {
        QAccessible::setActive(true);
        open();
        answer(200, numberedCategories(9));
        QCOMPARE(screen->collectionView->keyboardCurrentIndexPath(), std::nullopt);
        screen->collectionView->setFocus(Qt::TabFocusReason);
        QCOMPARE(screen->collectionView->keyboardCurrentIndexPath(),
                 std::optional(kit::IndexPath{0, 0}));
        QVERIFY(QAccessible::queryAccessibleInterface(tile(0))->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(tile(1))->state().focused);
        const QColor ring = *kit::Assets::color(u"OrvaneBlue"_s, tile(0));
        const QImage drawn = tile(0)->grab().toImage();
        QCOMPARE(drawn.pixelColor(1, drawn.height() / 2), ring);
        QVERIFY(tile(1)->grab().toImage().pixelColor(1, drawn.height() / 2) != ring);

        QTest::keyClick(screen->collectionView.data(), Qt::Key_Right);
        settle();
        saveScreenshots(window.get(), u"categories-focus"_s);
        QVERIFY(QAccessible::queryAccessibleInterface(tile(1))->state().focused);
        QCOMPARE(tile(1)->grab().toImage().pixelColor(1, drawn.height() / 2), ring);
    }

    // A category's list or every offer is announced by its title; Esc or Alt+Left goes back
    // from it, and the focus is where the user left.
    void backFromAListTheFocusIsWhereTheUserLeft() {
        open();
        answer(200, numberedCategories(9));
        screen->collectionView->setFocus();
        QTest::keyClick(screen->collectionView.data(), Qt::Key_Down);
        QTest::keyClick(screen->collectionView.data(), Qt::Key_Right);
        QTest::keyClick(screen->collectionView.data(), Qt::Key_Return);
        letTheListLoad();
        settle();
        QCOMPARE(openedList()->categoryId, 5);
        QCOMPARE(window->windowTitle(), u"Category 4"_s);
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        QVERIFY(screen->collectionView->hasFocus());
        QCOMPARE(screen->collectionView->keyboardCurrentIndexPath(),
                 std::optional(kit::IndexPath{0, 4}));

        screen->allOffersButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->allOffersButton.data(), Qt::Key_Space);
        letTheListLoad();
        settle();
        QVERIFY(openedList());
        QCOMPARE(window->windowTitle(), qtTrId("str_all_offers"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        settle();
        QVERIFY(screen->allOffersButton->hasFocus());
    }

    // A long name ends with an ellipsis on the tile's last line, after a whole word.
    void aLongNameEndsWithAnEllipsis() {
        open();
        const QString name =
            u"Restaurants, cafés and bakeries in the old town and along the river"_s;
        answer(200,
               replies::list({QJsonObject{{u"id"_s, 1}, {u"name"_s, name}, {u"benefits"_s, 2}}}));
        const QString shown = tile(0)->titleLabel->text();
        QVERIFY2(shown.endsWith(u"\u2026"_s), qPrintable(shown));
        QVERIFY(name.startsWith(QString(shown).replace(u'\n', u' ').chopped(1)));
        QVERIFY(tile(0)->titleLabel->heightForWidth(tile(0)->titleLabel->width()) <=
                tile(0)->titleLabel->height());
        QCOMPARE(tile(0)->titleLabel->accessibleName(), name);
        QVERIFY(QAccessible::queryAccessibleInterface(tile(0))
                    ->text(QAccessible::Name)
                    .startsWith(name));
    }

    void theHeaderTakesTheScrollBetweenItsLimits_data() {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("newHeight");
        QTest::addColumn<qreal>("newOffset");
        QTest::newRow("scrolling up shrinks the header") << 150.0 << 30.0 << 120.0 << 0.0;
        QTest::newRow("pulling down grows it") << 150.0 << -30.0 << 180.0 << 0.0;
        QTest::newRow("down to exactly 0") << 30.0 << 30.0 << 0.0 << 0.0;
        QTest::newRow("past 0 the grid scrolls") << 10.0 << 30.0 << 0.0 << 30.0;
        QTest::newRow("collapsed, the grid scrolls") << 0.0 << 50.0 << 0.0 << 50.0;
        QTest::newRow("pulled past 203") << 150.0 << -80.0 << 203.0 << -80.0;
        QTest::newRow("up to exactly 203") << 173.0 << -30.0 << 203.0 << 0.0;
    }

    void theHeaderTakesTheScrollBetweenItsLimits() {
        QFETCH(qreal, height);
        QFETCH(qreal, offset);
        QFETCH(qreal, newHeight);
        QFETCH(qreal, newOffset);
        open();
        answer(200, numberedCategories(30));
        QCOMPARE(screen->headerViewHeightConstraint.constant(), headerViewMaxHeight);
        screen->headerViewHeightConstraint.setConstant(height);

        screen->collectionView->setContentOffset({0, offset});
        QCOMPARE(screen->headerViewHeightConstraint.constant(), newHeight);
        QCOMPARE(screen->collectionView->contentOffset(), QPointF(0, newOffset));
        auto *header = screen->view()->findChild<QWidget *>(u"headerView"_s);
        QCOMPARE(header->maximumHeight(), qRound(newHeight));
    }

    void aTileOpensItsCategorysList_data() {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<qint64>("categoryId");
        QTest::addColumn<std::optional<QString>>("headerImageUrl");
        QTest::addColumn<QString>("headerText");
        QTest::addColumn<QString>("title");
        QTest::newRow("everything given")
            << QByteArray("{\"id\":7,\"name\":\"Sport\",\"benefits\":2,"
                          "\"headerImage\":\"https://cdn.test/h.png\",\"headerText\":\"Move\"}")
            << qint64(7) << std::optional(u"https://cdn.test/h.png"_s) << u"Move"_s << u"Sport"_s;
        // Without an id the list asks for every benefit, under the category's name.
        QTest::newRow("no id") << QByteArray(R"({"name":"Mystery","benefits":2})") << qint64(0)
                               << std::optional<QString>() << QString() << u"Mystery"_s;
        QTest::newRow("no name") << QByteArray(R"({"id":3})") << qint64(3)
                                 << std::optional<QString>() << QString() << QString();
    }

    void aTileOpensItsCategorysList() {
        QFETCH(QByteArray, category);
        QFETCH(qint64, categoryId);
        QFETCH(std::optional<QString>, headerImageUrl);
        QFETCH(QString, headerText);
        QFETCH(QString, title);
        open();
        answer(200, "{\"data\":[" + category + "]}");
        letTheListLoad();
        QTest::mouseClick(tile(0), Qt::LeftButton);
        settle();

        BenefitsViewController *list = openedList();
        QVERIFY(list);
        QCOMPARE(list->categoryId, categoryId);
        QCOMPARE(list->headerImageUrl, headerImageUrl);
        QCOMPARE(list->headerText, std::optional(headerText));
        QCOMPARE(list->navigationItem()->title(), title);
        QCOMPARE(stack->viewControllers().size(), 2);
    }

    void allOffersOpensTheListOfEveryBenefit() {
        open();
        answer(200, numberedCategories(3));
        letTheListLoad();
        QTest::mouseClick(screen->allOffersButton.data(), Qt::LeftButton);
        settle();
        BenefitsViewController *list = openedList();
        QVERIFY(list);
        QCOMPARE(list->categoryId, 0);
        QCOMPARE(list->headerImageUrl, std::nullopt);
        QCOMPARE(list->headerText, std::nullopt);
    }

    void failedLoadsShowTheErrorPageOrTheSessionAlert_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("errorPageShown");
        QTest::addColumn<bool>("alertShown");
        QTest::newRow("401 errUnauthorized")
            << 401 << QByteArray(R"({"err_code":"errUnauthorized"})") << false << true;
        QTest::newRow("401 not JSON") << 401 << QByteArray("<html>401</html>") << true << false;
        QTest::newRow("500 without a code") << 500 << QByteArray("{}") << true << false;
        QTest::newRow("code that is not text")
            << 400 << QByteArray(R"({"err_code":4})") << true << false;
        QTest::newRow("another code")
            << 403 << QByteArray(R"({"err_code":"errForbidden"})") << false << false;
    }

    void failedLoadsShowTheErrorPageOrTheSessionAlert() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, errorPageShown);
        QFETCH(bool, alertShown);
        open();
        answer(status, body);
        QVERIFY(shown());
        QVERIFY(screen->categories.isEmpty());
        QCOMPARE(errorPage() != nullptr, errorPageShown);
        QCOMPARE(alert() != nullptr, alertShown);
        if (alertShown) {
            QCOMPARE(alert()->title(), QString());
            QCOMPARE(alert()->message(), u"Opps, something went wrong, please login again"_s);
            QCOMPARE(alert()->actions().size(), 1);
            QCOMPARE(alert()->actions().first().title, u"OK"_s);
        }
    }

    // "OK" puts the landing screen under the catalogue and returns to it; the stored session is
    // left alone.
    void theSessionAlertReturnsToTheLandingScreen() {
        SessionStore::setToken(u"stale"_s);
        open();
        answer(401, R"({"err_code":"errUnauthorized"})");
        QVERIFY(alert());
        QVERIFY(alert()->tapAction(u"OK"_s));
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
        QCOMPARE(stack->topViewController()->objectName(), u"landing"_s);
        QCOMPARE(SessionStore::token(), std::optional(u"stale"_s));
    }

    void aTransportFailureShowsTheErrorPageWhoseRetryLoadsAgain() {
        open();
        transport->respondFailure(u"no network"_s);
        transport->deliverAll();
        settle();
        QVERIFY(shown());
        ErrorViewController *page = errorPage();
        QVERIFY(page);

        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        settle();
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(transport->lastRequest().url.path(), u"/mobile/v1/categories"_s);
        QVERIFY(loading());
        answer(200, numberedCategories(2));
        QVERIFY(shown());
        QCOMPARE(screen->categories.size(), 2);
        QVERIFY(!errorPage());
    }

    void anUndecodableSuccessLeavesTheGridAsItWas_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>ok</html>");
        QTest::newRow("no data") << QByteArray(R"({"categories":[]})");
        QTest::newRow("a category of the wrong shape") << QByteArray(R"({"data":[{"id":"one"}]})");
    }

    void anUndecodableSuccessLeavesTheGridAsItWas() {
        QFETCH(QByteArray, body);
        open();
        answer(200, numberedCategories(4));
        screen->getCategories();
        // With categories on show, a new load runs behind them: no spinner in the grid's place.
        QVERIFY(shown());
        QCOMPARE(transport->pendingCount(), 1);
        answer(200, body);
        QVERIFY(shown());
        QCOMPARE(screen->categories.size(), 4);
        QCOMPARE(screen->collectionView->numberOfItemsInSection(0), 4);
        QCOMPARE(tile(3)->titleLabel->text(), u"Category 3"_s);
        QVERIFY(!errorPage());
        QVERIFY(!alert());
        QVERIFY(toastTexts(screen).isEmpty());
    }

    // The first tab of the main screen is the catalogue, under the tab's own title and icon; a
    // tile pushes the list onto the stack that holds the tabs.
    void theFirstTabIsTheCatalogue() {
        auto *tabs = new MainTabBarController;
        auto *categories =
            qobject_cast<CategoriesViewController *>(tabs->viewControllers().first());
        QVERIFY(categories);
        QCOMPARE(categories->tabBarItem().title, qtTrId("str_tab_benefits"));
        QVERIFY(!categories->tabBarItem().image.isNull());
        for (kit::ViewController *other : tabs->viewControllers().mid(1))
            QVERIFY(!qobject_cast<CategoriesViewController *>(other));

        openStack(tabs);
        tabs->view();
        settle();
        QCOMPARE(transport->requests().size(), 1);
        answer(200, numberedCategories(2));
        letTheListLoad();
        categories->collectionView->chooseItem({0, 1});
        settle();
        QVERIFY(openedList());
        QCOMPARE(openedList()->categoryId, 2);
        QCOMPARE(stack->viewControllers().size(), 2);
    }

    // As after sign-in: the focus starts on the first tile once the tiles are there, and Tab
    // runs down the screen: the bar's buttons, the content, the tab bar.
    void theMainScreenStartsOnTheFirstTileAndTabRunsTopToBottom() {
        auto *tabs = new MainTabBarController;
        auto *categories =
            qobject_cast<CategoriesViewController *>(tabs->viewControllers().first());
        openStack(new PlainScreen);
        stack->pushViewController(tabs, false);
        stack->setViewControllers({tabs}, false);
        settle();
        answer(200, numberedCategories(6));
        QVERIFY(categories->collectionView->hasFocus());
        QCOMPARE(categories->collectionView->keyboardCurrentIndexPath(),
                 std::optional(kit::IndexPath{0, 0}));

        // One full round of Tab from the grid.
        QList<QWidget *> stops;
        QWidget *at = QApplication::focusWidget();
        for (int i = 0; i < 12 && !stops.contains(at); ++i) {
            stops.append(at);
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
        }
        QCOMPARE(at, categories->collectionView.data());
        const auto top = [this](QWidget *w) { return w->mapTo(window.get(), QPoint()).y(); };
        // From the grid the round goes on to the tab bar, to the top bar, and down again.
        QVERIFY(stops.size() >= 4);
        QVERIFY(tabs->tabBar()->isAncestorOf(stops.at(1)));
        QVERIFY(stack->navigationBar()->isAncestorOf(stops.at(2)));
        for (qsizetype i = 3; i < stops.size(); ++i)
            QVERIFY2(top(stops.at(i)) >= top(stops.at(i - 1)),
                     qPrintable(stops.at(i)->objectName()));
        QVERIFY(stops.contains(categories->allOffersButton.data()));
    }
};

QTEST_MAIN(CategoriesTest)
#include "tst_categories.moc"
