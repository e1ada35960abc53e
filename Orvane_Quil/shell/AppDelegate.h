#pragma once

#include "OrvaneUserApiProvider.h"
#include "kit/core/net/Provider.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class SceneDelegate;

namespace kit {
class DesktopNotifications;
class Messaging;
} // namespace kit

// The application delegate: the launch work (notification permission, push registration, the
// analytics and messaging services) and the push callbacks.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    AppDelegate();
    ~AppDelegate() override;
    Q_DISABLE_COPY_MOVE(AppDelegate)

    // The scene whose root stack a tapped notification opens on. Without one a tap shows nothing.
    QPointer<SceneDelegate> sceneDelegate;
    // Where a notification that arrives while no window of the app is active is shown (the
    // desktop's notification service); without one such a notification is only logged.
    std::shared_ptr<kit::DesktopNotifications> desktopNotifications;

    // Always true; the launch options are not read.
    bool didFinishLaunching();

    // The messaging client handed out a registration token: give it to the backend.
    void didReceiveRegistrationToken(const QString &token);
    // A notification arrived: in front it is not shown; otherwise it is a background delivery.
    void notificationArrived(const QVariantMap &payload);
    // A notification arrived while the application is in front: not shown.
    void willPresentNotification(const QVariantMap &payload);
    // A notification arrived while the application is not in front: logged and shown.
    void didReceiveRemoteNotification(const QVariantMap &payload);
    // A notification was tapped: open the benefit it names.
    void didReceiveNotificationResponse(const QVariantMap &payload);
    // The application-level link handler, unused while scenes exist: it reports "not handled".
    bool continueUserActivity(const QUrl &webpageUrl);

private:
    [[nodiscard]] static bool isInFront();

    kit::net::Provider<OrvaneUserApiProvider> provider{true};
    // The messaging client whose callbacks lead here.
    std::weak_ptr<kit::Messaging> handsOutCallbacksTo;
};
