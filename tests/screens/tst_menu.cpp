// The menu of the main screens: the half-height sheet over its blurred backdrop, the choices for
// employees and visitors, and what each choice opens once the sheet has gone.
#include "api/SessionStore.h"
#include "components/HalfSizePresentationController.h"
#include "components/MenuButtonViewController.h"
#include "components/Translations.h"
#include "feedback/ContactViewController.h"
#include "menu/BottomSheetViewController.h"
#include "shell/CommandLine.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/ScreenFixture.h"

#include "kit/core/Environment.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RecordingAnalytics.h"
#include "kit/testing/RecordingUrlOpener.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/BlurEffectView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A main screen whose top half is red, so the backdrop's picture can be told from a flat tint.
class MenuScreen final : public MenuButtonViewController {
protected:
    // Builds a white root with a child "band" filled red. The band gets no geometry here; the
    // event filter on the root sizes it at each resize.
    void loadView() override {
        auto *root = new QWidget;
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, Qt::white);
        root->setPalette(palette);
        auto *band = new QWidget(root);
        band->setObjectName(u"band"_s);
        band->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, Qt::red);
        band->setPalette(palette);
        root->installEventFilter(this);
        setView(root);
    }
    // On each resize of the root, stretches the band over the full width and the top half of the
    // height. For example, a 400×800 view gets a 400×400 band at the origin. Every event, resize
    // included, still goes on to the base class filter.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == view() && event->type() == QEvent::Resize)
            view()->findChild<QWidget *>(u"band"_s)->setGeometry(0, 0, view()->width(),
                                                                 view()->height() / 2);
        return MenuButtonViewController::eventFilter(watched, event);
    }
};

// Stores each screen type the sheet reports, in order, so a test can compare the whole list at
// once. An empty list means no choice reached the delegate.
class RecordingDelegate final : public QObject, public BottomSheetViewControllerDelegate {
public:
    void didSelectScreen(ScreenType screenType) override { chosen.append(screenType); }
    QList<ScreenType> chosen;
};

// Whether the sheet was still on its way out when the contact screen was created.
std::function<void()> onContactCreated;

} // namespace

// Registers ScreenType with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ScreenType)

class MenuTest final : public QObject {
    Q_OBJECT

    std::optional<ConsoleCapture> console; // the application's lines

    // This clock is shared with the environment and only moves when a test advances it. Animations
    // and deferred steps therefore finish only at settle() or clock->advance().
    std::shared_ptr<kit::ManualClock> clock;
    // Records each URL handed over for opening instead of launching anything, so tests can check
    // what would have opened.
    std::shared_ptr<kit::RecordingUrlOpener> opener;
    // Kept as a field so a test can change the privacy notice address after init() but before the
    // screen reads it.
    std::shared_ptr<kit::ServiceConfig> config;
    // Holds the environment override for one test. cleanup() resets it after the window, so the
    // window's controllers are torn down while the test services are still installed.
    std::unique_ptr<kit::EnvironmentOverride> scope;
    // Owns the whole widget tree. stack and menu point into it, and menu is a QPointer so it turns
    // null once the window is destroyed.
    std::unique_ptr<kit::Window> window;
    kit::NavigationController *stack = nullptr;
    QPointer<MenuScreen> menu;

    // One second is longer than any transition these tests wait for (the backdrop fade is 0.8
    // seconds), so presentations and dismissals have finished afterwards.
    void settle() { clock->advance(kit::seconds(1)); }

    // The guest flag is set before the screen is built because the sheet's choices depend on it.
    // The 400×800 size gives the frames expected below. The bar is hidden on purpose so a test can
    // check that the menu screen brings it back.
    void open(bool visitor) {
        SessionStore::setGuestLogin(visitor);
        window = std::make_unique<kit::Window>();
        window->resize(400, 800);
        menu = new MenuScreen;
        stack = new kit::NavigationController(menu);
        stack->setNavigationBarHidden(true);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        // Makes the window active so key presses and focus changes reach its widgets.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    // Triggers the first right bar item, as a tap on the menu button would, and returns the
    // presented sheet. It returns null when there is no item or when something other than a sheet
    // is presented, so callers QVERIFY the result.
    BottomSheetViewController *openSheet() {
        kit::BarButtonItem *item = menu->navigationItem()->rightBarButtonItems().value(0);
        if (!item)
            return nullptr;
        item->trigger();
        settle();
        return qobject_cast<BottomSheetViewController *>(menu->presentedViewController());
    }

    // Returns null when the sheet is not presented by the half-size presentation controller, or
    // when that controller's blur view no longer exists.
    kit::BlurEffectView *backdrop(BottomSheetViewController *sheet) const {
        auto *presentation =
            qobject_cast<HalfSizePresentationController *>(sheet->presentationController());
        return presentation ? presentation->blurEffectView.data() : nullptr;
    }

    // The click goes to the window at window coordinates, so it reaches whichever widget is
    // topmost at that point: the backdrop or the sheet.
    void tapWindowAt(QPoint point) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    }

    // Finds a button by comparing its integer "tag" property with the screen type's value. It
    // returns null when no button carries that tag, for example a contact choice on a visitor's
    // sheet.
    QAbstractButton *sheetButton(BottomSheetViewController *sheet, ScreenType type) const {
        for (QAbstractButton *button : sheet->buttons())
            if (button->property("tag").toInt() == static_cast<int>(type))
                return button;
        return nullptr;
    }

private slots:
    // Test mode for standard paths keeps files away from the user's real locations. Comparing a
    // known id's translation with the id itself proves the translations loaded; otherwise every
    // check against qtTrId would pass trivially. registerScreens() is called again at the end of
    // the contact test to undo its override.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        QVERIFY(qtTrId("str_menu_about") != u"str_menu_about"_s);
        registerScreens();
    }

    // Each test gets fresh services: a fake transport, in-memory defaults and secure store, and
    // recording analytics. Nothing touches the network or stored state.
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        opener = std::make_shared<kit::RecordingUrlOpener>();
        config = std::make_shared<kit::ServiceConfig>();
        config->baseUrl = QUrl(u"https://api.test.example:8443"_s);
        config->privacyNoticeUrl = QUrl(u"https://www.orvane.example/privacy"_s);
        scope = std::make_unique<kit::EnvironmentOverride>([&](kit::Environment &e) {
            e.clock = clock;
            e.transport = std::make_shared<kit::net::FakeTransport>();
            e.defaults = std::make_shared<kit::MemoryUserDefaults>();
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.urlOpener = opener;
            e.analytics = std::make_shared<kit::RecordingAnalytics>();
            e.notificationCenter = std::make_shared<kit::NotificationCenter>();
            e.config = config;
        });
        // Captures the application's log lines for the privacy notice tests. A refused page must
        // leave at least one line there.
        console.emplace(QList<QByteArray>{"orvane.app"});
        // Resets the shared hook to a no-op so nothing carries over from the previous test.
        onContactCreated = [] {};
    }

    // The order matters: window first, then the environment override, then the console capture.
    void cleanup() {
        window.reset();
        scope.reset();
        console.reset();
    }

    // open() hid the bar, so seeing it here shows that the menu screen turns it back on. There is
    // a single item with an icon and the translated accessible name.
    void menuButtonShowsTheBarAndHidesBack() {
        open(false);
        QVERIFY(!stack->isNavigationBarHidden());
        QVERIFY(menu->navigationItem()->hidesBackButton());
        const auto items = menu->navigationItem()->rightBarButtonItems();
        QCOMPARE(items.size(), 1);
        QVERIFY(!items.first()->image().isNull());
        QCOMPARE(items.first()->accessibleName(), qtTrId("str_menu"));
    }

    // In a 400×800 window the employee sheet is 220 tall, so its top is 800 − 220 = 580. The
    // visitor sheet is 110 tall, at 690. Visitors get only tags 1 and 2, which
    // tagsBecomeScreenTypes maps to the privacy notice and about.
    void sheetSitsOnTheBottomEdge_data() {
        QTest::addColumn<bool>("visitor");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<int>>("tags");
        QTest::newRow("employee") << false << QRect(0, 580, 400, 220) << QList<int>{0, 1, 2, 3};
        QTest::newRow("visitor") << true << QRect(0, 690, 400, 110) << QList<int>{1, 2};
    }
    // Each button must be visible, lie wholly inside the sheet (its geometry is mapped from its
    // parent into the sheet's coordinates) and be reachable with Tab. The tags must appear in
    // layout order.
    void sheetSitsOnTheBottomEdge() {
        QFETCH(bool, visitor);
        QFETCH(QRect, frame);
        QFETCH(QList<int>, tags);
        open(visitor);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->view()->geometry(), frame);
        QCOMPARE(sheet->heightConstraint.constant(), frame.height());
        QCOMPARE(kit::cornerRadius(sheet->view()), 18.0);
        QList<int> shown;
        for (QAbstractButton *button : sheet->buttons()) {
            QVERIFY(button->isVisibleTo(sheet->view()));
            QVERIFY(sheet->view()->rect().contains(button->geometry().translated(
                button->parentWidget()->mapTo(sheet->view(), QPoint()))));
            QVERIFY(!button->accessibleName().isEmpty());
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            shown.append(button->property("tag").toInt());
        }
        QCOMPARE(shown, tags);
        // On a visitor's sheet the suggest and contact buttons are not created, so their pointers
        // are null.
        QCOMPARE(sheet->suggestBenefitButton.isNull(), visitor);
        QCOMPARE(sheet->contactUsButton.isNull(), visitor);
        // The keyboard starts on the sheet's first choice.
        QVERIFY(sheet->buttons().first()->hasFocus());
    }

    // The height is read from the session at each layout, not fixed when the sheet opens. After
    // switching to guest and resizing to 700, the sheet is 110 tall at y = 700 − 110 = 590.
    void sheetHeightFollowsTheSessionAtEveryLayout() {
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        SessionStore::setGuestLogin(true);
        window->resize(400, 700);
        QCOMPARE(sheet->view()->geometry(), QRect(0, 590, 400, 110));
    }

    // The backdrop is a picture of the screen beneath, blurred, rather than a flat tint.
    void backdropIsABlurredPictureOfTheScreenBeneath() {
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        kit::BlurEffectView *blur = backdrop(sheet);
        QVERIFY(blur);
        // It covers the whole 400×800 window and is fully opaque while the sheet is up.
        QCOMPARE(blur->geometry(), QRect(0, 0, 400, 800));
        QCOMPARE(kit::alpha(blur), 1.0);
        QVERIFY(blur->isVisible());
        // Beneath the sheet, in the same layer.
        QCOMPARE(blur->parentWidget(), sheet->view()->parentWidget());
        // Sibling order is stacking order, so an earlier index means the blur is drawn under the
        // sheet.
        const QObjectList layer = blur->parentWidget()->children();
        QVERIFY(layer.indexOf(blur) < layer.indexOf(sheet->view()));

        const QImage picture = blur->backdrop();
        QVERIFY(!picture.isNull());
        // Maps fractions of the picture's size to pixels. On a 400×800 picture, (0.5, 0.2) gives
        // (int(399 × 0.5), int(799 × 0.2)) = (199, 159).
        const auto at = [&](qreal x, qreal y) {
            return picture.pixelColor(int(x * (picture.width() - 1)),
                                      int(y * (picture.height() - 1)));
        };
        // The red top half and the white bottom half are both there...
        const QColor top = at(0.5, 0.2);
        const QColor bottom = at(0.5, 0.8);
        // 20% down must be mostly red. 80% down must be white, with high blue and green.
        QVERIFY2(top.red() > top.blue() + 100, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.green() > 200, qPrintable(bottom.name()));
        // ...and the edge between them is smeared, not sharp.
        const QWidget *band = menu->view()->findChild<QWidget *>(u"band"_s);
        // The band's bottom edge is mapped into window coordinates so the bar shown above the
        // screen is taken into account. It is then turned into a fraction of the window height.
        const int edgeY = band->mapTo(window.get(), QPoint(0, band->height())).y();
        const QColor edge = at(0.5, qreal(edgeY) / window->height());
        // Pure red has green 0 and white has 255. A middle value at the edge shows that the two
        // colours were mixed across it.
        QVERIFY2(edge.green() > 40 && edge.green() < 215, qPrintable(edge.name()));
    }

    // (5, 795) lies inside the sheet, which starts at y = 580, but beside its buttons, so the
    // sheet stays. (200, 300) is above the sheet, on the backdrop, so the dismissal starts at
    // once.
    void tapOnTheBackdropClosesTapInsideTheSheetDoesNot() {
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QPointer<BottomSheetViewController> guard(sheet);

        tapWindowAt(QPoint(5, 795)); // the sheet's own margin, beside its buttons
        settle();
        QCOMPARE(menu->presentedViewController(), sheet);

        tapWindowAt(QPoint(200, 300));
        QVERIFY(sheet->isBeingDismissed());
        settle();
        QVERIFY(!menu->presentedViewController());
    }

    // dismiss() sets the model alpha to 0 straight away, while presentationAlpha() gives the value
    // on screen during the fade.
    void backdropFadesOutOverEightTenthsOfASecond() {
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QPointer<kit::BlurEffectView> blur = backdrop(sheet);
        QVERIFY(blur);
        sheet->dismiss(true);
        QCOMPARE(kit::alpha(blur), 0.0);
        // At 0.4 seconds the fade is about halfway, the sheet has already gone, and the blur still
        // exists.
        clock->advance(kit::seconds(0.4));
        QVERIFY(blur);
        QVERIFY(blur->isVisible());
        const qreal halfway = kit::presentationAlpha(blur);
        QVERIFY2(halfway > 0.05 && halfway < 0.95, QByteArray::number(halfway).constData());
        // The sheet has gone, the backdrop still fades, and taps on it do nothing.
        QVERIFY(!menu->presentedViewController());
        tapWindowAt(QPoint(200, 300));
        // 0.4 + 0.39 = 0.79 seconds, still short of the 0.8-second fade, so some alpha remains.
        // The tap made during the fade changed nothing.
        clock->advance(kit::seconds(0.39));
        QVERIFY(blur);
        QVERIFY(kit::presentationAlpha(blur) > 0.0);
        // The last 0.01 seconds ends the fade and queues the blur for deletion. Flushing deferred
        // deletes lets the QPointer turn null.
        clock->advance(kit::seconds(0.01));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!blur);
    }

    // Esc closes the sheet and the focus goes back to the screen. While the sheet is up the live
    // screen beneath its picture is out of reach of Tab and of screen readers.
    void escapeClosesTheSheet() {
        // While the sheet is up the stack's view is hidden, so Tab and screen readers cannot reach
        // the live screen behind the picture.
        open(false);
        QWidget *screenView = stack->view();
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(!screenView->isVisible());
        QTest::keyClick(sheet->buttons().first(), Qt::Key_Escape);
        // The screen is shown again at once on Esc, before the backdrop's fade finishes.
        QVERIFY(screenView->isVisible()); // back before the backdrop fades off it
        settle();
        QVERIFY(!menu->presentedViewController());
        QVERIFY(screenView->isVisible());
        QVERIFY(QApplication::focusWidget());
        QVERIFY(screenView->isAncestorOf(QApplication::focusWidget()));
    }

    // The suggest row expects the translated title; the contact row expects a fixed English title.
    void contactOpensOnlyOnceTheSheetHasGone_data() {
        QTest::addColumn<ScreenType>("choice");
        QTest::addColumn<ContactControllerMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("suggest a benefit")
            << ScreenType::suggestBenefit << ContactControllerMode::suggestBenefit
            << qtTrId("str_suggest_title");
        QTest::newRow("contact us")
            << ScreenType::contactUs << ContactControllerMode::contactUs << u"Contact Us"_s;
    }
    // The storyboard factory is replaced so the test can note, at creation time, whether the sheet
    // was still leaving.
    void contactOpensOnlyOnceTheSheetHasGone() {
        QFETCH(ScreenType, choice);
        QFETCH(ContactControllerMode, mode);
        QFETCH(QString, title);
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QPointer<BottomSheetViewController> guard(sheet);
        QList<bool> sheetStillLeaving;
        kit::Storyboard::registerViewController(u"Main"_s, u"ContactViewController"_s, [&] {
            sheetStillLeaving.append(guard && guard->isBeingDismissed());
            return new ContactViewController;
        });

        // The click only starts the dismissal. The contact screen is not created at once, nor 0.2
        // seconds later. After settling it has been created exactly once, after the sheet had
        // gone.
        QTest::mouseClick(sheetButton(sheet, choice), Qt::LeftButton);
        QVERIFY(sheetStillLeaving.isEmpty());
        QVERIFY(sheet->isBeingDismissed());
        clock->advance(kit::seconds(0.2));
        QVERIFY(sheetStillLeaving.isEmpty());
        settle();
        QCOMPARE(sheetStillLeaving, QList<bool>{false});
        auto *contact = qobject_cast<ContactViewController *>(menu->presentedViewController());
        QVERIFY(contact);
        QCOMPARE(contact->mode, mode);
        QCOMPARE(contact->titleLabel->text(), title);
        QVERIFY(!contact->closeButton->accessibleName().isEmpty());
        QTest::mouseClick(contact->closeButton, Qt::LeftButton);
        settle();
        QVERIFY(!menu->presentedViewController());
        // Puts back the regular factories so later tests do not use this test's factory.
        registerScreens();
    }

    // The alert closes with its "OK", and with Esc as an alert's way out.
    void aboutShowsTheVersionAndTheBackend_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("OK") << false;
        QTest::newRow("Esc") << true;
    }

    // The process version is set to something else, and the command line's --version text must not
    // contain it. The alert must therefore show the command line's text, not the value set here.
    void aboutShowsTheVersionAndTheBackend() {
        QFETCH(bool, byEscape);
        // Whatever a process sets for itself, the alert tells what `--version` prints.
        QCoreApplication::setApplicationVersion(u"9.8.7"_s);
        const QString versionLine =
            CommandLine::helpOrVersionText({u"orvane-quil"_s, u"--version"_s});
        QVERIFY(!versionLine.contains(u"9.8.7"_s));
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheetButton(sheet, ScreenType::about), Qt::LeftButton);
        // The alert waits for the sheet to finish leaving, so nothing is presented straight after
        // the tap.
        QVERIFY(!qobject_cast<kit::AlertController *>(menu->presentedViewController()));
        settle();
        auto *alert = qobject_cast<kit::AlertController *>(menu->presentedViewController());
        QVERIFY(alert);
        QCOMPARE(alert->title(), u"Orvane Quil"_s);
        // The server part is the base URL's host and port, without its scheme.
        QCOMPARE(alert->message(),
                 u"Version: "_s + versionLine + u"\nServer: api.test.example:8443"_s);
        QCOMPARE(alert->actions().size(), 1);
        QCOMPARE(alert->actions().first().title, u"OK"_s);
        // For the Esc path, focus must already be inside the alert, so the key reaches it.
        if (byEscape) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused && alert->view()->isAncestorOf(focused));
            QTest::keyClick(focused, Qt::Key_Escape);
        } else {
            QVERIFY(alert->tapAction(u"OK"_s));
        }
        settle();
        QVERIFY(!menu->presentedViewController());
    }

    // Only the https address is opened. Each other row is refused and must leave a log line, and
    // no row shows a toast.
    void privacyNoticeOpensOnlySecurePages_data() {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QUrl(u"https://www.orvane.example/privacy"_s) << true;
        QTest::newRow("http") << QUrl(u"http://www.orvane.example/privacy"_s) << false;
        QTest::newRow("javascript") << QUrl(u"javascript:alert(1)"_s) << false;
        QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
        QTest::newRow("none") << QUrl() << false;
    }
    void privacyNoticeOpensOnlySecurePages() {
        QFETCH(QUrl, page);
        QFETCH(bool, opened);
        config->privacyNoticeUrl = page;
        open(false);
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheetButton(sheet, ScreenType::privacyNotice), Qt::LeftButton);
        // Nothing opens until the sheet has finished leaving.
        QVERIFY(opener->opened.isEmpty());
        settle();
        QCOMPARE(opener->opened, opened ? QList<QUrl>{page} : QList<QUrl>{});
        QCOMPARE(console->lines().isEmpty(), opened);
        QVERIFY(!menu->presentedViewController());
        QVERIFY(ScreenFixture::toastTexts(menu).isEmpty());
    }

    // A computer without a browser: the person is told, rather than nothing happening.
    void privacyNoticeWithoutABrowserSaysSo() {
        // The opener refuses https. The address is still handed to it, and the failure must
        // produce the translated toast.
        config->privacyNoticeUrl = QUrl(u"https://www.orvane.example/privacy"_s);
        open(false);
        opener->refusedSchemes = QStringList{u"https"_s};
        BottomSheetViewController *sheet = openSheet();
        QVERIFY(sheet);
        QTest::mouseClick(sheetButton(sheet, ScreenType::privacyNotice), Qt::LeftButton);
        settle();
        QCOMPARE(opener->opened, QList<QUrl>{config->privacyNoticeUrl});
        QCOMPARE(ScreenFixture::toastTexts(menu), QStringList{qtTrId("str_open_failed")});
    }

    // Tags 0 to 3 map to the four screen types. Out-of-range tags and a missing tag must not reach
    // the delegate; a missing tag is not taken as 0.
    void tagsBecomeScreenTypes_data() {
        QTest::addColumn<QVariant>("tag");
        QTest::addColumn<QList<ScreenType>>("chosen");
        QTest::newRow("0") << QVariant(0) << QList<ScreenType>{ScreenType::suggestBenefit};
        QTest::newRow("1") << QVariant(1) << QList<ScreenType>{ScreenType::privacyNotice};
        QTest::newRow("2") << QVariant(2) << QList<ScreenType>{ScreenType::about};
        QTest::newRow("3") << QVariant(3) << QList<ScreenType>{ScreenType::contactUs};
        QTest::newRow("4") << QVariant(4) << QList<ScreenType>{};
        QTest::newRow("-1") << QVariant(-1) << QList<ScreenType>{};
        QTest::newRow("no tag") << QVariant() << QList<ScreenType>{};
    }
    // A standalone sheet with no presentation. loadViewIfNeeded() creates its buttons, and the
    // first button's tag is overwritten with the row's value.
    void tagsBecomeScreenTypes() {
        QFETCH(QVariant, tag);
        QFETCH(QList<ScreenType>, chosen);
        BottomSheetViewController sheet;
        sheet.loadViewIfNeeded();
        RecordingDelegate delegate;
        sheet.setDelegate(&delegate);
        QAbstractButton *button = sheet.buttons().first();
        button->setProperty("tag", tag);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(delegate.chosen, chosen);
    }

    // The delegate is destroyed at the end of the inner block. Afterwards delegate() must report
    // null and the click must not reach the freed object.
    void aChoiceWithoutDelegateDoesNothing() {
        BottomSheetViewController sheet;
        sheet.loadViewIfNeeded();
        {
            RecordingDelegate gone;
            sheet.setDelegate(&gone);
        }
        QTest::mouseClick(sheet.buttons().first(), Qt::LeftButton);
        QVERIFY(!sheet.delegate());
    }

    // With nothing presented, the completion must never run.
    void dismissingNothingRunsNoCompletion() {
        open(false);
        bool ran = false;
        menu->dismissPresentedController([&] { ran = true; });
        settle();
        QVERIFY(!ran);
    }

    // The tabs sit in the root stack, so the stack shows the tab screen's bar: each tab lends it
    // the menu, and the bar comes back even if the stack hid it.
    void everyTabOffersTheMenu() {
        // The tab controller is the stack's root, so each tab must lend its menu item to the
        // stack's bar.
        SessionStore::setGuestLogin(false);
        window = std::make_unique<kit::Window>();
        window->resize(400, 800);
        auto *tabs = new MainTabBarController;
        stack = new kit::NavigationController(tabs);
        stack->setNavigationBarHidden(true);
        // The catalogue tab loads its categories as it appears.
        std::static_pointer_cast<kit::net::FakeTransport>(kit::env().transport)
            ->respondJson(200, R"({"data":[]})");
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Runs the queued appearance work before the first tab is checked.
        QCoreApplication::processEvents();
        settle();
        for (int index = 0; index < tabs->viewControllers().size(); ++index) {
            tabs->setSelectedIndex(index);
            QVERIFY(!stack->isNavigationBarHidden());
            const auto items = tabs->navigationItem()->rightBarButtonItems();
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.first()->accessibleName(), qtTrId("str_menu"));
            items.first()->trigger();
            settle();
            auto *sheet =
                qobject_cast<BottomSheetViewController *>(tabs->presentedViewController());
            QVERIFY2(sheet, qPrintable(QString::number(index)));
            // Every tab shows the same 220-tall employee sheet at y = 580, and it is dismissed
            // before the next tab.
            QCOMPARE(sheet->view()->geometry(), QRect(0, 580, 400, 220));
            sheet->dismiss(true);
            settle();
        }
    }
};

QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
