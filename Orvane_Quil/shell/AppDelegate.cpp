#include "AppDelegate.h"

#include "Console.h"
#include "SceneDelegate.h"
#include "SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "idcard/OrvaneIdViewController.h"
#include "kit/core/Environment.h"
#include "kit/core/desktop/DesktopNotifications.h"
#include "kit/core/net/NetworkLog.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A benefit id as a notification carries it: decimal digits with an optional sign, as text or as
// a whole JSON number. Anything else gives no id.
std::optional<qint64> benefitIdFrom(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QString: {
        // Anchored as a whole: "$" alone would let a final line break through.
        static const QRegularExpression digits(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
        const QString text = value.toString();
        bool ok = false;
        const qint64 id = digits.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        // 2^63 itself is out of range; every double below it converts exactly.
        constexpr double limit = 9223372036854775808.0;
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit ||
            number >= limit)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() {
    // The messaging client outlives the delegates (it goes with the platform services, after a
    // last turn of the event loop): nothing it delivers then may reach this object.
    if (const auto messaging = handsOutCallbacksTo.lock()) {
        messaging->onNotification = nullptr;
        messaging->onNotificationTapped = nullptr;
        messaging->onRegistrationToken = nullptr;
    }
}

bool AppDelegate::didFinishLaunching() {
    auto &env = kit::env();
    // The session is known by now: what an earlier version kept for everybody goes to it.
    SessionStore::adoptUnscopedData({OrvaneIdViewController::photoFileName});
    handsOutCallbacksTo = env.messaging;
    // Asking for permission and registering for remote notifications happen in one step on the
    // desktop: the messaging client connects to the push channel when it starts. The answer is
    // never waited for.
    env.messaging->onNotification = [this](const QVariantMap &payload) {
        notificationArrived(payload);
    };
    env.messaging->onNotificationTapped = [this](const QVariantMap &payload) {
        didReceiveNotificationResponse(payload);
    };
    if (desktopNotifications) {
        // Clicking a notification on the desktop is the tap; it also brings the window forward,
        // as opening an app from its notification does on a phone.
        desktopNotifications->onActivated = [this](const QVariantMap &payload) {
            if (QWidget *window = sceneDelegate ? sceneDelegate->window() : nullptr) {
                window->show();
                window->raise();
                window->activateWindow();
            }
            if (auto &messaging = kit::env().messaging;
                messaging && messaging->onNotificationTapped)
                messaging->onNotificationTapped(payload);
        };
    }
    env.analytics->start();
    env.messaging->onRegistrationToken = [this](const QString &token) {
        didReceiveRegistrationToken(token);
    };
    env.messaging->start();
    return true;
}

// Only a session can own a device token: without one the backend could only refuse it. Sign-in
// hands the current token over itself.
void AppDelegate::didReceiveRegistrationToken(const QString &token) {
    if (!SessionStore::token()) {
        Console::write(QStringLiteral("push token kept for the next sign-in"));
        return;
    }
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

bool AppDelegate::isInFront() {
    // Any window of the application active (the main window or one of its dialogs).
    return QApplication::activeWindow() != nullptr;
}

void AppDelegate::notificationArrived(const QVariantMap &payload) {
    if (isInFront())
        willPresentNotification(payload);
    else
        didReceiveRemoteNotification(payload);
}

void AppDelegate::willPresentNotification(const QVariantMap &) {
    // Deliberately nothing: a notification that arrives in the foreground is not shown.
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload) {
    // The payload comes from the network: it is printed with the secrets the network log knows
    // of redacted, and as JSON, so that no text in it can forge further console lines.
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
    Console::write(u"userInfo: " + kit::net::redactedBody(json));
    if (desktopNotifications)
        desktopNotifications->show(payload.value(QStringLiteral("title")).toString(),
                                   payload.value(QStringLiteral("body")).toString(), payload);
}

void AppDelegate::didReceiveNotificationResponse(const QVariantMap &payload) {
    const auto entry = payload.constFind(QStringLiteral("benefitId"));
    if (entry == payload.constEnd())
        return;
    const std::optional<qint64> benefitId = benefitIdFrom(*entry);
    // A tap that starts the app (or arrives during its start) waits for the first screen, so the
    // details land on top of it instead of being lost.
    auto open = [scene = sceneDelegate, benefitId] {
        auto *details = qobject_cast<BenefitDetailsViewController *>(
            kit::Storyboard(QStringLiteral("Main"))
                .instantiateViewController(QStringLiteral("BenefitDetailsViewController")));
        if (!details)
            return;
        details->benefitIdFromPush = benefitId;
        kit::NavigationController *stack = scene ? scene->rootNavigationController() : nullptr;
        if (stack && scene->window())
            stack->pushViewController(details, true);
        else
            delete details;
    };
    if (sceneDelegate)
        sceneDelegate->whenFirstScreenChosen(std::move(open));
    else
        open();
}

bool AppDelegate::continueUserActivity(const QUrl &) {
    Console::write(QStringLiteral("Success"));
    return false;
}
