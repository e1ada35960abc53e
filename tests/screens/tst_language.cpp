// The interface language: Slovenian plural forms, numbers and dates written the language's way,
// a change in Settings reaching every screen already on show (texts, accessible names, the tab
// bar, an open alert, the window's name), and the choice kept for the next start.
#include "components/Translations.h"
#include "settings/SettingsViewController.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/ScreenFixture.h"

#include "kit/core/UserDefaults.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/Switch.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class LanguageTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    static constexpr int settingsTab = 3;

    SettingsViewController *openSettings() {
        // The first tab asks for its categories when it loads; that answer is not what is tested.
        transport->respondJson(200, "{\"data\":[]}");
        auto *tabs = new MainTabBarController;
        openStack(tabs);
        transport->deliverAll();
        transport->clear();
        tabs->setSelectedIndex(settingsTab);
        settle();
        return qobject_cast<SettingsViewController *>(tabs->selectedViewController());
    }

    static QStringList tabTitles(kit::TabBarController *tabs) {
        QStringList titles;
        for (const QToolButton *button : tabs->tabBar()->buttons())
            titles.append(button->text());
        return titles;
    }

private slots:
    void initTestCase() { registerScreens(); }

    void init() {
        installEnvironment();
        QVERIFY(applyLanguage(InterfaceLanguage::English));
    }

    void cleanup() {
        tearDown();
        // Every other test of the process reads English.
        applyLanguage(InterfaceLanguage::English);
    }

    // Four forms in Slovenian, chosen by the last two digits: 1, 2, 3 and 4, everything else.
    void pluralForms_data() {
        QTest::addColumn<InterfaceLanguage>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("benefits");
        const auto sl = InterfaceLanguage::Slovenian;
        QTest::newRow("sl 1") << sl << 1 << u"Preostane še 1 znak"_s << u"1 ugodnost"_s;
        QTest::newRow("sl 2") << sl << 2 << u"Preostaneta še 2 znaka"_s << u"2 ugodnosti"_s;
        QTest::newRow("sl 3") << sl << 3 << u"Preostajajo še 3 znaki"_s << u"3 ugodnosti"_s;
        QTest::newRow("sl 4") << sl << 4 << u"Preostajajo še 4 znaki"_s << u"4 ugodnosti"_s;
        QTest::newRow("sl 5") << sl << 5 << u"Preostane še 5 znakov"_s << u"5 ugodnosti"_s;
        QTest::newRow("sl 21") << sl << 21 << u"Preostane še 21 znakov"_s << u"21 ugodnosti"_s;
        QTest::newRow("sl 101") << sl << 101 << u"Preostane še 101 znak"_s << u"101 ugodnost"_s;
        QTest::newRow("sl 102") << sl << 102 << u"Preostaneta še 102 znaka"_s << u"102 ugodnosti"_s;
        const auto en = InterfaceLanguage::English;
        QTest::newRow("en 1") << en << 1 << u"1 character remaining"_s << u"1 benefit"_s;
        QTest::newRow("en 2") << en << 2 << u"2 characters remaining"_s << u"2 benefits"_s;
        QTest::newRow("en 101") << en << 101 << u"101 characters remaining"_s << u"101 benefits"_s;
    }

    void pluralForms() {
        QFETCH(InterfaceLanguage, language);
        QFETCH(int, count);
        QFETCH(QString, remaining);
        QFETCH(QString, benefits);
        QVERIFY(applyLanguage(language));
        QCOMPARE(qtTrId("str_contact_remaining", count), remaining);
        QCOMPARE(qtTrId("str_category_benefits_count", count), benefits);
    }

    // English keeps the point and the reader's own date order (the default locale's);
    // Slovenian writes a decimal comma and "day. month. year" with spaces, whatever the region.
    void numbersAndDates_data() {
        QTest::addColumn<InterfaceLanguage>("language");
        QTest::addColumn<QLocale>("region");
        QTest::addColumn<double>("kilometres");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("readers");
        const auto sl = InterfaceLanguage::Slovenian;
        const auto en = InterfaceLanguage::English;
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("sl") << sl << us << 1.24 << u"~ 1,2 km"_s << QDate(2026, 12, 14)
                            << u"14. 12. 2026"_s << u"14. 12. 2026"_s;
        QTest::newRow("sl single digits")
            << sl << german << 0.05 << u"~ 0,1 km"_s << QDate(2027, 1, 5) << u"5. 1. 2027"_s
            << u"5. 1. 2027"_s;
        QTest::newRow("sl thousands") << sl << us << 1234.5 << u"~ 1234,5 km"_s << QDate(2026, 3, 9)
                                      << u"9. 3. 2026"_s << u"9. 3. 2026"_s;
        QTest::newRow("en in the US") << en << us << 1.24 << u"~ 1.2 km"_s << QDate(2026, 12, 14)
                                      << u"14/12/2026"_s << u"12/14/2026"_s;
        QTest::newRow("en in Germany") << en << german << 1234.5 << u"~ 1234.5 km"_s
                                       << QDate(2027, 1, 5) << u"05/01/2027"_s << u"05.01.2027"_s;
    }

    void numbersAndDates() {
        QFETCH(InterfaceLanguage, language);
        QFETCH(QLocale, region);
        QFETCH(double, kilometres);
        QFETCH(QString, distance);
        QFETCH(QDate, day);
        QFETCH(QString, numeric);
        QFETCH(QString, readers);
        const QLocale before;
        QLocale::setDefault(region);
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        QVERIFY(applyLanguage(language));
        QCOMPARE(kilometresText(kilometres), distance);
        QCOMPARE(numericDate(day), numeric);
        QCOMPARE(readersDate(day), readers);
    }

    void languageCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<InterfaceLanguage>>("language");
        QTest::newRow("sl") << u"sl"_s << std::optional(InterfaceLanguage::Slovenian);
        QTest::newRow("locale") << u"sl_SI.UTF-8"_s << std::optional(InterfaceLanguage::Slovenian);
        QTest::newRow("tag") << u"SL-si"_s << std::optional(InterfaceLanguage::Slovenian);
        QTest::newRow("en") << u"en_GB"_s << std::optional(InterfaceLanguage::English);
        QTest::newRow("other") << u"de_DE"_s << std::optional<InterfaceLanguage>();
        QTest::newRow("C") << u"C"_s << std::optional<InterfaceLanguage>();
        QTest::newRow("prefix only") << u"slo"_s << std::optional<InterfaceLanguage>();
    }

    void languageCodes() {
        QFETCH(QString, code);
        QFETCH(std::optional<InterfaceLanguage>, language);
        QCOMPARE(languageFromCode(code), language);
    }

    // Choosing Slovenščina in Settings (by keyboard) changes every screen on show at once: the
    // settings' own texts and accessible names, the tab bar, the bar's menu button, the window's
    // name, and an alert that is open when the language changes again.
    void switchingLanguageRetranslatesWhatIsOnShow() {
        SettingsViewController *settings = openSettings();
        QVERIFY(settings);
        auto *tabs = qobject_cast<MainTabBarController *>(stack->topViewController());
        QVERIFY(tabs);
        QCOMPARE(tabTitles(tabs),
                 (QStringList{u"Benefits"_s, u"Search"_s, u"ID card"_s, u"Settings"_s}));
        QComboBox *language = settings->languageBox;
        QCOMPARE(language->currentText(), u"System"_s);
        QCOMPARE(language->accessibleName(), u"Language"_s);

        language->setFocus(Qt::TabFocusReason);
        QTest::keyClick(language, Qt::Key_Down);
        QTest::keyClick(language, Qt::Key_Down);
        QCOMPARE(language->currentText(), u"Slovenščina"_s);

        QCOMPARE(currentLanguage(), InterfaceLanguage::Slovenian);
        QCOMPARE(defaults->string(u"interfaceLanguage"_s), std::optional<QString>(u"sl"_s));
        QCOMPARE(tabTitles(tabs),
                 (QStringList{u"Ugodnosti"_s, u"Iskanje"_s, u"Izkaznica"_s, u"Nastavitve"_s}));
        QCOMPARE(settings->notificationsSwitch->accessibleName(), u"Potisna obvestila"_s);
        QCOMPARE(settings->darkModeSwitch->accessibleName(), u"Temni način"_s);
        QCOMPARE(settings->logoutButton->text(), u"Odjava"_s);
        QCOMPARE(settings->logoutButton->accessibleName(), u"Odjava"_s);
        QCOMPARE(language->accessibleName(), u"Jezik"_s);
        // Each language keeps its own name; the focus stays where the choice was made.
        QCOMPARE(language->itemText(0), u"Sistemski"_s);
        QCOMPARE(language->itemText(1), u"English"_s);
        QCOMPARE(language->itemText(2), u"Slovenščina"_s);
        QCOMPARE(QApplication::focusWidget(), language);
        const QList<QToolButton *> barButtons = stack->navigationBar()->rightButtons();
        QCOMPARE(barButtons.size(), 1);
        QCOMPARE(barButtons.first()->accessibleName(), u"Meni"_s);
        QCOMPARE(window->windowTitle(), u"Nastavitve"_s);

        settings->logout();
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(settings->presentedViewController());
        QVERIFY(alert);
        QCOMPARE(alert->message(), u"Ali se res želite odjaviti?"_s);
        QVERIFY(alert->button(u"Prekliči"_s));

        chooseLanguage(LanguageChoice::English);
        QCOMPARE(alert->message(), u"Are you sure you want to logout"_s);
        QVERIFY(alert->button(u"OK"_s));
        QVERIFY(alert->button(u"Cancel"_s));
        QVERIFY(!alert->button(u"Prekliči"_s));
        QCOMPARE(alert->view()->findChild<QWidget *>(u"alertCard"_s)->accessibleName(),
                 u"Are you sure you want to logout"_s);
        QCOMPARE(tabTitles(tabs),
                 (QStringList{u"Benefits"_s, u"Search"_s, u"ID card"_s, u"Settings"_s}));
        QCOMPARE(window->windowTitle(), u"Settings"_s);
        QCOMPARE(defaults->string(u"interfaceLanguage"_s), std::optional<QString>(u"en"_s));
    }

    // The choice is kept in the user defaults file and read at the next start; "System" keeps
    // nothing, and the desktop's language (here C, so English) applies.
    void choiceSurvivesRestart_data() {
        QTest::addColumn<LanguageChoice>("choice");
        QTest::addColumn<std::optional<QString>>("kept");
        QTest::addColumn<QString>("settingsTitle");
        QTest::newRow("Slovenian")
            << LanguageChoice::Slovenian << std::optional<QString>(u"sl"_s) << u"Nastavitve"_s;
        QTest::newRow("English") << LanguageChoice::English << std::optional<QString>(u"en"_s)
                                 << u"Settings"_s;
        QTest::newRow("System") << LanguageChoice::System << std::optional<QString>()
                                << u"Settings"_s;
    }

    void choiceSurvivesRestart() {
        QFETCH(LanguageChoice, choice);
        QFETCH(std::optional<QString>, kept);
        QFETCH(QString, settingsTitle);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(u"settings.ini"_s);
        {
            // A choice of another language first, so that "System" has something to undo.
            kit::EnvironmentOverride run{[&](kit::Environment &env) {
                env.defaults = std::make_shared<kit::SettingsUserDefaults>(file);
            }};
            chooseLanguage(LanguageChoice::Slovenian);
            chooseLanguage(choice);
        }
        // The next start: English until the table is installed from what was kept.
        QVERIFY(applyLanguage(InterfaceLanguage::English));
        kit::EnvironmentOverride nextStart{[&](kit::Environment &env) {
            env.defaults = std::make_shared<kit::SettingsUserDefaults>(file);
        }};
        QCOMPARE(kit::env().defaults->string(u"interfaceLanguage"_s), kept);
        QCOMPARE(storedLanguageChoice(), choice);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        QCOMPARE(qtTrId("str_settings_title"), settingsTitle);
        // Settings shows what was chosen.
        SettingsViewController *settings = openSettings();
        QVERIFY(settings);
        QCOMPARE(settings->languageBox->currentData().toInt(), int(choice));
    }

    // --lang holds for the run over the kept choice, without replacing it.
    void commandLineOutranksTheKeptChoice() {
        defaults->set(u"interfaceLanguage"_s, u"en"_s);
        setCommandLineLanguage(InterfaceLanguage::Slovenian);
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        setCommandLineLanguage(std::nullopt);
        QCOMPARE(currentLanguage(), InterfaceLanguage::Slovenian);
        QCOMPARE(qtTrId("str_tab_search"), u"Iskanje"_s);
        QCOMPARE(defaults->string(u"interfaceLanguage"_s), std::optional<QString>(u"en"_s));
    }
};

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
