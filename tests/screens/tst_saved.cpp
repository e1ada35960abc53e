// Saved benefits on the screens: the details' bookmark saves and removes, names its state and
// keeps the keyboard's focus; a row's context menu (mouse, the context-menu key, Shift+F10) does
// the same in a category and in search results; the categories' "Saved" entry opens the kept
// benefits, most recently saved first and nearest first once there is a position, which open
// their details without asking the backend; an empty Saved list says how to fill it.
#include "api/AccountDatabase.h"
#include "api/SavedBenefits.h"
#include "api/SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "shell/ScreenRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/testing/FakeLocationSource.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationItem.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double userLat = 46.0500;
constexpr double userLng = 14.5050;

double northBy(double metres) {
    return userLat + metres / 6371008.8 * 180.0 / std::numbers::pi;
}

Benefit benefitAt(qint64 id, const QString &title, double metres) {
    Benefit b;
    b.id = id;
    b.title = title;
    b.descriptionLong = QString(title + u" in full"_s);
    b.contactPhone = u"+386 1 234"_s;
    Location place;
    place.address = QString(title + u" street 1"_s);
    place.coordinates = Coordinates{northBy(metres), userLng};
    b.locations = QList<Location>{place};
    return b;
}

QJsonObject benefitJson(qint64 id, const QString &title) {
    return {
        {u"id"_s, id},
        {u"title"_s, title},
        {u"locations"_s, QJsonArray{QJsonObject{{u"address"_s, QString(title + u" street 1"_s)}}}}};
}

QStringList savedIds() {
    QStringList ids;
    for (const SavedBenefit &saved : SavedBenefits::shared().list())
        ids.append(QString::number(saved.benefit.id.value_or(-1)));
    return ids;
}

} // namespace

class TestSaved final : public QObject, public ScreenFixture {
    Q_OBJECT

    std::optional<QTemporaryDir> data;
    std::shared_ptr<kit::FakeLocationSource> location;
    std::optional<ConsoleCapture> console;
    const QString account = SessionStore::employeeAccount(u"ana.novak@orvane.example"_s);

    // The bar's button for the bookmark of the screen on top, by either of its names.
    QToolButton *bookmarkButton() const {
        for (QToolButton *button : stack->navigationBar()->rightButtons())
            if (button->accessibleName() == u"Save benefit"_s ||
                button->accessibleName() == u"Remove from saved"_s)
                return button;
        return nullptr;
    }

    BenefitDetailsViewController *openDetails(const Benefit &benefit) {
        auto *details = qobject_cast<BenefitDetailsViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(
                u"BenefitDetailsViewController"_s));
        if (!details)
            return nullptr;
        details->benefit = benefit;
        openStack(details);
        settle();
        return details;
    }

    BenefitsViewController *openCategory(const QJsonArray &rows) {
        auto *list = new BenefitsViewController;
        list->categoryId = 3;
        openStack(list);
        transport->respondJson(200, replies::list(rows));
        transport->deliverAll();
        settle();
        return list;
    }

    // The Saved list as a person reaches it: the categories screen's "Saved" button.
    BenefitsViewController *openSavedFromCategories() {
        auto *categories = new CategoriesViewController;
        openStack(categories);
        transport->respondJson(200, "{\"data\":[]}");
        transport->deliverAll();
        settle();
        transport->clear();
        QTest::mouseClick(categories->savedButton, Qt::LeftButton);
        settle();
        return qobject_cast<BenefitsViewController *>(stack->topViewController());
    }

    static QStringList titles(const BenefitsViewController *list) {
        QStringList shown;
        for (const Benefit &benefit : list->benefits)
            shown.append(benefit.title.value_or(QString()));
        return shown;
    }

    // Opens a row's context menu in one of the ways a person does.
    static QMenu *openRowMenu(kit::TableView *table, int row, const QString &how) {
        if (how == u"mouse") {
            QWidget *cell = table->cellForRow({0, row});
            if (!cell)
                return nullptr;
            const QPoint centre = cell->rect().center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, centre, cell->mapToGlobal(centre));
            QApplication::sendEvent(cell, &click);
        } else {
            table->setFocus(Qt::TabFocusReason);
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(table, Qt::Key_Down);
            if (table->keyboardCurrentIndexPath() != kit::IndexPath{0, row})
                return nullptr;
            if (how == u"menu key") {
                QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                      table->mapToGlobal(QPoint(0, 0)));
                QApplication::sendEvent(table, &key);
            } else {
                QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
            }
        }
        const QList<QMenu *> menus = table->findChildren<QMenu *>();
        for (QMenu *menu : menus)
            if (menu->isVisible())
                return menu;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }

    void init() {
        data.emplace();
        QVERIFY(data->isValid());
        location = std::make_shared<kit::FakeLocationSource>();
        location->setAuthorization(kit::AuthorizationStatus::AuthorizedWhenInUse);
        installEnvironment([this](kit::Environment &e) {
            e.files.dataDirectory = data->path();
            e.location = location;
        });
        secure->write(u"token"_s, u"session"_s);
        SessionStore::setAccount(account);
        console.emplace(QList<QByteArray>{"orvane.app"});
    }

    void cleanup() {
        console.reset();
        tearDown();
        // The process keeps one connection per account; the next test has a folder of its own.
        AccountDatabase::close(account);
        data.reset();
    }

    // The bookmark says what pressing it does, is filled while saved, and keeps the focus when
    // pressed from the keyboard, so that a second press undoes the first; Ctrl+D does the same
    // from anywhere on the page. A toast says what happened.
    void theBookmarkSavesAndRemoves() {
        const Benefit benefit = benefitAt(11, u"Tea house"_s, 300);
        BenefitDetailsViewController *details = openDetails(benefit);
        QVERIFY(details);
        QToolButton *button = bookmarkButton();
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), u"Save benefit"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->role(), QAccessible::Button);

        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        settle(0.1);
        QCOMPARE(savedIds(), QStringList{u"11"_s});
        QCOMPARE(SavedBenefits::shared().list().first().benefit, benefit);
        button = bookmarkButton();
        QCOMPARE(button->accessibleName(), u"Remove from saved"_s);
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(toastTexts(details).contains(u"Saved. Find it under Saved in Benefits."_s));

        QTest::keyClick(button, Qt::Key_Space);
        settle(0.1);
        QVERIFY(savedIds().isEmpty());
        QCOMPARE(bookmarkButton()->accessibleName(), u"Save benefit"_s);

        details->descriptionTextView->setFocus(Qt::TabFocusReason);
        QTest::keyClick(details->descriptionTextView, Qt::Key_D, Qt::ControlModifier);
        settle(0.1);
        QCOMPARE(savedIds(), QStringList{u"11"_s});
        QCOMPARE(bookmarkButton()->accessibleName(), u"Remove from saved"_s);
        // Nothing of it went to the backend.
        QVERIFY(transport->requests().isEmpty());
    }

    // Saved from a row elsewhere while the page is open: the bookmark follows.
    void theBookmarkFollowsChangesMadeElsewhere() {
        const Benefit benefit = benefitAt(12, u"Bakery"_s, 100);
        QVERIFY(openDetails(benefit));
        QVERIFY(SavedBenefits::shared().save(benefit));
        settle(0.1);
        QCOMPARE(bookmarkButton()->accessibleName(), u"Remove from saved"_s);
        QVERIFY(SavedBenefits::shared().unsave(12));
        settle(0.1);
        QCOMPARE(bookmarkButton()->accessibleName(), u"Save benefit"_s);
    }

    // One action, named for what it does to this row's benefit, however the menu was opened.
    void aRowsContextMenuSavesAndRemoves_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << u"mouse"_s;
        QTest::newRow("context-menu key") << u"menu key"_s;
        QTest::newRow("Shift+F10") << u"shift+F10"_s;
    }

    void aRowsContextMenuSavesAndRemoves() {
        QFETCH(QString, how);
        BenefitsViewController *list =
            openCategory({benefitJson(21, u"First"_s), benefitJson(22, u"Second"_s)});
        QMenu *menu = openRowMenu(list->tableView, 1, how);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), u"Save benefit"_s);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        menu->actions().first()->trigger();
        menu->close();
        settle(0.1);
        QCOMPARE(savedIds(), QStringList{u"22"_s});
        QCOMPARE(SavedBenefits::shared().list().first().benefit.title, u"Second"_s);
        QVERIFY(toastTexts(list).contains(u"Saved. Find it under Saved in Benefits."_s));

        menu = openRowMenu(list->tableView, 1, how);
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), u"Remove from saved"_s);
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(savedIds().isEmpty());
    }

    void aSearchResultsContextMenuSavesIt() {
        auto *search = qobject_cast<SearchViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"SearchViewController"_s));
        QVERIFY(search);
        openStack(search);
        settle();
        transport->respondJson(200, replies::list({benefitJson(31, u"Pizza"_s)}));
        edit(search->searchTextField, u"pizza"_s);
        settle(2.0);
        transport->deliverAll();
        settle();
        QMenu *menu = openRowMenu(search->tableView, 0, u"menu key"_s);
        QVERIFY(menu);
        menu->actions().first()->trigger();
        QCOMPARE(savedIds(), QStringList{u"31"_s});
    }

    // The Saved entry sits beside "All offers", a named button next in the Tab order; the list
    // it opens asks nothing of the backend, shows the most recently saved first, then nearest
    // first once a position comes, and opens a row's details from the kept record.
    void savedOpensTheKeptBenefits() {
        for (const Benefit &benefit : {benefitAt(1, u"Far"_s, 3000), benefitAt(2, u"Near"_s, 200),
                                       benefitAt(3, u"Middle"_s, 1000)}) {
            QVERIFY(SavedBenefits::shared().save(benefit));
            clock->advance(kit::seconds(10));
        }
        auto *categories = new CategoriesViewController;
        openStack(categories);
        transport->respondJson(200, "{\"data\":[]}");
        transport->deliverAll();
        settle();
        transport->clear();
        QAccessibleInterface *entry =
            QAccessible::queryAccessibleInterface(categories->savedButton);
        QCOMPARE(entry->role(), QAccessible::Button);
        QCOMPARE(entry->text(QAccessible::Name), u"Saved benefits"_s);
        categories->allOffersButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(categories->allOffersButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), categories->savedButton.data());
        QTest::keyClick(categories->savedButton, Qt::Key_Space);
        settle();

        auto *list = qobject_cast<BenefitsViewController *>(stack->topViewController());
        QVERIFY(list && list->listsSaved);
        QCOMPARE(list->navigationItem()->title(), u"Saved"_s);
        QCOMPARE(titles(list), (QStringList{u"Middle"_s, u"Near"_s, u"Far"_s}));
        QVERIFY(list->emptyLabel->isHidden());
        location->push({userLat, userLng});
        QCOMPARE(titles(list), (QStringList{u"Near"_s, u"Middle"_s, u"Far"_s}));
        auto *first = static_cast<BenefitTableViewCell *>(list->tableView->cellForRow({0, 0}));
        QCOMPARE(first->distanceLabel->text(), u"~ 0.2 km"_s);

        list->tableView->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list->tableView, Qt::Key_Down);
        QTest::keyClick(list->tableView, Qt::Key_Return);
        settle();
        auto *details = qobject_cast<BenefitDetailsViewController *>(stack->topViewController());
        QVERIFY(details);
        QCOMPARE(details->benefitName->text(), u"Near"_s);
        QCOMPARE(details->descriptionTextView->toPlainText(), u"Near in full"_s);
        QVERIFY(!details->phoneButton->isHidden());
        QCOMPARE(bookmarkButton()->accessibleName(), u"Remove from saved"_s);
        QVERIFY(transport->requests().isEmpty());
    }

    // Nothing saved: the list says how to save one, in words a screen reader and the keyboard
    // reach. Saved elsewhere, the row comes; removed from its own menu, the words come back and
    // keep the focus on the page.
    void anEmptySavedListSaysHowToSave() {
        BenefitsViewController *list = openSavedFromCategories();
        QVERIFY(list);
        QVERIFY(list->tableView->isHidden());
        QVERIFY(!list->emptyLabel->isHidden());
        QVERIFY(list->emptyLabel->text().startsWith(u"No saved benefits yet."_s));
        QCOMPARE(QAccessible::queryAccessibleInterface(list->emptyLabel)->text(QAccessible::Name),
                 list->emptyLabel->text());
        QCOMPARE(list->emptyLabel->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

        QVERIFY(SavedBenefits::shared().save(benefitAt(5, u"Kept"_s, 100)));
        QCOMPARE(titles(list), QStringList{u"Kept"_s});
        QVERIFY(!list->tableView->isHidden());
        QVERIFY(list->emptyLabel->isHidden());

        QMenu *menu = openRowMenu(list->tableView, 0, u"shift+F10"_s);
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), u"Remove from saved"_s);
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(!list->emptyLabel->isHidden());
        QCOMPARE(QApplication::focusWidget(), list->emptyLabel.data());
        // The row going away is the answer; no toast over it.
        QVERIFY(toastTexts(list).isEmpty());
    }
};

QTEST_MAIN(TestSaved)
#include "tst_saved.moc"
