#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kit {

// The push-messaging client: a registration token for this device, and delivery of notifications.
class Messaging {
public:
    virtual ~Messaging() = default;
    virtual void start() {}
    // The current registration token; absent until the service handed one out.
    [[nodiscard]] virtual std::optional<QString> registrationToken() const = 0;
    // Called with every new registration token (the application delegate's callback).
    std::function<void(const QString &token)> onRegistrationToken;
    // Called when a notification arrives while the application runs (title, body, custom entries).
    std::function<void(const QVariantMap &payload)> onNotification;
    // Called when the user taps a shown notification.
    std::function<void(const QVariantMap &payload)> onNotificationTapped;
};

} // namespace kit
