/*
 * Drives a tab bar controller inside a window. Choosing a tab by click, accessibility press or
 * keyboard changes the selected screen; that swaps the visible view, fires the screens' appearance
 * calls in a fixed order and renames the window. The bar's buttons read as page tabs to assistive
 * tools and form a single keyboard stop that follows the selection. A navigation stack inside a
 * tab can hide the bar while a pushed screen asks for it, and the stack's view then gains the
 * bar's height.
 */
#include "RecordingController.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/TabBar.h"
#include "kit/ui/navigation/TabBarController.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The tab screen: selection, the screens' appearance calls and the bar's visibility.
class TabBarTest final : public QObject {
    Q_OBJECT

    QStringList log;

private slots:
    void selectingATabSwapsTheVisibleScreen() {
        log.clear();
        auto *tabs = new kit::TabBarController;
        auto *benefits = new RecordingController(u"benefits"_s, &log);
        auto *search = new RecordingController(u"search"_s, &log);
        benefits->setTabBarItem({u"Benefits"_s, {}, {}});
        search->setTabBarItem({u"Search"_s, {}, {}});
        tabs->setViewControllers({benefits, search});
        // Index 0 is selected as soon as screens are set, before any window exists.
        QCOMPARE(tabs->selectedIndex(), 0);
        kit::Window window;
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        // Only the selected screen loads; the second tab's screen loads the first time it is
        // chosen.
        QCOMPARE(log, (QStringList{u"benefits:load"_s, u"benefits:willAppear"_s,
                                   u"benefits:didAppear"_s}));
        // The window is named after the tab shown: a screen reader says which screen it is.
        QCOMPARE(window.windowTitle(), u"Benefits"_s);

        log.clear();
        QSignalSpy changed(tabs, &kit::TabBarController::selectedIndexChanged);
        QList<QToolButton *> buttons = tabs->tabBar()->buttons();
        QCOMPARE(buttons.size(), 2);
        // Each button's accessible name is its tab item's title.
        QCOMPARE(buttons[1]->accessibleName(), u"Search"_s);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(tabs->selectedViewController(), search);
        QCOMPARE(window.windowTitle(), u"Search"_s);
        QCOMPARE(changed.size(), 1);
        // The outgoing willDisappear comes before the new screen loads, and the old screen's
        // didDisappear comes before the new screen's didAppear.
        QCOMPARE(log,
                 (QStringList{u"benefits:willDisappear"_s, u"search:load"_s, u"search:willAppear"_s,
                              u"benefits:didDisappear"_s, u"search:didAppear"_s}));
        QVERIFY(search->view()->isVisible());
        QVERIFY(!benefits->view()->isVisible());
        // Buttons show the selection as a checked state, yet they read as page tabs rather than
        // check boxes, as the next test shows.
        QVERIFY(buttons[1]->isChecked() && !buttons[0]->isChecked());

        // With two tabs, 7 is out of range: the selection stays at 1 and no screen changes.
        tabs->setSelectedIndex(7); // out of range: ignored
        QCOMPARE(tabs->selectedIndex(), 1);
    }

    // What a screen reader is told: a list of page tabs, the current one selected, each one
    // pressable; never a check box. A tab's position ("2 of 2") is its index among the list's
    // children, so the list holds the tabs alone, in the order shown.
    void tabsReadAsPageTabs() {
        kit::Window window;
        auto *tabs = new kit::TabBarController;
        auto *benefits = new kit::ViewController;
        auto *search = new kit::ViewController;
        benefits->setTabBarItem({u"Benefits"_s, {}, {}});
        search->setTabBarItem({u"Search"_s, {}, {}});
        tabs->setViewControllers({benefits, search});
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();

        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        // Two tabs give two children. Anything else in the bar becoming a child would shift the
        // tabs' positions.
        QCOMPARE(bar->childCount(), 2);

        const QStringList names{u"Benefits"_s, u"Search"_s};
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface *tab = bar->child(i);
            QVERIFY(tab);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), names[i]);
            QVERIFY(tab->state().selectable);
            QVERIFY(!tab->state().checkable);
            QCOMPARE(bool(tab->state().selected), i == 0);
            QCOMPARE(tab->parent(), bar);
            // A tab's index in the bar matches the order shown, which gives its position.
            QCOMPARE(bar->indexOfChild(tab), i);
        }

        QAccessibleActionInterface *press = bar->child(1)->actionInterface();
        QVERIFY(press);
        QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The press action selects the tab, as a click does.
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs->selectedViewController(), search);
        QVERIFY(bar->child(1)->state().selected);
        QVERIFY(!bar->child(0)->state().selected);

        // Other tool buttons keep their ordinary reading.
        QToolButton plain(tabs->view());
        plain.setCheckable(true);
        // Only the bar's own buttons are read as page tabs; an unrelated checkable tool button
        // still reads as a check box.
        QCOMPARE(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::CheckBox);
    }

    // The tabs are one Tab stop, the selected tab; the arrows, Home and End move along them and
    // select (Left from the first wraps to the last).
    void tabsAreOneStopWalkedWithArrows_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 0 << int(Qt::Key_Right) << 1;
        // With three tabs, Left from index 0 wraps to 2; the next row has Right from 2 wrapping to
        // 0.
        QTest::newRow("left wraps") << 0 << int(Qt::Key_Left) << 2;
        QTest::newRow("right wraps") << 2 << int(Qt::Key_Right) << 0;
        QTest::newRow("end") << 0 << int(Qt::Key_End) << 2;
        QTest::newRow("home") << 2 << int(Qt::Key_Home) << 0;
        QTest::newRow("home on the first") << 0 << int(Qt::Key_Home) << 0;
    }

    void tabsAreOneStopWalkedWithArrows() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        kit::Window window;
        auto *tabs = new kit::TabBarController;
        QList<kit::ViewController *> screens;
        for (const QString &title : {u"Benefits"_s, u"Search"_s, u"Settings"_s}) {
            auto *screen = new kit::ViewController;
            screen->setTabBarItem({title, {}, {}});
            screens.append(screen);
        }
        tabs->setViewControllers(screens);
        tabs->setSelectedIndex(from);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        // Keyboard focus is only given within an active window, so the test waits for activation
        // before focusing a tab.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QToolButton *> buttons = tabs->tabBar()->buttons();
        // Before any key, exactly the selected tab accepts Tab focus.
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(bool(buttons[i]->focusPolicy() & Qt::TabFocus), i == from);

        buttons[from]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(buttons[from], Qt::Key(key));
        QCOMPARE(tabs->selectedIndex(), to);
        // Focus moves to the newly selected tab, and the single Tab stop moves with it.
        QCOMPARE(QApplication::focusWidget(), buttons[to]);
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(bool(buttons[i]->focusPolicy() & Qt::TabFocus), i == to);
    }

    void pushedScreenCanHideTheBar() {
        kit::Window window;
        auto *tabs = new kit::TabBarController;
        auto *stack = new kit::NavigationController(new kit::ViewController);
        tabs->setViewControllers({stack});
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        QVERIFY(tabs->isTabBarVisible());
        QVERIFY(tabs->tabBar()->isVisible());
        // Height of the stack's view while the bar is shown, kept for comparison after the push.
        const int withBar = stack->view()->height();

        auto *details = new kit::ViewController;
        details->setHidesBottomBarWhenPushed(true);
        stack->pushViewController(details, false);
        // The bar hides as soon as the flagged screen is pushed, with no animation time needed.
        QVERIFY(!tabs->isTabBarVisible());
        QVERIFY(!tabs->tabBar()->isVisible());
        // Once the bar hides, the stack's view takes over exactly its height.
        QCOMPARE(stack->view()->height(), withBar + kit::TabBar::height);

        tabs->setHidesBottomBarWhenPushed(true);
        // The flag can also be set on the tab controller itself and is read back.
        QVERIFY(tabs->hidesBottomBarWhenPushed());
    }
};

QTEST_MAIN(TabBarTest)
#include "tst_tabbar.moc"
