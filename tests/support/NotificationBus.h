#pragma once

// A private session bus for one test process (its own dbus-daemon, which activates no service),
// and a desktop notification service on it that records what it is asked and clicks on request.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class PrivateBus final {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Starts the daemon; returns an error text on failure.
    QString start();
    // A new connection to the bus under a name unique in this process.
    [[nodiscard]] QDBusConnection connect(const QString &name) const;

    QString address;

private:
    QTemporaryDir folder;
    QProcess daemon;
};

class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        uint id = 0;
    };

    explicit FakeNotificationService(QDBusConnection bus);
    ~FakeNotificationService() override;
    Q_DISABLE_COPY_MOVE(FakeNotificationService)

    // Owns the service's name on the bus (and gives it up) as a notification daemon does.
    bool start();
    void stop();

    // The service's signals, as when the user clicks or dismisses the notification.
    void invoke(uint id, const QString &action = QStringLiteral("default"));
    void close(uint id);

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Call> calls;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities() const;
    void CloseNotification(uint id);

private:
    QDBusConnection bus;
    uint nextId = 1;
};
