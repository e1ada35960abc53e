#pragma once

#include "OrvaneUserApiProvider.h"
#include "kit/core/net/Provider.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

// The application delegate: the launch work (notification permission, push registration, the
// analytics and messaging services) and the push callbacks.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    AppDelegate() = default;
    Q_DISABLE_COPY_MOVE(AppDelegate)

    // Always true; the launch options are not read.
    bool didFinishLaunching();

    // The messaging client handed out a registration token: give it to the backend.
    void didReceiveRegistrationToken(const QString &token);
    // A notification arrived while the application is in front: not shown.
    void willPresentNotification(const QVariantMap &payload);
    // A notification was tapped: open the benefit it names.
    void didReceiveNotificationResponse(const QVariantMap &payload);
    // The application-level link handler, unused while scenes exist: it reports "not handled".
    bool continueUserActivity(const QUrl &webpageUrl);

private:
    kit::net::Provider<OrvaneUserApiProvider> provider{true};
};
