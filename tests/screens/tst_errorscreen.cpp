#include "components/ErrorViewController.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/ViewControllerExtensions.h"
#include "shell/ScreenRegistry.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "support/ScreenFixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A screen that counts the retries handed back to it.
class FailingScreen final : public kit::ViewController, public ErrorViewControllerDelegate {
public:
    void retry() override { ++retries; }
    int retries = 0;
};
} // namespace

// The error page: how it is shown over a screen and how its retry comes back.
class ErrorScreenTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    FailingScreen *screen = nullptr;

    ErrorViewController *shownPage() {
        return qobject_cast<ErrorViewController *>(screen->presentedViewController());
    }

private slots:
    void initTestCase() { registerScreens(); }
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
        QVERIFY(page->isBeingPresented()); // animated
        clock->advance(kit::seconds(1.0));
        QVERIFY(!page->isBeingPresented());
        QCOMPARE(page->view()->geometry(), window->rect());
        QVERIFY(screen->view()->isVisible());
        QVERIFY(screen->isAppeared());
        QCOMPARE(window->focusWidget(), page->retryButton);
        QVERIFY(!page->retryButton->accessibleName().isEmpty());
    }

    void retryButtonHasTheOrangeBorder() {
        showErrorScreen(screen, screen);
        QPushButton *retry = shownPage()->retryButton;
        QCOMPARE(kit::borderWidth(retry), 1.0);
        QVERIFY(kit::borderColor(retry));
        QCOMPARE(kit::borderColor(retry)->name(), u"#f26b1d"_s);
    }

    void retryClosesThePageAndAsksOnceWhileItAnimatesOut() {
        showErrorScreen(screen, screen);
        clock->advance(kit::seconds(1.0));
        QPointer<ErrorViewController> page = shownPage();
        QTest::mouseClick(page->retryButton, Qt::LeftButton);
        QCOMPARE(screen->retries, 1); // at once, not after the dismissal
        QVERIFY(page && page->isBeingDismissed());
        QCOMPARE(screen->presentedViewController(), nullptr);
        QTest::mouseClick(page->retryButton, Qt::LeftButton); // tapped again while fading
        QCOMPARE(screen->retries, 1);
        clock->advance(kit::seconds(1.0));
        QCOMPARE(screen->retries, 1);
        QTRY_VERIFY(page.isNull());
    }

    void retryWithTheDelegateGoneOnlyCloses() {
        auto *other = new FailingScreen;
        stack->pushViewController(other, false);
        showErrorScreen(other, screen);
        QPointer<ErrorViewController> page =
            qobject_cast<ErrorViewController *>(other->presentedViewController());
        QVERIFY(page);
        stack->setViewControllers({other}, false); // the delegate is released
        QTRY_VERIFY(stack->childViewControllers().size() == 1 && !page->delegate());
        page->retryButtonTapped();
        QVERIFY(page->isBeingDismissed());
        clock->advance(kit::seconds(1.0));
        QTRY_VERIFY(page.isNull());
        QCOMPARE(other->retries, 0);
    }

    void unknownScreenIsNotCreated() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No screen"_s));
        QCOMPARE(kit::Storyboard(u"Main"_s).instantiateViewController(u"Nope"_s), nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No screen"_s));
        QCOMPARE(
            kit::Storyboard(u"LoginFlow"_s).instantiateViewController(u"ErrorViewController"_s),
            nullptr);
    }
};

QTEST_MAIN(ErrorScreenTest)
#include "tst_errorscreen.moc"
