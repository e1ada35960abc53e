#include "MainTabBarController.h"

#include "PlaceholderViewController.h"
#include "kit/ui/Assets.h"

namespace {

// The tabs sit directly in the root navigation stack, so a screen pushed from a tab covers the
// tab bar, and the sign-in screens can return to the stack's root from any tab.
kit::ViewController *tab(const QString &title, const QString &icon) {
    auto *screen = new PlaceholderViewController(title);
    screen->setTabBarItem({title, kit::Assets::icon(icon), kit::Assets::icon(icon)});
    return screen;
}

} // namespace

MainTabBarController::MainTabBarController(QObject *parent) : kit::TabBarController(parent) {
    setViewControllers({
        tab(qtTrId("str_tab_benefits"), QStringLiteral("tab_benefits")),
        tab(qtTrId("str_tab_search"), QStringLiteral("tab_search")),
        tab(qtTrId("str_tab_id_card"), QStringLiteral("tab_id_card")),
        tab(qtTrId("str_tab_settings"), QStringLiteral("tab_settings")),
    });
}
