#pragma once

#include "kit/core/Timer.h"
#include "kit/core/UserActivity.h"
#include "kit/core/secrets/SecureStore.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/app/Window.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class FloatingButtonController;
class LaunchViewController;

namespace kit {
class NavigationController;
}

// The window-scene delegate: builds the one window and its root navigation stack, and chooses the
// first screen from the stored session.
class SceneDelegate final : public QObject {
    Q_OBJECT

public:
    // Reads the stored session and hands over the loaded secret store, or nullptr when the OS
    // store cannot be reached. May answer late, or never.
    using SecureStoreOpener =
        std::function<void(std::function<void(std::shared_ptr<kit::SecureStore>)>)>;

    // After this long without an answer from the secret store the launch screen says why it
    // waits; after the second bound the session lasts for this process only.
    static constexpr kit::Duration keyStoreNoticeDelay = kit::seconds(3.0);
    static constexpr kit::Duration keyStoreGiveUpDelay = kit::seconds(10.0);

    SceneDelegate();
    ~SceneDelegate() override;
    Q_DISABLE_COPY_MOVE(SceneDelegate)

    // Shows the window with the launch screen at once, then chooses the first screen as soon as
    // the session has been read.
    void sceneWillConnect();
    void sceneDidBecomeActive();

    [[nodiscard]] kit::Window *window() const { return windowPtr.get(); }
    FloatingButtonController *floatingButtonController = nullptr;
    // The appearance the window starts in (the desktop's --appearance); unspecified follows the
    // system.
    kit::InterfaceStyle initialInterfaceStyle = kit::InterfaceStyle::Unspecified;
    // Unset: the environment's secure store is already loaded.
    SecureStoreOpener openSecureStore;
    // Runs once the session is readable, just before the first screen is chosen.
    std::function<void()> sessionDidLoad;

    [[nodiscard]] LaunchViewController *launchViewController() const;
    [[nodiscard]] bool hasChosenFirstScreen() const { return sessionLoaded; }
    // The window's root navigation stack; null before sceneWillConnect().
    [[nodiscard]] kit::NavigationController *rootNavigationController() const;
    // Runs `action` once the first screen is in place: at once when it already is, otherwise
    // right after the stored session has chosen it (in the order the actions were handed in).
    // Work that arrives with the start of the app (a link, a tapped notification) waits here.
    void whenFirstScreenChosen(std::function<void()> action);
    // Presents the ID card in a stack of its own over the current screen, animated.
    void openIdCard();

    // A link handed to the scene (a password-reset link): "failed to get user activity" for what
    // is refused, otherwise the new-password screen on the root stack with the link's key. Waits
    // for the first screen when that is not in place yet.
    void continueUserActivity(const kit::UserActivity &userActivity);
    // A link given on the command line or forwarded from another start: brings the window to the
    // front and continues it as a web-page activity.
    void openLink(const QString &link);

private:
    void didLoadSession(std::shared_ptr<kit::SecureStore> store);
    void chooseFirstScreen();

    std::unique_ptr<kit::Window> windowPtr;
    QPointer<kit::NavigationController> rootNavigation;
    QPointer<LaunchViewController> launch;
    kit::Timer keyStoreNotice;
    kit::Timer keyStoreGiveUp;
    bool sessionLoaded = false;
    std::vector<std::function<void()>> afterFirstScreen;
    // Lets a late answer of the secret store find out that this delegate is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
