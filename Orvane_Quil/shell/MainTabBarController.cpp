#include "MainTabBarController.h"

#include "PlaceholderViewController.h"
#include "kit/ui/Assets.h"
#include "kit/ui/NavigationController.h"

namespace {

kit::ViewController *tab(const QString &title, const QString &icon) {
    auto *screen = new PlaceholderViewController(title);
    auto *stack = new kit::NavigationController(screen);
    stack->setTabBarItem({title, kit::Assets::icon(icon), kit::Assets::icon(icon)});
    return stack;
}

} // namespace

MainTabBarController::MainTabBarController(QObject *parent) : kit::TabBarController(parent) {
    setViewControllers({
        //% "Benefits"
        tab(qtTrId("str_tab_benefits"), QStringLiteral("tab_benefits")),
        //% "Search"
        tab(qtTrId("str_tab_search"), QStringLiteral("tab_search")),
        //% "ID card"
        tab(qtTrId("str_tab_id_card"), QStringLiteral("tab_id_card")),
        //% "Settings"
        tab(qtTrId("str_tab_settings"), QStringLiteral("tab_settings")),
    });
}
