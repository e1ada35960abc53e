#include "SceneDelegate.h"

#include "SessionStore.h"
#include "kit/core/Environment.h"
#include "kit/ui/Assets.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::sceneWillConnect() {
    auto *rootNavigation = new kit::NavigationController();

    auto &appearance = kit::NavigationBar::appearance();
    appearance.titleFont = kit::Assets::font(QStringLiteral("Roboto-Light"), 16);
    if (kit::Assets::hasImage(QStringLiteral("back")))
        appearance.backIndicatorImage = kit::Assets::image(QStringLiteral("back"));

    // Presence decides, not content: an empty stored token still opens the main screen.
    const bool signedIn = SessionStore::token().has_value();

    windowPtr = std::make_unique<kit::Window>();
    if (initialInterfaceStyle != kit::InterfaceStyle::Unspecified)
        windowPtr->setOverrideUserInterfaceStyle(initialInterfaceStyle);
    if (signedIn) {
        auto *main = kit::Storyboard(QStringLiteral("Main"))
                         .instantiateViewController(QStringLiteral("MainTabBarController"));
        rootNavigation->setViewControllers({main}, false);
        rootNavigation->setNavigationBarHidden(true);
    } else {
        auto *landing = kit::Storyboard(QStringLiteral("LoginFlow"))
                            .instantiateViewController(QStringLiteral("LandingViewController"));
        rootNavigation->setViewControllers({landing}, false);
    }
    windowPtr->setRootViewController(rootNavigation);
    windowPtr->makeKeyAndVisible();
}

void SceneDelegate::sceneDidBecomeActive() { kit::env().applicationIconBadgeNumber = 0; }
