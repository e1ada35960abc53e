// The app started on a Slovenian desktop (LANG=sl_SI.UTF-8) against a real development backend:
// the landing and sign-in screens, the categories and a category's list in Slovenian, with the
// distances written the Slovenian way; then English chosen in Settings, without a restart.
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/CategoryCollectionViewCell.h"
#include "catalogue/RateViewController.h"
#include "catalogue/SearchViewController.h"
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"
#include "idcard/OrvaneIdViewController.h"
#include "kit/ui/views/StarRatingView.h"
#include "menu/BottomSheetViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "signin/CreateAccountViewController.h"
#include "signin/LandingViewController.h"
#include "signin/LoginViewController.h"
#include "signin/ResetPasswordViewController.h"
#include "signin/ScannerViewController.h"
#include "support/EndToEnd.h"

#include "kit/core/location/FixedLocationSource.h"
#include "kit/ui/lists/CollectionView.h"
#include "kit/ui/lists/TableView.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/presentation/AlertController.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// A QtTest fixture: initTestCase runs once, then init before and cleanup after each of the two
// test slots, so each test begins on a fresh landing screen with the desktop's language in effect.
class LanguageEndToEndTest final : public QObject, public EndToEndFixture {
    Q_OBJECT

    static QStringList tabTitles(kit::TabBarController *tabs) {
        // Button texts in the tab bar's own order, so a whole list comparison checks both the
        // words and the order of the four tabs.
        QStringList titles;
        for (const QToolButton *button : tabs->tabBar()->buttons())
            titles.append(button->text());
        return titles;
    }

private slots:
    void initTestCase() {
        // The desktop's language, as the process found it before anything was chosen.
        QCOMPARE(systemLanguage(), InterfaceLanguage::Slovenian);
        // An empty string means the backend started; otherwise it holds the reason, which QVERIFY2
        // prints.
        const QString error = startBackend();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init() {
        // A fixed point for the device's location; the benefits list later measures its distances
        // from it, and the test needs a non-empty distance in the form "~ d,d km".
        auto location =
            std::make_shared<kit::FixedLocationSource>(kit::LocationCoordinate2D{46.0500, 14.5050});
        // The list screen is later awaited until isLocationEnabled is true, so the location is
        // granted before the environment is built.
        location->grantForThisRun();
        // The hook changes only the environment's location source; everything else is left as
        // useBackend sets it.
        useBackend([&](kit::Environment &e) { e.location = location; });
        // Nothing chosen in Settings yet: the desktop's language.
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        // The first test switches to English, so this check also requires that the choice does not
        // carry over into the next test.
        QCOMPARE(currentLanguage(), InterfaceLanguage::Slovenian);
        // Both tests start from this landing screen and build their own path from it.
        openStack(new LandingViewController);
    }

    void cleanup() { tearDown(); }

    // One path through the app: landing, sign-in form, tabs, categories and a category's list in
    // Slovenian, then a switch to English checked on screens that were already open.
    void aSlovenianDesktopGetsSlovenianThenEnglishFromSettings() {
        auto *landing = top<LandingViewController>();
        QVERIFY(landing);
        // The visible text and, for the other button, the accessible name are both checked, so
        // both carry the translation.
        QCOMPARE(landing->loginAsEmployeeButton->text(), u"Prijava za zaposlene"_s);
        QCOMPARE(landing->loginAsVisitorButton->accessibleName(), u"Prijava za obiskovalce"_s);
        saveScreenshots(window.get(), u"language-landing"_s);

        QTest::mouseClick(landing->loginAsEmployeeButton.data(), Qt::LeftButton);
        // The click may push the next screen asynchronously, so the test waits up to five seconds
        // for it to reach the top.
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginViewController>(), 5000);
        auto *login = top<LoginViewController>();
        login->view();
        QCOMPARE(login->userNameTextField->placeholderText(), u"Službeni e-poštni naslov"_s);
        QCOMPARE(login->passwordTextField->accessibleName(), u"Geslo"_s);
        QCOMPARE(login->forgotPasswordButton->text(), u"Ste pozabili geslo?"_s);
        settle();
        saveScreenshots(window.get(), u"language-signin"_s);

        // signInFromLanding starts from a landing screen, so the stack is replaced by a new one
        // without animation.
        stack->setViewControllers({new LandingViewController}, false);
        MainTabBarController *tabs = signInFromLanding(stack, employeeEmail, employeePassword);
        QVERIFY(tabs);
        // These four titles fix the tab indices used later: 0 is the categories, 1 Search, 2 the
        // ID card, 3 Settings.
        QCOMPARE(tabTitles(tabs),
                 (QStringList{u"Ugodnosti"_s, u"Iskanje"_s, u"Izkaznica"_s, u"Nastavitve"_s}));
        // qobject_cast yields null if tab 0 is not the categories screen, which the next check
        // catches.
        auto *categories = qobject_cast<CategoriesViewController *>(tabs->viewControllers()[0]);
        QVERIFY(categories);
        // Categories come from the backend, so up to 15 seconds are allowed for the first answer.
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);
        QCOMPARE(categories->allOffersButton->text(), u"Vse ponudbe"_s);
        QCOMPARE(categories->collectionView->accessibleName(), u"Kategorije"_s);
        // The backend's names stay as sent; the count is said with the Slovenian plural.
        auto *tile = qobject_cast<CategoryCollectionViewCell *>(
            categories->collectionView->cellForItem({0, 0}));
        QVERIFY(tile);
        QCOMPARE(tile->titleLabel->text(), *categories->categories.first().name);
        // A category with no count reads as 0; the value is kept so the same count can be checked
        // again after the switch to English.
        const int count = int(categories->categories.first().benefits.value_or(0));
        // The expected text comes from the same translation call with the same count, so the check
        // follows whatever plural form the translation picks instead of hard-coding one.
        QCOMPARE(tile->benefitsCountLabel->accessibleName(),
                 qtTrId("str_category_benefits_count", count));
        // Only the word's stem is checked, which every Slovenian plural form of it contains.
        QVERIFY(tile->benefitsCountLabel->accessibleName().contains(u"ugodnost"_s));
        saveScreenshots(window.get(), u"language-categories"_s);

        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        auto *list = top<BenefitsViewController>();
        // Three things arrive separately: the location permission, the loaded benefits and the
        // table being shown; all three must hold before a row is read.
        QTRY_VERIFY_WITH_TIMEOUT(list->isLocationEnabled && !list->benefits.isEmpty() &&
                                     !list->tableView->isHidden(),
                                 15000);
        QCOMPARE(list->tableView->accessibleName(), u"Ugodnosti"_s);
        auto *row = qobject_cast<BenefitTableViewCell *>(list->tableView->cellForRow({0, 0}));
        QVERIFY(row);
        // The distance is filled in after the row appears, so the test waits for it before
        // checking its format.
        QTRY_VERIFY_WITH_TIMEOUT(!row->distanceLabel->text().isEmpty(), 15000);
        // "~ 1,2 km": a decimal comma.
        QVERIFY2(
            QRegularExpression(uR"(^~ \d+,\d km$)"_s).match(row->distanceLabel->text()).hasMatch(),
            qPrintable(row->distanceLabel->text()));
        saveScreenshots(window.get(), u"language-benefits"_s);

        // Back to the tabs, then English from Settings: no restart, every tab in English.
        stack->popViewController(false);
        settle();
        // Index 3 is Settings, as the tab titles above show.
        tabs->setSelectedIndex(3);
        settle();
        auto *settings = qobject_cast<SettingsViewController *>(tabs->selectedViewController());
        QVERIFY(settings);
        QCOMPARE(settings->languageBox->accessibleName(), u"Jezik"_s);
        saveScreenshots(window.get(), u"language-settings"_s);
        // Focus is set first so that the key press reaches the combo box rather than another
        // widget.
        settings->languageBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(settings->languageBox, Qt::Key_Down); // System -> English
        QCOMPARE(settings->languageBox->currentText(), u"English"_s);
        // The choice takes effect at once; the checks below read screens that stayed open, with no
        // restart.
        QCOMPARE(currentLanguage(), InterfaceLanguage::English);
        QCOMPARE(tabTitles(tabs),
                 (QStringList{u"Benefits"_s, u"Search"_s, u"ID card"_s, u"Settings"_s}));
        QCOMPARE(settings->logoutButton->text(), u"Logout"_s);
        QCOMPARE(settings->languageBox->accessibleName(), u"Language"_s);
        // The categories tab is not the one shown, yet its button must already be in English.
        QCOMPARE(categories->allOffersButton->text(), u"All offers"_s);
        // The tile is looked up afresh, so the check holds whether the cell was updated in place
        // or rebuilt.
        tile = qobject_cast<CategoryCollectionViewCell *>(
            categories->collectionView->cellForItem({0, 0}));
        QVERIFY(tile);
        // The same count as before, now in the English plural; "benefit" is contained in both
        // "benefit" and "benefits".
        QCOMPARE(tile->benefitsCountLabel->accessibleName(),
                 qtTrId("str_category_benefits_count", count));
        QVERIFY(tile->benefitsCountLabel->accessibleName().contains(u"benefit"_s));
    }

    // The other screens in Slovenian, each with a text of its own and its picture when asked.
    void theOtherScreensSpeakSlovenian() {
        auto *landing = top<LandingViewController>();
        QVERIFY(landing);
        // The visitor button leads to the scanner screen, not to the sign-in form.
        QTest::mouseClick(landing->loginAsVisitorButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<ScannerViewController>(), 5000);
        auto *scanner = top<ScannerViewController>();
        scanner->view();
        QCOMPARE(scanner->title(), u"Skenirajte kodo"_s);
        // What the screen says of the camera, whether the test's camera has one or not.
        QVERIFY2((QStringList{u"Kamero usmerite v svojo kodo obiskovalca"_s,
                              u"Kamere ni mogoče najti"_s})
                     .contains(scanner->view()->accessibleDescription()),
                 qPrintable(scanner->view()->accessibleDescription()));
        settle();
        saveScreenshots(window.get(), u"language-scanner"_s);

        // Back to a new landing screen to reach the sign-in form again, this time for account
        // creation and password reset.
        stack->setViewControllers({new LandingViewController}, false);
        QTest::mouseClick(top<LandingViewController>()->loginAsEmployeeButton.data(),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<LoginViewController>(), 5000);
        auto *login = top<LoginViewController>();
        login->view();
        settle();
        QTest::mouseClick(login->createAccountButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<CreateAccountViewController>(), 5000);
        auto *registration = top<CreateAccountViewController>();
        registration->view();
        QCOMPARE(registration->confirmPasswordTextField->accessibleName(), u"Ponovite geslo"_s);
        settle();
        saveScreenshots(window.get(), u"language-register"_s);
        // Popping the registration screen leaves the same login screen on top, so its
        // forgot-password button can still be clicked through the saved pointer.
        stack->popViewController(false);
        settle();
        QTest::mouseClick(login->forgotPasswordButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(top<ResetPasswordViewController>(), 5000);
        auto *reset = top<ResetPasswordViewController>();
        reset->view();
        QCOMPARE(reset->resetButton->text(), u"Pošlji povezavo"_s);
        settle();
        saveScreenshots(window.get(), u"language-reset"_s);

        // A fresh landing screen, then a full sign-in, to reach the tabs for the remaining
        // screens.
        stack->setViewControllers({new LandingViewController}, false);
        MainTabBarController *tabs = signInFromLanding(stack, employeeEmail, employeePassword);
        QVERIFY(tabs);
        auto *categories = qobject_cast<CategoriesViewController *>(tabs->viewControllers()[0]);
        QTRY_VERIFY_WITH_TIMEOUT(!categories->categories.isEmpty(), 15000);

        // The menu's sheet.
        categories->showActionSheet();
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<BottomSheetViewController *>(categories->presentedViewController()), 5000);
        auto *sheet =
            qobject_cast<BottomSheetViewController *>(categories->presentedViewController());
        QCOMPARE(sheet->contactUsButton->text(), u"Pišite nam"_s);
        QCOMPARE(sheet->suggestBenefitButton->accessibleName(), u"Predlagaj ugodnost"_s);
        settle();
        saveScreenshots(window.get(), u"language-menu"_s);
        // The flag is set by dismiss's completion handler; QTRY_VERIFY waits until the sheet is
        // really gone before the next screen is opened.
        bool closed = false;
        categories->dismiss(false, [&closed] { closed = true; });
        QTRY_VERIFY(closed);

        // A benefit's details and the rating dialog.
        categories->collectionView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitsViewController>(), 15000);
        auto *list = top<BenefitsViewController>();
        QTRY_VERIFY_WITH_TIMEOUT(!list->benefits.isEmpty() && !list->tableView->isHidden(), 15000);
        // The first benefit of the first category is opened; its details screen is awaited for up
        // to 15 seconds.
        list->tableView->chooseItem({0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(top<BenefitDetailsViewController>(), 15000);
        auto *details = top<BenefitDetailsViewController>();
        QCOMPARE(details->rateButton->text(), u"Oceni ugodnost"_s);
        // The end date line is checked only when the benefit has one, since the backend's first
        // benefit may have none.
        if (details->benefit && details->benefit->toDate)
            QVERIFY2(details->endDateButton->text().startsWith(u"velja do: "_s),
                     qPrintable(details->endDateButton->text()));
        saveScreenshots(window.get(), u"language-details"_s);
        QTest::mouseClick(details->rateButton.data(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<RateViewController *>(details->presentedViewController()), 15000);
        auto *dialog = qobject_cast<RateViewController *>(details->presentedViewController());
        // Pressing 5 on the star view picks the highest rating, whose Slovenian caption is checked
        // next.
        QTest::keyClick(dialog->starRatingView.data(), Qt::Key_5);
        QCOMPARE(dialog->rateInfoLabel->text(), u"Zelo mi je bilo všeč"_s);
        saveScreenshots(window.get(), u"language-rating"_s);
        closed = false;
        details->dismiss(false, [&closed] { closed = true; });
        QTRY_VERIFY(closed);
        // Screens are popped one by one until the tabs are on top; the size guard stops before the
        // last screen so the stack is never emptied.
        while (stack->topViewController() != tabs && stack->viewControllers().size() > 1) {
            stack->popViewController(false);
            settle();
        }
        QCOMPARE(stack->topViewController(), tabs);

        // Search with no result, and the ID card.
        tabs->setSelectedIndex(1);
        auto *search = qobject_cast<SearchViewController *>(tabs->selectedViewController());
        QVERIFY(search);
        // A search word that is meant to match nothing, so the no-result view must appear.
        edit(search->searchTextField, u"Neobstoječe"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!search->noResultStackView->isHidden(), 15000);
        QCOMPARE(search->searchTextField->accessibleName(),
                 u"Iskanje ugodnosti po ključni besedi"_s);
        saveScreenshots(window.get(), u"language-search"_s);
        tabs->setSelectedIndex(2);
        settle();
        auto *card = qobject_cast<OrvaneIdViewController *>(tabs->selectedViewController());
        QVERIFY(card);
        QCOMPARE(card->userRoleLabel->text(), u"ZAPOSLENI ORVANE"_s);
        // The Slovenian date form, day and month each followed by a full stop and a space, as in
        // "5. 3. 2024".
        QVERIFY2(QRegularExpression(uR"(^\d{1,2}\. \d{1,2}\. \d{4}$)"_s)
                     .match(card->dateLabel->text())
                     .hasMatch(),
                 qPrintable(card->dateLabel->text()));
        saveScreenshots(window.get(), u"language-idcard"_s);
        card->showAlert();
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<kit::AlertController *>(card->presentedViewController()), 5000);
        auto *photo = qobject_cast<kit::AlertController *>(card->presentedViewController());
        // button() finds the alert's button by its title, so a non-null result shows the Slovenian
        // label is there.
        QVERIFY(photo->button(u"Knjižnica fotografij"_s));
        settle();
        saveScreenshots(window.get(), u"language-idcard-photo"_s);
    }
};

// The desktop's language is read when the application starts: the process starts Slovenian.
int main(int argc, char *argv[]) {
    // Set before QApplication is built, since the language is read at start.
    qputenv("LANG", "sl_SI.UTF-8");
    // Each of these would override LANG in the usual locale lookup, so they are removed to leave
    // LANG as the only source.
    for (const char *other : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(other);
    QApplication app(argc, argv);
    LanguageEndToEndTest test;
    // qExec returns zero only when every test passed, and that becomes the process's exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
