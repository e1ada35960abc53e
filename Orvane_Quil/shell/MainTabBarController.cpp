#include "MainTabBarController.h"

#include "PlaceholderViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "catalogue/SearchViewController.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/TabBar.h"

#include <QPalette>
#include <QWidget>

namespace {

// The tabs sit directly in the root navigation stack, so a screen pushed from a tab covers the
// tab bar, and the sign-in screens can return to the stack's root from any tab.
kit::ViewController *tab(const QString &title, const QString &icon,
                         kit::ViewController *screen = nullptr) {
    if (!screen)
        screen = new PlaceholderViewController(title);
    screen->setTabBarItem({title, kit::Assets::icon(icon), kit::Assets::icon(icon)});
    return screen;
}

// A screen from the main collection; a placeholder stands in where the collection does not have
// it.
kit::ViewController *fromMain(const QString &identifier) {
    const kit::Storyboard main(QStringLiteral("Main"));
    return main.contains(identifier) ? main.instantiateViewController(identifier) : nullptr;
}

// The tabs' titles, in the order of the tabs.
QStringList tabTitles() {
    return {qtTrId("str_tab_benefits"), qtTrId("str_tab_search"), qtTrId("str_tab_id_card"),
            qtTrId("str_tab_settings")};
}

kit::ViewController *catalogue() {
    return fromMain(QStringLiteral("CategoriesViewController"));
}

} // namespace

MainTabBarController::MainTabBarController(QObject *parent) : kit::TabBarController(parent) {
    const QStringList titles = tabTitles();
    setViewControllers({
        tab(titles[0], QStringLiteral("tab_benefits"), catalogue()),
        tab(titles[1], QStringLiteral("tab_search"), new SearchViewController),
        tab(titles[2], QStringLiteral("tab_id_card"),
            fromMain(QStringLiteral("OrvaneIdViewController"))),
        tab(titles[3], QStringLiteral("tab_settings"),
            fromMain(QStringLiteral("SettingsViewController"))),
    });
}

void MainTabBarController::retranslate() {
    kit::TabBarController::retranslate();
    const QStringList titles = tabTitles();
    const QList<kit::ViewController *> screens = viewControllers();
    for (qsizetype i = 0; i < screens.size() && i < titles.size(); ++i) {
        kit::TabBarItem item = screens[i]->tabBarItem();
        item.title = titles[i];
        screens[i]->setTabBarItem(item);
    }
}

void MainTabBarController::viewDidLoad() {
    kit::TabBarController::viewDidLoad();
    applyColors();
    connect(this, &kit::TabBarController::selectedIndexChanged, this, [this] { orderTabStops(); });
}

void MainTabBarController::viewDidAppear(bool animated) {
    kit::TabBarController::viewDidAppear(animated);
    orderTabStops();
    if (appearedBefore)
        return;
    appearedBefore = true;
    // Straight after sign-in the keyboard and a screen reader start on the content, not on
    // whatever held the focus on the sign-in screens.
    if (auto *catalogue = qobject_cast<CategoriesViewController *>(selectedViewController()))
        catalogue->focusFirstTile();
}

// Tab runs down the screen as it is drawn: the bar at the top, the selected tab's content in its
// own order, then the tab bar. The widgets are made in another order (the bar joins the window
// after the content, a tab's screen when it is first shown), which Tab would otherwise follow.
void MainTabBarController::orderTabStops() {
    kit::NavigationController *stack = navigationController();
    kit::ViewController *selected = selectedViewController();
    if (!stack || !selected || !view()->window())
        return;
    const QWidget *bar = stack->navigationBar();
    const QWidget *content = selected->view();
    const QWidget *tabs = tabBar();
    QList<QWidget *> top, middle, bottom;
    QWidget *window = view()->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        if (bar == w || bar->isAncestorOf(w))
            top.append(w);
        else if (content->isAncestorOf(w))
            middle.append(w);
        else if (tabs == w || tabs->isAncestorOf(w))
            bottom.append(w);
    }
    const QList<QWidget *> order = top + middle + bottom;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void MainTabBarController::viewWillAppear(bool animated) {
    kit::TabBarController::viewWillAppear(animated);
    colorNavigationBar();
}

// The bar above the tabs is the sign-in screens' bar too, which they leave clear; here it is
// drawn in the screen's background again.
void MainTabBarController::colorNavigationBar() {
    kit::NavigationController *stack = navigationController();
    if (!stack)
        return;
    kit::NavigationBar *bar = stack->navigationBar();
    // The sign-in screens leave the bar clear, lying over their content, with clear buttons; the
    // main screens and everything pushed over them use the standard bar.
    bar->setTintColor(std::nullopt);
    bar->setTranslucent(false);
    bar->setShadowImage(std::nullopt);
    bar->setBackgroundImage(std::nullopt);
    bar->setBarTintColor(kit::Assets::color(QStringLiteral("OrvaneBackground"), view()));
}

void MainTabBarController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::TabBarController::traitCollectionDidChange(previous);
    applyColors();
}

// The screen behind every tab and the bar itself share the background of the sign-in screens;
// the titles use the brand colours that keep text contrast in both appearances.
void MainTabBarController::applyColors() {
    QPalette palette = view()->palette();
    if (auto background = kit::Assets::color(QStringLiteral("OrvaneBackground"), view()))
        palette.setColor(QPalette::Window, *background);
    view()->setPalette(palette);
    colorNavigationBar();
    tabBar()->setTintColors(
        kit::Assets::color(QStringLiteral("Orvane Orange"), view()).value_or(QColor()),
        kit::Assets::color(QStringLiteral("OrvaneDarkGrey"), view()).value_or(QColor()));
}
