/*
 * Runs a dbus-daemon of its own on a config written into a temporary folder, reads the bus address
 * it prints, and serves the desktop notification interface on a connection to that bus. Notify
 * records each call and answers with an id that goes up by one, while invoke and close send the
 * signals a notification daemon sends when a notification is clicked or dismissed.
 * PrivateBus::start has to succeed before connect is useful, because address stays empty until
 * then. The service's destructor calls stop, so its name and object leave the bus with it.
 */
#include "NotificationBus.h"

#include <QDBusMessage>
#include <QFile>

namespace {
constexpr auto service = "org.freedesktop.Notifications";
constexpr auto path = "/org/freedesktop/Notifications";
} // namespace

PrivateBus::~PrivateBus() {
    // Nothing to end if start never launched the daemon or it has already exited.
    if (daemon.state() == QProcess::NotRunning)
        return;
    // The daemon gets five seconds to exit on its own before it is killed, and the last wait lets
    // the killed process finish before the QProcess is destroyed.
    daemon.terminate();
    if (!daemon.waitForFinished(5000))
        daemon.kill();
    daemon.waitForFinished(2000);
}

QString PrivateBus::start() {
    if (!folder.isValid())
        return QStringLiteral("no temporary folder");
    // A session bus of its own: no service files, so nothing the machine has installed is ever
    // started on it.
    QFile config(folder.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return config.errorString();
    // unix:dir puts the bus socket in the temporary folder, and the default policy lets any
    // connection send, receive and own any name.
    config.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><auth>EXTERNAL</auth><listen>unix:dir=" +
        folder.path().toUtf8() +
        "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
        "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    // --print-address makes the daemon write its address as one line on stdout, and --nofork keeps
    // it as this child so the destructor can end it.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + config.fileName(),
                  QStringLiteral("--print-address"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile")});
    if (!daemon.waitForStarted(10000))
        return u"dbus-daemon did not start: " + daemon.errorString();
    // Loops until a whole line has arrived, and each wait may take up to ten seconds.
    while (!daemon.canReadLine()) {
        if (!daemon.waitForReadyRead(10000))
            return u"dbus-daemon gave no address: " +
                   QString::fromUtf8(daemon.readAllStandardError());
    }
    // trimmed drops the line's newline.
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    return {};
}

QDBusConnection PrivateBus::connect(const QString &name) const {
    return QDBusConnection::connectToBus(address, name);
}

FakeNotificationService::FakeNotificationService(QDBusConnection bus) : bus(std::move(bus)) {}

FakeNotificationService::~FakeNotificationService() {
    stop();
}

bool FakeNotificationService::start() {
    // The object is exported before the name is claimed, so the name never points at a path with
    // nothing on it, and && leaves the name unclaimed if the export fails.
    return bus.registerObject(QString::fromLatin1(path), this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(QString::fromLatin1(service));
}

void FakeNotificationService::stop() {
    bus.unregisterService(QString::fromLatin1(service));
    bus.unregisterObject(QString::fromLatin1(path));
}

void FakeNotificationService::invoke(uint id, const QString &action) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(path), QString::fromLatin1(service), QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus.send(signal);
}

void FakeNotificationService::close(uint id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(service),
                                   QStringLiteral("NotificationClosed"));
    // Reason 2 is the notification spec's code for a notification the user dismissed.
    signal << id << uint{2};
    bus.send(signal);
}

uint FakeNotificationService::Notify(const QString &appName, uint, const QString &appIcon,
                                     const QString &summary, const QString &body,
                                     const QStringList &actions, const QVariantMap &, int) {
    // Ids start at 1, and replacesId, hints and the timeout are ignored, so even a replacing call
    // gets a new id.
    calls.append({appName, appIcon, summary, body, actions, nextId});
    return nextId++;
}

QStringList FakeNotificationService::GetCapabilities() const {
    return capabilities;
}

void FakeNotificationService::CloseNotification(uint id) {
    // A close requested over the bus is answered with the same signal as a dismissal, reason 2
    // included.
    close(id);
}
