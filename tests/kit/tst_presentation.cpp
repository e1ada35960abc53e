/*
 * Exercises modal presentation on a window whose root is a navigation controller holding a
 * recording base screen. Each test runs against a manual clock that init installs through an
 * environment override, so animations only advance when settle or advance is called. The shared
 * log captures each screen's lifecycle calls in the order they happen. BottomThird and
 * SheetDelegate supply a custom presentation that places the screen and counts when transitions
 * begin. Tests present from base, check the model state at once, advance the clock, then check the
 * log, geometry, visibility and window title.
 */
#include "RecordingController.h"

#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/presentation/PresentationController.h"
#include "kit/ui/views/View.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives presented screens the lower third of the window.
class BottomThird final : public kit::PresentationController {
public:
    using kit::PresentationController::PresentationController;
    // For a 390 by 844 container, 844 * 2 / 3 = 562 in integer division, giving QRect(0, 562, 390,
    // 282). The height is taken as the remainder so the frame ends exactly at the bottom edge.
    QRect frameOfPresentedViewInContainerView() const override {
        const QRect all = containerView()->rect();
        return QRect(0, all.height() * 2 / 3, all.width(), all.height() - all.height() * 2 / 3);
    }
    void presentationTransitionWillBegin() override { ++began; }
    void dismissalTransitionWillBegin() override { ++dismissing; }
    // Counts calls to each hook, so the custom presentation test can check that each transition
    // began exactly once.
    int began = 0;
    int dismissing = 0;
};

class SheetDelegate final : public QObject, public kit::ViewControllerTransitioningDelegate {
public:
    kit::PresentationController *presentationControllerFor(kit::ViewController *presented,
                                                           kit::ViewController *presenting,
                                                           kit::ViewController *) override {
        // Called when a Custom-style screen is presented. The controller is kept in a guarded
        // pointer, which becomes null if the controller is destroyed.
        last = new BottomThird(presented, presenting);
        return last;
    }
    QPointer<BottomThird> last;
};

} // namespace

// Presenting and dismissing screens inside the window.
class PresentationTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    QStringList log;
    std::unique_ptr<kit::Window> window;
    kit::NavigationController *nav = nullptr;
    RecordingController *base = nullptr;

    // One second of the manual clock. Completions, logs and geometry are checked right after this,
    // so it must cover every presentation and dismissal animation used here.
    void settle() { clock->advance(kit::seconds(1.0)); }

private slots:
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        // While scope lives, the environment's clock is the manual one. That is why nothing
        // animates until settle or advance is called.
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
        log.clear();
        window = std::make_unique<kit::Window>();
        base = new RecordingController(u"base"_s, &log);
        nav = new kit::NavigationController(base);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Cleared again so that base's own appearance during setup stays out of the expected logs.
        log.clear();
    }
    void cleanup() {
        // The window is destroyed first, while the clock override is still in place; the override
        // goes after it, the reverse of init.
        window.reset();
        scope.reset();
    }

    void lifecycleDependsOnWhetherThePresenterIsCovered_data() {
        QTest::addColumn<kit::ModalPresentationStyle>("style");
        QTest::addColumn<QStringList>("presentLog");
        QTest::addColumn<QStringList>("dismissLog");
        QTest::newRow("full screen")
            << kit::ModalPresentationStyle::FullScreen
            << QStringList{u"modal:load"_s, u"modal:willAppear"_s, u"base:willDisappear"_s,
                           u"modal:didAppear"_s, u"base:didDisappear"_s}
            << QStringList{u"modal:willDisappear"_s, u"base:willAppear"_s, u"modal:didDisappear"_s,
                           u"base:didAppear"_s};
        QTest::newRow("over current context")
            << kit::ModalPresentationStyle::OverCurrentContext
            << QStringList{u"modal:load"_s, u"modal:willAppear"_s, u"modal:didAppear"_s}
            << QStringList{u"modal:willDisappear"_s, u"modal:didDisappear"_s};
    }
    void lifecycleDependsOnWhetherThePresenterIsCovered() {
        QFETCH(kit::ModalPresentationStyle, style);
        QFETCH(QStringList, presentLog);
        QFETCH(QStringList, dismissLog);
        auto *modal = new RecordingController(u"modal"_s, &log);
        modal->setModalPresentationStyle(style);
        int presented = 0;
        base->present(modal, true, [&presented] { ++presented; });

        // The model changes at once; the completion waits for the animation.
        QCOMPARE(base->presentedViewController(), modal);
        // The presenter is the navigation controller that contains base, not base itself, even
        // though base was asked to present.
        QCOMPARE(modal->presentingViewController(), nav);
        QVERIFY(modal->isBeingPresented());
        QCOMPARE(presented, 0);
        settle();
        QCOMPARE(presented, 1);
        QCOMPARE(log, presentLog);
        QCOMPARE(kit::frame(modal->view()), window->rect());
        // Full screen hides the screen beneath once it is covered. Over current context leaves it
        // visible, which is also why its rows list no base appearance calls.
        QCOMPARE(base->view()->isVisible(), style != kit::ModalPresentationStyle::FullScreen);

        log.clear();
        QPointer<RecordingController> guarded(modal);
        modal->dismiss(true);
        QCOMPARE(base->presentedViewController(), nullptr);
        QVERIFY(modal->isBeingDismissed());
        settle();
        QCOMPARE(log, dismissLog);
        QVERIFY(base->view()->isVisible());
        // The dismissed screen is freed after the dismissal rather than during it, so events are
        // processed until the guard clears.
        QTRY_VERIFY(guarded.isNull());
    }

    void presenterDismissesWhatItPresents() {
        auto *first = new RecordingController(u"first"_s, &log);
        auto *second = new RecordingController(u"second"_s, &log);
        base->present(first, false);
        // Presenting again from below stacks on what is already shown.
        base->present(second, false);
        // Base was asked to present again, but second is presented by first, the screen already
        // shown.
        QCOMPARE(second->presentingViewController(), first);
        QCOMPARE(first->presentedViewController(), second);

        QPointer<RecordingController> a(first), b(second);
        int done = 0;
        // Dismissing from the bottom of the chain removes both screens. Without animation, the
        // completion has already run when dismiss returns.
        nav->dismiss(false, [&done] { ++done; });
        QCOMPARE(done, 1);
        QCOMPARE(nav->presentedViewController(), nullptr);
        QTRY_VERIFY(a.isNull() && b.isNull());
    }

    void customPresentationPlacesTheScreen() {
        SheetDelegate delegate;
        auto *sheet = new RecordingController(u"sheet"_s, &log);
        sheet->setModalPresentationStyle(kit::ModalPresentationStyle::Custom);
        sheet->setTransitioningDelegate(&delegate);
        base->present(sheet, true);
        QVERIFY(delegate.last);
        // The presentation transition begins during present itself, before the clock moves.
        QCOMPARE(delegate.last->began, 1);
        QCOMPARE(sheet->presentationController(), delegate.last.data());
        settle();
        QCOMPARE(sheet->view()->geometry(), QRect(0, 562, 390, 282));
        window->resize(400, 900);
        // 900 * 2 / 3 = 600 and 900 - 600 = 300: the frame is recomputed on resize without
        // presenting again.
        QCOMPARE(sheet->view()->geometry(), QRect(0, 600, 400, 300));
        sheet->dismiss(true);
        // Counted at the dismiss call, before any animation time passes.
        QCOMPARE(delegate.last->dismissing, 1);
        settle();
    }

    // A presented screen with a title names the window once it is in place, until it goes; one
    // without (an alert names itself) leaves the name of the screen beneath.
    void aPresentedScreenNamesTheWindowWhileItIsShown() {
        base->setTitle(u"Settings"_s);
        auto *untitled = new RecordingController(u"sheet"_s, &log);
        base->present(untitled, false);
        // An untitled screen leaves the title of the screen beneath.
        QCOMPARE(window->windowTitle(), u"Settings"_s);
        untitled->dismiss(false);

        auto *card = new RecordingController(u"card"_s, &log);
        card->setTitle(u"ID card"_s);
        base->present(card, true);
        // While the card is still animating in, the title stays that of base. It switches once the
        // clock settles and returns after the animated dismissal ends.
        QCOMPARE(window->windowTitle(), u"Settings"_s);
        settle();
        QCOMPARE(window->windowTitle(), u"ID card"_s);
        card->dismiss(true);
        settle();
        QCOMPARE(window->windowTitle(), u"Settings"_s);
    }

    void presentedScreenIsDrawnAboveAndSlidesIn() {
        auto *modal = new RecordingController(u"modal"_s, &log);
        base->present(modal, true);
        QWidget *shown = modal->view();
        QCOMPARE(kit::frame(shown), window->rect()); // model: in place already
        // The model frame is final at once, while the drawn position starts at the window's bottom
        // edge. After kit::Duration(150) of the clock it lies between the two.
        QCOMPARE(shown->y(), window->height());      // drawn: still below the window
        clock->advance(kit::Duration(150));
        QVERIFY(shown->y() > 0 && shown->y() < window->height());
        settle();
        QCOMPARE(shown->y(), 0);
        // The widget at (10, 10) is in this window and is either the presented view or inside it,
        // so the presented screen is drawn above base.
        QCOMPARE(window->childAt(10, 10)->window(), window.get());
        QVERIFY(shown->isAncestorOf(window->childAt(10, 10)) || window->childAt(10, 10) == shown);
    }
};

QTEST_MAIN(PresentationTest)
#include "tst_presentation.moc"
