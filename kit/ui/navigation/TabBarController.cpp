/*
 * Shows one child screen at a time inside a content widget above a TabBar, and keeps the bar's
 * items, its checked tab and its visibility in step with the children. loadView builds the root,
 * the content area and the bar. setViewControllers replaces the children and selects again.
 * setSelectedIndex swaps the shown view between paired appearance transitions. layoutContent sizes
 * the bar and the content; it runs on layout, on each selection and whenever a tab's navigation
 * stack changes. `selected` indexes `tabs`, and is -1 when nothing is chosen.
 */
#include "TabBarController.h"

#include "NavigationController.h"
#include "TabBar.h"
#include "kit/ui/app/Window.h"

#include <QWidget>

namespace kit {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    content = new QWidget(root);
    bar = new TabBar(root);
    connect(bar, &TabBar::tabTapped, this, &TabBarController::setSelectedIndex);
    setView(root);
    // Until this point `bar` was null, so refreshTabs had returned early; this fills the bar with
    // tabs set before the view existed.
    refreshTabs();
    // A selection made before loading only stored the index, so the chosen screen's view is put
    // into the content area here.
    if (ViewController *shown = selectedViewController()) {
        shown->view()->setParent(content);
        shown->view()->show();
    }
    layoutContent();
}

TabBar *TabBarController::tabBar() {
    loadViewIfNeeded();
    return bar;
}

void TabBarController::viewDidLayoutSubviews() {
    layoutContent();
}

QList<ViewController *> TabBarController::appearanceChildren() const {
    if (ViewController *shown = selectedViewController())
        return {shown};
    return {};
}

ViewController *TabBarController::selectedViewController() const {
    return selected >= 0 && selected < tabs.size() ? tabs[selected] : nullptr;
}

void TabBarController::setSelectedViewController(ViewController *controller) {
    // indexOf gives -1 for a controller that is not a tab, and setSelectedIndex ignores negative
    // indexes, so that call changes nothing.
    setSelectedIndex(int(tabs.indexOf(controller)));
}

QString TabBarController::accessibilityTitle() const {
    if (ViewController *shown = selectedViewController())
        return shown->accessibilityTitle();
    return ViewController::accessibilityTitle();
}

bool TabBarController::isTabBarVisible() const {
    // A tab that is a navigation stack hides the bar while a pushed screen asks for it.
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController())) {
        const auto stack = nav->viewControllers();
        // Counting starts at 1, so only pushed screens can hide the bar, never the stack's root:
        // with [root, detail] and detail asking, the bar hides.
        for (qsizetype i = 1; i < stack.size(); ++i)
            if (stack[i]->hidesBottomBarWhenPushed())
                return false;
    }
    return !tabs.isEmpty();
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers, bool) {
    ViewController *previous = selectedViewController();
    for (ViewController *old : std::as_const(tabs)) {
        if (!controllers.contains(old)) {
            // The outgoing selected screen gets a disappear transition while on screen, so its
            // appearance callbacks stay paired before it is released.
            if (previous == old && isAppearing()) {
                old->beginAppearanceTransition(false, false);
                old->endAppearanceTransition();
            }
            old->removeFromParentViewController();
            old->deleteLater();
        }
    }
    tabs = controllers;
    for (ViewController *c : controllers) {
        addChildViewController(c);
        watchStack(c);
        // UniqueConnection keeps a screen that is in both the old and the new list from getting a
        // second connection.
        connect(c, &ViewController::tabBarItemChanged, this, &TabBarController::refreshTabs,
                Qt::UniqueConnection);
    }
    // With tabs [A, B, C] and B selected, the list [C, B] gives 1, [D] gives 0, and an empty list
    // gives -1.
    const int index = previous && tabs.contains(previous) ? int(tabs.indexOf(previous))
                                                          : (tabs.isEmpty() ? -1 : 0);
    // Resetting makes setSelectedIndex run in full even when the number stays the same, so the
    // view is placed and the signal is emitted.
    selected = -1;
    refreshTabs();
    setSelectedIndex(index);
}

void TabBarController::watchStack(ViewController *controller) {
    if (auto *nav = qobject_cast<NavigationController *>(controller))
        connect(nav, &NavigationController::viewControllersChanged, this,
                &TabBarController::layoutContent, Qt::UniqueConnection);
}

void TabBarController::setSelectedIndex(int index) {
    // Out-of-range indexes and the current index return without emitting selectedIndexChanged.
    if (index < 0 || index >= tabs.size() || index == selected)
        return;
    ViewController *from = selectedViewController();
    ViewController *to = tabs[index];
    // This is set before layoutContent, so isTabBarVisible already looks at the new tab's stack.
    selected = index;
    if (isViewLoaded()) {
        bar->setCurrentIndex(index);
        // Both transitions begin before the views swap and end after the layout, so each screen
        // sees begin and end in pairs.
        const bool onScreen = isAppearing();
        if (onScreen && from)
            from->beginAppearanceTransition(false, false);
        QWidget *v = to->view();
        v->setParent(content);
        v->show();
        if (onScreen)
            to->beginAppearanceTransition(true, false);
        // The old view is only hidden and stays in the content area for the next time its tab is
        // chosen.
        if (from && from->isViewLoaded())
            from->view()->hide();
        layoutContent();
        if (onScreen && from)
            from->endAppearanceTransition();
        if (onScreen)
            to->endAppearanceTransition();
        // Choosing a tab tells which screen it shows (the focus stays on the tab).
        if (onScreen)
            Window::screenDidChange(view());
    }
    emit selectedIndexChanged(index);
}

void TabBarController::refreshTabs() {
    if (!bar)
        return;
    QList<TabBar::Tab> items;
    for (ViewController *c : std::as_const(tabs)) {
        const TabBarItem &item = c->tabBarItem();
        items.append({item.title.isEmpty() ? c->title() : item.title, item.image});
    }
    bar->setTabs(items);
    // Applied after setTabs, so the checked tab survives the rebuild; it may be -1.
    bar->setCurrentIndex(selected);
}

void TabBarController::layoutContent() {
    // A stack's viewControllersChanged can arrive before loadView has made `content`.
    if (!isViewLoaded() || !content)
        return;
    QWidget *root = content->parentWidget();
    const bool showBar = isTabBarVisible();
    bar->setVisible(showBar);
    const int barHeight = showBar ? TabBar::height : 0;
    // The bar keeps its place at the bottom even when hidden. With a root 800 high, the content
    // gets 744 when the bar shows and 800 when it does not.
    bar->setGeometry(0, root->height() - TabBar::height, root->width(), TabBar::height);
    content->setGeometry(0, 0, root->width(), root->height() - barHeight);
    if (ViewController *shown = selectedViewController())
        shown->view()->setGeometry(content->rect());
}

} // namespace kit
