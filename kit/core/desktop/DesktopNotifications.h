#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace kit {

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). Clicking one (its "default" action) hands its payload to onActivated.
//
// Every D-Bus call is asynchronous and the bus is first reached by the first show(), so nothing
// here can hold up the start of the application. Without a bus or a service the notification is
// dropped with one console line, and the service is asked again for the next one.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString appName;
        QString appIcon;      // an icon name from the desktop's theme
        QString defaultLabel; // the default action's label, which some services show
        // The bus to talk to; the session bus when unset. Called once, on the first show().
        std::function<QDBusConnection()> bus;
        // Shown notifications remembered for their click; the oldest is forgotten beyond this.
        int maxPending = 32;
    };

    static constexpr auto serviceName = "org.freedesktop.Notifications";
    static constexpr auto objectPath = "/org/freedesktop/Notifications";

    explicit DesktopNotifications(Options options, QObject *parent = nullptr);
    ~DesktopNotifications() override;
    Q_DISABLE_COPY_MOVE(DesktopNotifications)

    // `body` is plain text: it is escaped when the service reads markup in bodies.
    void show(const QString &title, const QString &body, const QVariantMap &payload);

    // The payload of a notification whose default action was invoked.
    std::function<void(const QVariantMap &payload)> onActivated;

    // Escapes the characters a body-markup service would read as markup.
    [[nodiscard]] static QString escapeMarkup(const QString &text);

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    struct Waiting {
        QString title;
        QString body;
        QVariantMap payload;
    };
    enum class State { Unasked, Asking, Ready };

    bool connectBus();
    void askCapabilities();
    void notify(const Waiting &notification);
    void unavailable(const QString &why);

    Options options;
    std::optional<QDBusConnection> connection;
    State state = State::Unasked;
    bool markupInBody = false;
    bool complained = false;
    QList<Waiting> waiting; // while the capabilities are asked for
    std::deque<std::pair<uint, QVariantMap>> shown;
};

} // namespace kit
