/*
 * Sends notifications to the desktop notification service over D-Bus, and every call is
 * asynchronous. show() connects to the bus on first use and queues notifications while the
 * service's capabilities are asked for. Once the reply says whether bodies are read as markup, the
 * queued notifications are sent. Each sent notification's id is kept with its payload in a bounded
 * list, so the ActionInvoked signal can be mapped back to a payload and NotificationClosed can
 * forget it. A failed call returns the state to Unasked so the next show() asks again, and
 * unavailable() prints one warning until a call succeeds.
 */
#include "DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <algorithm>

namespace kit {

namespace {
constexpr auto interfaceName = "org.freedesktop.Notifications";
constexpr auto defaultAction = "default";
// Bounds the queue kept while a capabilities request is unanswered; show() drops the oldest first,
// so 17 calls during one request keep the last 16.
constexpr qsizetype maxWaiting = 16;

QString text(const char *latin1) {
    return QString::fromLatin1(latin1);
}
} // namespace

DesktopNotifications::DesktopNotifications(Options options, QObject *parent)
    : QObject(parent), options(std::move(options)) {}

DesktopNotifications::~DesktopNotifications() = default;

// Escapes one character at a time, so each character is replaced at most once and entities already
// in the text are escaped too: "a<b & c" becomes "a&lt;b &amp; c", and "&lt;" becomes "&amp;lt;".
QString DesktopNotifications::escapeMarkup(const QString &plain) {
    QString escaped;
    escaped.reserve(plain.size());
    for (const QChar c : plain) {
        if (c == u'&')
            escaped += u"&amp;";
        else if (c == u'<')
            escaped += u"&lt;";
        else if (c == u'>')
            escaped += u"&gt;";
        else
            escaped += c;
    }
    return escaped;
}

bool DesktopNotifications::connectBus() {
    if (connection)
        return connection->isConnected();
    // The connection is stored even when it is not connected, so options.bus is called only once
    // and later calls just report that stored connection's state.
    connection = options.bus ? options.bus() : QDBusConnection::sessionBus();
    if (!connection->isConnected())
        return false;
    // Signals are matched by the service's name, so a service that starts later still counts.
    connection->connect(text(serviceName), text(objectPath), text(interfaceName),
                        QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    connection->connect(text(serviceName), text(objectPath), text(interfaceName),
                        QStringLiteral("NotificationClosed"), this,
                        SLOT(notificationClosed(uint, uint)));
    return true;
}

void DesktopNotifications::show(const QString &title, const QString &body,
                                const QVariantMap &payload) {
    if (!connectBus()) {
        unavailable(QStringLiteral("no session bus"));
        return;
    }
    // Ready means the capabilities are known, so the body can be escaped as needed right away;
    // during Asking the notification only joins the queue, because a request is already pending.
    if (state == State::Ready) {
        notify({title, body, payload});
        return;
    }
    if (waiting.size() >= maxWaiting)
        waiting.removeFirst();
    waiting.append({title, body, payload});
    if (state == State::Unasked)
        askCapabilities();
}

void DesktopNotifications::askCapabilities() {
    state = State::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(text(serviceName), text(objectPath), text(interfaceName),
                                       QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(connection->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                // The queue is taken before the error check, so on failure all waiting
                // notifications are dropped along with the one warning.
                const QList<Waiting> queued = std::exchange(waiting, {});
                if (reply.isError()) {
                    // Asked again with the next notification: the service may start later.
                    state = State::Unasked;
                    unavailable(reply.error().message());
                    return;
                }
                state = State::Ready;
                complained = false;
                markupInBody = reply.value().contains(u"body-markup"_qs);
                for (const Waiting &notification : queued)
                    notify(notification);
            });
}

void DesktopNotifications::notify(const Waiting &notification) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        text(serviceName), text(objectPath), text(interfaceName), QStringLiteral("Notify"));
    const QString body = markupInBody ? escapeMarkup(notification.body) : notification.body;
    // Notify's arguments in the specification's order: replaces_id 0 asks for a new notification,
    // the actions list pairs the "default" key with its label, there are no hints, and an expire
    // timeout of -1 leaves the duration to the server.
    call << options.appName << uint{0} << options.appIcon << notification.title << body
         << QStringList{text(defaultAction), options.defaultLabel} << QVariantMap() << int{-1};
    auto *watcher = new QDBusPendingCallWatcher(connection->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, payload = notification.payload](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    state = State::Unasked;
                    unavailable(reply.error().message());
                    return;
                }
                complained = false;
                // Evicts before adding, so the list holds at most maxPending ids. A maxPending of
                // 0 or less still keeps one; with 1, each new notification forgets the previous
                // one, whose click is then ignored.
                while (!shown.empty() && std::ssize(shown) >= qMax(options.maxPending, 1))
                    shown.pop_front();
                shown.emplace_back(reply.value(), payload);
            });
}

void DesktopNotifications::unavailable(const QString &why) {
    if (complained)
        return;
    complained = true;
    qWarning("notifications: the desktop has no notification service (%s); not shown",
             qUtf8Printable(why));
}

void DesktopNotifications::actionInvoked(uint id, const QString &action) {
    if (action != QLatin1String(defaultAction))
        return;
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [id](const auto &entry) { return entry.first == id; });
    if (found == shown.end())
        return; // another application's, or one forgotten
    // The payload is copied and the entry erased before onActivated runs, so the iterator is not
    // used after the erase and a second click on the same notification finds nothing.
    const QVariantMap payload = found->second;
    shown.erase(found);
    if (onActivated)
        onActivated(payload);
}

// The close reason is ignored: any close forgets the id, so the list holds only ids not yet
// reported closed or evicted.
void DesktopNotifications::notificationClosed(uint id, uint) {
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [id](const auto &entry) { return entry.first == id; });
    if (found != shown.end())
        shown.erase(found);
}

} // namespace kit
