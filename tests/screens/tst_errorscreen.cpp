/*
 * The tests show the error page over a counting screen through showErrorScreen, find it as that
 * screen's presented view controller, and drive it through the shared fixture's window, stack and
 * manual clock. Before each test, init installs the environment and opens a fresh FailingScreen in
 * a stack; cleanup tears it all down again. A retry reaches the screen through its delegate role,
 * where FailingScreen counts it. The presentation and dismissal animations finish only when the
 * test advances the clock, here by one second each time.
 */
#include "components/ErrorViewController.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"
#include "shell/ScreenRegistry.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/views/View.h"
#include "support/ScreenFixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// A screen that counts the retries handed back to it.
class FailingScreen final : public kit::ViewController, public ErrorViewControllerDelegate {
public:
    // The tests read this count to prove that a retry is delivered exactly once, or not at all.
    void retry() override { ++retries; }
    int retries = 0;
};
} // namespace

// The error page: how it is shown over a screen and how its retry comes back.
class ErrorScreenTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    FailingScreen *screen = nullptr;

    // Gives null both when nothing is presented and when the presented controller is another kind,
    // so a single QVERIFY catches either case.
    ErrorViewController *shownPage() {
        return qobject_cast<ErrorViewController *>(screen->presentedViewController());
    }

private slots:
    void initTestCase() {
        // Translations must be in place before any page text is compared against qtTrId.
        QVERIFY(installTranslations(*QCoreApplication::instance()));
        registerScreens();
    }
    void init() {
        installEnvironment();
        screen = new FailingScreen;
        openStack(screen);
    }
    void cleanup() { tearDown(); }

    void pageCoversTheScreenWhichStaysBeneath() {
        showErrorScreen(screen, screen);
        ErrorViewController *page = shownPage();
        QVERIFY(page);
        QCOMPARE(page->storyboardIdentifier(), u"ErrorViewController"_s);
        QCOMPARE(page->modalPresentationStyle(), kit::ModalPresentationStyle::OverCurrentContext);
        QCOMPARE(page->delegate(), screen);
        // Straight after showErrorScreen the page is still animating in; one second on the manual
        // clock lets the animation end.
        QVERIFY(page->isBeingPresented()); // animated
        clock->advance(kit::seconds(1.0));
        QVERIFY(!page->isBeingPresented());
        QCOMPARE(page->view()->geometry(), window->rect());
        QVERIFY(screen->isViewLoaded());
        QVERIFY(screen->isAppeared());
        // What the page covers is out of reach of Tab and of screen readers while it is up.
        QVERIFY(!screen->view()->isVisible());
        QVERIFY(!stack->navigationBar()->isVisible());
        QCOMPARE(window->focusWidget(), page->retryButton);
        QVERIFY(!page->retryButton->accessibleName().isEmpty());
    }

    void retryButtonHasTheOrangeBorder() {
        showErrorScreen(screen, screen);
        QPushButton *retry = shownPage()->retryButton;
        QCOMPARE(kit::borderWidth(retry), 1.0);
        QVERIFY(kit::borderColor(retry));
        QCOMPARE(kit::borderColor(retry), kit::Assets::color(u"Orvane Orange"_s, retry));
    }

    void retryClosesThePageAndAsksOnceWhileItAnimatesOut() {
        showErrorScreen(screen, screen);
        clock->advance(kit::seconds(1.0));
        // A QPointer turns null once the page is deleted, so the test can wait for that without
        // keeping a dangling pointer.
        QPointer<ErrorViewController> page = shownPage();
        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        QCOMPARE(screen->retries, 1); // at once, not after the dismissal
        QVERIFY(page && page->isBeingDismissed());
        QCOMPARE(screen->presentedViewController(), nullptr);
        // The page is already leaving, so this second click must not reach the delegate again.
        QTest::mouseClick(page->retryButton, Qt::LeftButton); // tapped again while fading
        QCOMPARE(screen->retries, 1);
        clock->advance(kit::seconds(1.0));
        QCOMPARE(screen->retries, 1);
        QTRY_VERIFY(page.isNull());
    }

    // The page is never a dead end: its close control and Esc return to the screen beneath
    // without retrying.
    void closeAndEscapeLeaveWithoutRetrying_data() {
        QTest::addColumn<bool>("withEscape");
        QTest::newRow("close control") << false;
        QTest::newRow("Esc") << true;
    }

    void closeAndEscapeLeaveWithoutRetrying() {
        QFETCH(bool, withEscape);
        // The field holds focus before the page appears, so the test can check at the end that
        // focus goes back to it after closing.
        auto *field = new QLineEdit(screen->view());
        field->show();
        field->setFocus();
        showErrorScreen(screen, screen);
        settle();
        QPointer<ErrorViewController> page = shownPage();
        QVERIFY(page->closeButton->isVisible());
        QVERIFY(!page->closeButton->accessibleName().isEmpty());
        QVERIFY(page->closeButton->focusPolicy() & Qt::TabFocus);
        // The key goes to whichever widget has focus on the page, which shows that Esc works from
        // wherever focus sits.
        if (withEscape)
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(page->closeButton, Qt::LeftButton);
        QVERIFY(page->isBeingDismissed());
        settle();
        QTRY_VERIFY(page.isNull());
        QCOMPARE(screen->retries, 0);
        QVERIFY(!screen->presentedViewController());
        QVERIFY(screen->view()->isVisible());
        QCOMPARE(window->focusWidget(), field); // back where the person was
    }

    // Only a request that got no answer blames the connection.
    void messageTellsWhetherTheServiceAnswered_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("no answer") << false;
        QTest::newRow("answered with a failure") << true;
    }

    void messageTellsWhetherTheServiceAnswered() {
        QFETCH(bool, answered);
        if (answered)
            showErrorScreen(screen, screen, ErrorCause::Refused);
        else
            showErrorScreen(screen, screen);
        const QString message = shownPage()->messageLabel->text();
        QCOMPARE(message,
                 answered ? qtTrId("str_error_message_refused") : qtTrId("str_error_message"));
        // Only the text shown when the service gave no answer mentions reaching it.
        QCOMPARE(message.contains(u"reach"_s), !answered);
        // Screen readers get the same text as the label through the page's accessible description.
        QCOMPARE(shownPage()->view()->accessibleDescription(), message);
    }

    void retryWithTheDelegateGoneOnlyCloses() {
        auto *other = new FailingScreen;
        stack->pushViewController(other, false);
        // The page is presented over other, while its delegate is screen, which the stack is about
        // to release.
        showErrorScreen(other, screen);
        QPointer<ErrorViewController> page =
            qobject_cast<ErrorViewController *>(other->presentedViewController());
        QVERIFY(page);
        // Replacing the stack's controllers drops screen, and with it the page's delegate.
        stack->setViewControllers({other}, false); // the delegate is released
        // The delegate reads as null only once screen is gone, and QTRY_VERIFY keeps the event
        // loop running until then.
        QTRY_VERIFY(stack->childViewControllers().size() == 1 && !page->delegate());
        // With no delegate left, tapping retry must still dismiss the page without counting a
        // retry anywhere.
        page->retryButtonTapped();
        QVERIFY(page->isBeingDismissed());
        clock->advance(kit::seconds(1.0));
        QTRY_VERIFY(page.isNull());
        QCOMPARE(other->retries, 0);
    }

    void unknownScreenIsNotCreated() {
        // Each failed lookup must print exactly one matching warning, so one ignoreMessage comes
        // before each lookup.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No screen"_s));
        QCOMPARE(kit::Storyboard(u"Main"_s).instantiateViewController(u"Nope"_s), nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No screen"_s));
        // A known identifier in a storyboard that does not register it gives null as well.
        QCOMPARE(
            kit::Storyboard(u"LoginFlow"_s).instantiateViewController(u"ErrorViewController"_s),
            nullptr);
    }
};

QTEST_MAIN(ErrorScreenTest)
#include "tst_errorscreen.moc"
