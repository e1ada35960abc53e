#include "SceneDelegate.h"

#include "LaunchViewController.h"
#include "SessionStore.h"
#include "api/Console.h"
#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationBar.h"
#include "kit/ui/navigation/NavigationController.h"
#include "signin/NewPasswordViewController.h"

#include <QUrlQuery>

namespace {

// Links are taken only from the deployment's link host, over https: the phone delivers nothing
// else to the app, and a key must never travel to or from anywhere else.
bool isOurLink(const QUrl &url) {
    const auto &config = kit::env().config;
    if (!config || config->linkHost.isEmpty() || url.scheme() != u"https")
        return false;
    const QUrl expected(u"https://" + config->linkHost, QUrl::StrictMode);
    return expected.isValid() && !expected.host().isEmpty() && url.host() == expected.host() &&
           url.port(443) == expected.port(443);
}

// The reset key is the value of the query's "key" member, percent-decoded once ("+" stays a
// plus); the first one counts when there are several. An empty query is an empty key; a query
// without the member has no key at all.
std::optional<QString> resetKey(const QUrl &url) {
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return QString();
    const QUrlQuery items(query);
    if (!items.hasQueryItem(u"key"_qs))
        return std::nullopt;
    return items.queryItemValue(u"key"_qs, QUrl::FullyDecoded);
}

} // namespace

SceneDelegate::SceneDelegate() = default;

SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::sceneWillConnect() {
    rootNavigation = new kit::NavigationController();

    auto &appearance = kit::NavigationBar::appearance();
    appearance.titleFont = kit::Assets::font(QStringLiteral("Roboto-Light"), 16);
    if (kit::Assets::hasImage(QStringLiteral("back")))
        appearance.backIndicatorImage = kit::Assets::image(QStringLiteral("back"));

    // The first frame never waits for the secret store: the launch screen stands in until the
    // stored session has been read.
    windowPtr = std::make_unique<kit::Window>();
    if (initialInterfaceStyle != kit::InterfaceStyle::Unspecified)
        windowPtr->setOverrideUserInterfaceStyle(initialInterfaceStyle);
    launch = new LaunchViewController();
    rootNavigation->setViewControllers({launch}, false);
    rootNavigation->setNavigationBarHidden(true);
    windowPtr->setRootViewController(rootNavigation);
    windowPtr->makeKeyAndVisible();

    if (!openSecureStore) {
        didLoadSession(kit::env().secureStore);
        return;
    }
    keyStoreNotice.start(keyStoreNoticeDelay, false, [this] {
        if (launch)
            launch->showKeyStoreNotAnswering();
    });
    keyStoreGiveUp.start(keyStoreGiveUpDelay, false, [this] { didLoadSession(nullptr); });
    openSecureStore(
        [this, guard = std::weak_ptr<bool>(alive)](std::shared_ptr<kit::SecureStore> store) {
            if (!guard.expired())
                didLoadSession(std::move(store));
        });
}

void SceneDelegate::didLoadSession(std::shared_ptr<kit::SecureStore> store) {
    // The first answer decides; a store that answers after the wait was given up is not used,
    // so the session never changes under a running screen.
    if (sessionLoaded)
        return;
    sessionLoaded = true;
    keyStoreNotice.invalidate();
    keyStoreGiveUp.invalidate();
    kit::env().secureStore = store ? std::move(store) : kit::makeProcessOnlySecureStore();
    if (sessionDidLoad)
        sessionDidLoad();
    chooseFirstScreen();
    // The first screen is in place now, so an action handed in from inside one runs at once.
    for (std::size_t i = 0; i < afterFirstScreen.size(); ++i) {
        auto action = std::move(afterFirstScreen[i]);
        action();
    }
    afterFirstScreen.clear();
}

void SceneDelegate::whenFirstScreenChosen(std::function<void()> action) {
    if (!action)
        return;
    if (sessionLoaded)
        action();
    else
        afterFirstScreen.push_back(std::move(action));
}

void SceneDelegate::chooseFirstScreen() {
    if (!rootNavigation)
        return;
    // Presence decides, not content: an empty stored token still opens the main screen.
    const bool signedIn = SessionStore::token().has_value();
    if (signedIn) {
        auto *main = kit::Storyboard(QStringLiteral("Main"))
                         .instantiateViewController(QStringLiteral("MainTabBarController"));
        // The bar is set before the screen arrives: the window is already showing, so the
        // screen appears at once and may bring the bar back itself.
        rootNavigation->setNavigationBarHidden(true);
        rootNavigation->setViewControllers({main}, false);
    } else {
        auto *landing = kit::Storyboard(QStringLiteral("LoginFlow"))
                            .instantiateViewController(QStringLiteral("LandingViewController"));
        rootNavigation->setNavigationBarHidden(false);
        rootNavigation->setViewControllers({landing}, false);
    }
}

void SceneDelegate::continueUserActivity(const kit::UserActivity &userActivity) {
    const QUrl &url = userActivity.webpageURL;
    if (userActivity.activityType != kit::UserActivity::browsingWebType || url.isEmpty() ||
        !url.isValid() || !isOurLink(url)) {
        Console::write(QStringLiteral("failed to get user activity"));
        return;
    }
    if (!url.hasQuery())
        return;
    // A link that starts the app arrives before the stored session has chosen the first screen:
    // it is opened over that screen, not lost under it.
    whenFirstScreenChosen([this, key = resetKey(url)] {
        if (!rootNavigation)
            return;
        auto *screen = qobject_cast<NewPasswordViewController *>(
            kit::Storyboard(QStringLiteral("LoginFlow"))
                .instantiateViewController(QStringLiteral("NewPasswordViewController")));
        if (!screen)
            return;
        screen->key = key;
        rootNavigation->pushViewController(screen, true);
        // The key opens the account: the console only learns that a link was opened.
        Console::write(key ? QStringLiteral("reset key: <redacted>")
                           : QStringLiteral("reset link without a key"));
    });
}

void SceneDelegate::openLink(const QString &link) {
    if (windowPtr) {
        windowPtr->setWindowState((windowPtr->windowState() & ~Qt::WindowMinimized) |
                                  Qt::WindowActive);
        windowPtr->show();
        windowPtr->raise();
        windowPtr->activateWindow();
    }
    continueUserActivity(kit::UserActivity::browsingWeb(QUrl(link, QUrl::StrictMode)));
}

kit::NavigationController *SceneDelegate::rootNavigationController() const {
    return rootNavigation;
}

void SceneDelegate::openIdCard() {
    if (!rootNavigation)
        return;
    const kit::Storyboard main(QStringLiteral("Main"));
    kit::ViewController *screen =
        main.instantiateViewController(QStringLiteral("OrvaneIdViewController"));
    if (!screen)
        return;
    auto *card = new kit::NavigationController(screen);
    card->setModalPresentationStyle(kit::ModalPresentationStyle::OverCurrentContext);
    rootNavigation->present(card, true);
}

LaunchViewController *SceneDelegate::launchViewController() const {
    return launch;
}

void SceneDelegate::sceneDidBecomeActive() {
    kit::env().applicationIconBadgeNumber = 0;
}
