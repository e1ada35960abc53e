#include "RecordingController.h"

#include "kit/core/Environment.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What a screen reader is told, in order: the window's new names (its accessible name, told as
// a name change of the frame) and the focus moves. Read from the widgets' own signals: the
// offscreen platform has no accessibility bridge to receive the events themselves.
class Heard final : public QObject {
public:
    explicit Heard(QWidget *window) {
        connect(window, &QWidget::windowTitleChanged, this,
                [this](const QString &title) { told.append(u"name:"_s + title); });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now)
                told.append(u"focus:"_s + now->objectName());
        });
    }
    QStringList told;
};

// A screen with buttons named after their object names.
class ButtonsScreen final : public kit::ViewController {
public:
    ButtonsScreen(const QString &title, const QStringList &buttons) : buttons(buttons) {
        setTitle(title);
    }

protected:
    void loadView() override {
        auto *root = new QWidget;
        auto *column = new QVBoxLayout(root);
        for (const QString &name : std::as_const(buttons)) {
            auto *button = new QPushButton(name, root);
            button->setObjectName(name);
            column->addWidget(button);
        }
        setView(root);
    }

private:
    QStringList buttons;
};

} // namespace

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
        QCOMPARE(log, (QStringList{u"landing:load"_s, u"c:willDisappear"_s, u"landing:willAppear"_s,
                                   u"c:didDisappear"_s, u"landing:didAppear"_s}));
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

    // A bar button that changes as it is pressed (a bookmark filled, renamed) is made anew; the
    // keyboard's focus moves to the new one in the same place, so a second press undoes the first.
    void aChangingBarButtonKeepsTheFocus() {
        auto *root = new ButtonsScreen(u"Details"_s, {u"first"_s});
        kit::Window window;
        auto *nav = new kit::NavigationController(root);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool on = false;
        auto *other = new kit::BarButtonItem(u"Menu"_s, [] {});
        auto *toggle = new kit::BarButtonItem(u"Off"_s, {});
        toggle->setAction([&on, toggle] {
            on = !on;
            toggle->setAccessibleName(on ? u"On"_s : u"Off"_s);
        });
        root->navigationItem()->setRightBarButtonItems({other, toggle});
        kit::NavigationBar *bar = nav->navigationBar();
        QCOMPARE(bar->rightButtons().size(), 2);
        bar->rightButtons().at(1)->setFocus(Qt::TabFocusReason);
        for (const QString &name : {u"On"_s, u"Off"_s}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QCOMPARE(bar->rightButtons().at(1)->accessibleName(), name);
            QCOMPARE(QApplication::focusWidget(), bar->rightButtons().at(1));
        }
        // A change while the focus is elsewhere leaves it there.
        root->view()->findChild<QPushButton *>(u"first"_s)->setFocus(Qt::TabFocusReason);
        toggle->trigger();
        QCOMPARE(QApplication::focusWidget()->objectName(), u"first"_s);
    }

    // A screen coming on screen is named (the window takes its title, which screen readers
    // speak) before its first control takes the focus, without the focus resting anywhere else
    // on the way. Esc and Alt+Left go back, and the focus returns to what had it.
    void theScreenIsNamedThenItsFirstControlFocusedAndBackReturnsTheFocus_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Esc") << Qt::Key_Escape << Qt::KeyboardModifiers();
        QTest::newRow("Alt+Left") << Qt::Key_Left << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void theScreenIsNamedThenItsFirstControlFocusedAndBackReturnsTheFocus() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        auto *categories = new ButtonsScreen(u"Categories"_s, {u"drinks"_s, u"food"_s});
        kit::Window window;
        auto *nav = new kit::NavigationController(categories);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), u"Categories"_s);
        auto *food = categories->view()->findChild<QPushButton *>(u"food"_s);
        food->setFocus(Qt::TabFocusReason);

        Heard heard(&window);
        QStringList &told = heard.told;
        nav->pushViewController(new ButtonsScreen(u"Food & Drink"_s, {u"first"_s, u"second"_s}),
                                true);
        clock->advance(kit::NavigationController::slideDuration);
        QCOMPARE(told, (QStringList{u"name:Food & Drink"_s, u"focus:first"_s}));
        // The screen the focus entered is a panel named by its title, which a screen reader names
        // as the focus moves into it; the stack around it is not named.
        QAccessibleInterface *panel =
            QAccessible::queryAccessibleInterface(nav->topViewController()->view());
        QCOMPARE(panel->role(), QAccessible::Pane);
        QCOMPARE(panel->text(QAccessible::Name), u"Food & Drink"_s);
        QVERIFY(
            QAccessible::queryAccessibleInterface(nav->view())->text(QAccessible::Name).isEmpty());

        told.clear();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCOMPARE(nav->viewControllers().size(), 1);
        clock->advance(kit::NavigationController::slideDuration);
        QCOMPARE(told, (QStringList{u"name:Categories"_s, u"focus:food"_s}));
        QCOMPARE(QApplication::focusWidget(), food);

        // Where there is no way back the key is the focused control's.
        QTest::keyClick(food, key, modifiers);
        QCOMPARE(nav->viewControllers().size(), 1);
    }

    // A screen with a back button of its own goes back through it; one that hides the way back
    // keeps the keys from going back, and one that binds a key itself keeps that key; the other
    // key still goes back.
    void theKeysTakeTheWayBackTheBarShows() {
        kit::NavigationController *nav = nullptr;
        auto window = shownStack(nav);
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *own = new ButtonsScreen(u"Own"_s, {u"button"_s});
        own->navigationItem()->setHidesBackButton(true);
        int taps = 0;
        own->navigationItem()->setLeftBarButtonItem(new kit::BarButtonItem(u"Back"_s, [&] {
            ++taps;
            nav->popViewController(false);
        }));
        nav->pushViewController(own, false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(taps, 1);
        QCOMPARE(nav->viewControllers().size(), 1);

        auto *hiding = new ButtonsScreen(u"Hiding"_s, {u"stay"_s});
        hiding->navigationItem()->setHidesBackButton(true);
        nav->pushViewController(hiding, false);
        QWidget *stay = QApplication::focusWidget();
        QCOMPARE(stay->objectName(), u"stay"_s);
        QTest::keyClick(stay, Qt::Key_Escape);
        QTest::keyClick(stay, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(nav->topViewController(), hiding);

        auto *binding = new ButtonsScreen(u"Binding"_s, {u"field"_s});
        int ownEscapes = 0;
        binding->loadViewIfNeeded();
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), binding->view());
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [&ownEscapes] { ++ownEscapes; });
        nav->pushViewController(binding, false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(ownEscapes, 1);
        QCOMPARE(nav->topViewController(), binding);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(nav->topViewController(), hiding);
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
