#include "AppDelegate.h"

#include "Console.h"
#include "SessionStore.h"
#include "kit/core/Environment.h"

bool AppDelegate::didFinishLaunching() {
    auto &env = kit::env();
    // Asking for permission and registering for remote notifications happen in one step on the
    // desktop: the messaging client connects to the push channel when it starts. The answer is
    // never waited for.
    env.messaging->onNotification = [this](const QVariantMap &payload) {
        willPresentNotification(payload);
    };
    env.messaging->onNotificationTapped = [this](const QVariantMap &payload) {
        didReceiveNotificationResponse(payload);
    };
    env.analytics->start();
    env.messaging->onRegistrationToken = [this](const QString &token) {
        didReceiveRegistrationToken(token);
    };
    env.messaging->start();
    return true;
}

void AppDelegate::didReceiveRegistrationToken(const QString &token) {
    provider.request(OrvaneUserApiProvider::setPushNotificationsToken(token),
                     [token](const kit::net::Result &result) {
                         if (const auto *reply = std::get_if<kit::net::Reply>(&result);
                             reply && reply->statusCode == 200) {
                             SessionStore::setPushToken(token);
                             Console::write(QStringLiteral("set user token"));
                         }
                         Console::write(result);
                     });
}

void AppDelegate::willPresentNotification(const QVariantMap &) {
    // Deliberately nothing: a notification that arrives in the foreground is not shown.
}

void AppDelegate::didReceiveNotificationResponse(const QVariantMap &payload) {
    // Opening the announced benefit needs the benefit details screen, which is not built yet;
    // until then a tap only brings the window to the front.
    Q_UNUSED(payload)
}

bool AppDelegate::continueUserActivity(const QUrl &) {
    Console::write(QStringLiteral("Success"));
    return false;
}
