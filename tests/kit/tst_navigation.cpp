#include "RecordingController.h"

#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The navigation stack: its list, the screens' appearance calls and the bar.
class NavigationTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    QStringList log;

    RecordingController *screen(const QString &name) { return new RecordingController(name, &log); }

    // A visible window whose root is a navigation stack with screen "a".
    std::unique_ptr<kit::Window> shownStack(kit::NavigationController *&nav) {
        auto window = std::make_unique<kit::Window>();
        nav = new kit::NavigationController(screen(u"a"_s));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return window;
    }

private slots:
    void init() {
        clock = std::make_shared<kit::ManualClock>();
        scope = std::make_unique<kit::EnvironmentOverride>(
            [this](kit::Environment &e) { e.clock = clock; });
        log.clear();
    }
    void cleanup() { scope.reset(); }

    void appearanceCallsFollowTheSlide() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        QCOMPARE(log, (QStringList{u"a:load"_s, u"a:willAppear"_s, u"a:didAppear"_s}));

        log.clear();
        nav->pushViewController(screen(u"b"_s), true);
        // The list changes at once; the "did" calls wait for the slide to end.
        QCOMPARE(nav->viewControllers().size(), 2);
        QCOMPARE(log, (QStringList{u"b:load"_s, u"a:willDisappear"_s, u"b:willAppear"_s}));
        clock->advance(kit::NavigationController::slideDuration - kit::Duration(1));
        QCOMPARE(log.size(), 3);
        clock->advance(kit::Duration(1));
        QCOMPARE(log.mid(3), (QStringList{u"a:didDisappear"_s, u"b:didAppear"_s}));

        log.clear();
        QPointer<kit::ViewController> popped = nav->popViewController(true);
        clock->advance(kit::NavigationController::slideDuration);
        QCOMPARE(log, (QStringList{u"b:willDisappear"_s, u"a:willAppear"_s, u"b:didDisappear"_s,
                                   u"a:didAppear"_s}));
        // A popped screen is released once it is off screen.
        QTRY_VERIFY(popped.isNull());
    }

    void unanimatedChangesAreImmediate() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        log.clear();
        nav->pushViewController(screen(u"b"_s), false);
        QCOMPARE(log, (QStringList{u"b:load"_s, u"a:willDisappear"_s, u"b:willAppear"_s,
                                   u"a:didDisappear"_s, u"b:didAppear"_s}));
        QCOMPARE(clock->pendingCount(), 0);
    }

    void stackIsNotLoadedBeforeItIsShown() {
        auto *nav = new kit::NavigationController(screen(u"a"_s));
        nav->pushViewController(screen(u"b"_s), true);
        nav->navigationBar()->setHidden(true);
        QVERIFY(log.isEmpty());
        QVERIFY(nav->navigationBar()->isHidden());
        kit::Window window;
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Only the top screen loads; the bar keeps the flag set before the view existed.
        QCOMPARE(log, (QStringList{u"b:load"_s, u"b:willAppear"_s, u"b:didAppear"_s}));
        QVERIFY(nav->navigationBar()->isHidden());
        QVERIFY(!nav->navigationBar()->isVisible());
        QCOMPARE(nav->topViewController()->view()->geometry(), window.rect());
    }

    void insertingARootThenPoppingToIt() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        nav->pushViewController(screen(u"b"_s), false);
        nav->pushViewController(screen(u"c"_s), false);
        QPointer<kit::ViewController> a = nav->viewControllers().at(0);
        QPointer<kit::ViewController> c = nav->viewControllers().at(2);
        log.clear();

        auto *landing = screen(u"landing"_s);
        auto list = nav->viewControllers();
        list.insert(0, landing);
        nav->setViewControllers(list, false);
        QCOMPARE(nav->topViewController(), c.data());
        QVERIFY(log.isEmpty()); // an insert below the top changes nothing on screen

        const auto popped = nav->popToRootViewController(true);
        QCOMPARE(popped.size(), 3);
        QCOMPARE(nav->viewControllers(), (QList<kit::ViewController *>{landing}));
        QCOMPARE(nav->topViewController(), landing);
        clock->advance(kit::NavigationController::slideDuration);
        QCOMPARE(log, (QStringList{u"landing:load"_s, u"c:willDisappear"_s,
                                   u"landing:willAppear"_s, u"c:didDisappear"_s,
                                   u"landing:didAppear"_s}));
        QTRY_VERIFY(a.isNull() && c.isNull());
        QVERIFY(landing->view()->isVisible());
    }

    void aSecondPushFinishesTheRunningSlide() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        nav->pushViewController(screen(u"b"_s), true);
        clock->advance(kit::Duration(100));
        log.clear();
        nav->pushViewController(screen(u"c"_s), true);
        QCOMPARE(log.mid(0, 2), (QStringList{u"a:didDisappear"_s, u"b:didAppear"_s}));
        clock->advance(kit::NavigationController::slideDuration);
        QCOMPARE(log.last(), u"c:didAppear"_s);
        QVERIFY(!nav->viewControllers().at(1)->view()->isVisible());
    }

    void barShowsTheTopScreensItem() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        kit::NavigationBar *bar = nav->navigationBar();
        nav->topViewController()->setTitle(u"Categories"_s);
        QCOMPARE(bar->displayedTitle(), u"Categories"_s);
        QVERIFY(!bar->backButton()); // the root has nothing to go back to

        auto *b = screen(u"b"_s);
        b->setTitle(u"Details"_s);
        nav->pushViewController(b, false);
        QCOMPARE(bar->displayedTitle(), u"Details"_s);
        QVERIFY(bar->backButton());
        QVERIFY(!bar->backButton()->accessibleName().isEmpty());
        QVERIFY(bar->backButton()->focusPolicy() & Qt::TabFocus);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(nav->viewControllers().size(), 1);

        int taps = 0;
        auto *c = screen(u"c"_s);
        nav->pushViewController(c, false);
        c->navigationItem()->setLeftBarButtonItem(
            new kit::BarButtonItem(u"Close"_s, [&taps] { ++taps; }));
        QVERIFY(!bar->backButton()); // a left item replaces the back button
        QTest::mouseClick(bar->leftButton(), Qt::LeftButton);
        QCOMPARE(taps, 1);
        c->navigationItem()->leftBarButtonItem()->setEnabled(false);
        c->navigationItem()->leftBarButtonItem()->trigger();
        QCOMPARE(taps, 1);
    }

    void barHiddenAndTranslucentDecideTheContentArea_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<int>("top");
        QTest::newRow("opaque bar") << false << false << kit::NavigationBar::height;
        QTest::newRow("translucent bar") << false << true << 0;
        QTest::newRow("hidden bar") << true << false << 0;
    }
    void barHiddenAndTranslucentDecideTheContentArea() {
        QFETCH(bool, hidden);
        QFETCH(bool, translucent);
        QFETCH(int, top);
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        nav->navigationBar()->setTranslucent(translucent);
        nav->navigationBar()->setHidden(hidden);
        const QWidget *content = nav->topViewController()->view();
        QCOMPARE(content->mapTo(window.get(), QPoint(0, 0)).y(), top);
        QCOMPARE(content->height(), window->height() - top);
    }
};

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
