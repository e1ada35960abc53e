/*
 * Receives development push notifications. The device registers with the push endpoint for a
 * token, then holds an HTTPS server-sent event stream open and hands each event's JSON object to
 * onNotification. registerDevice() leads to openStream() on success; a failed registration or an
 * ended stream schedules the step again through retryLater(), with a backoff that doubles from one
 * second up to a minute. EventStreamParser turns the stream's bytes into event payloads, bounded
 * per event. The alive pointer keeps scheduled steps and replies from running after destruction,
 * and complained limits warnings to one per outage.
 */
#include "DevPushMessaging.h"

#include "kit/core/Environment.h"
#include "kit/core/net/RequestBuilding.h"
#include "kit/core/net/Tls.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kit {

namespace {
constexpr Duration firstBackoff = std::chrono::seconds(1);
constexpr Duration maxBackoff = std::chrono::seconds(60);
// Used as the stream's transfer timeout: a stream silent this long is aborted, and its end is
// handled like any other.
constexpr int streamSilenceMs = 90'000; // the backend sends keep-alives well within this

QByteArray readSecret(const QString &path) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}
} // namespace

// Works byte by byte, so a line split across chunks is carried in line. For "data: a\ndata:
// b\n\n", each value loses "data:" and one space, the values are joined as "a\nb", and the event
// is appended at the blank line. Returns false as soon as the pending line and data exceed
// maxEventBytes, leaving the rest of the chunk unread.
bool EventStreamParser::feed(const QByteArray &chunk, QList<QByteArray> &events) {
    for (const char c : chunk) {
        if (c != '\n') {
            line += c;
            if (line.size() + data.size() > maxEventBytes)
                return false;
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) { // a blank line ends the event
            if (hasData)
                events.append(data);
            data.clear();
            hasData = false;
        } else if (line.startsWith("data:")) {
            QByteArray value = line.mid(5);
            if (value.startsWith(' '))
                value.remove(0, 1);
            if (hasData)
                data += '\n';
            data += value;
            // A "data:" line with an empty value still sets hasData, so it yields an empty event.
            hasData = true;
        } // ":" comments, "event:", "id:" and "retry:" are not used
        line.clear();
    }
    return true;
}

void EventStreamParser::reset() {
    line.clear();
    data.clear();
    hasData = false;
}

// secret and tls read this->options because the parameter was moved into options, which is
// initialized first; without a given TLS setting, one is built from caCertificate.
DevPushMessaging::DevPushMessaging(Options options, std::shared_ptr<net::Transport> transport)
    : options(std::move(options)), transport(std::move(transport)),
      secret(readSecret(this->options.devSecretFile)),
      tls(this->options.tls ? this->options.tls
                            : std::make_shared<net::TlsSettings>(this->options.caCertificate)),
      manager(std::make_unique<QNetworkAccessManager>()), backoff(firstBackoff) {}

DevPushMessaging::~DevPushMessaging() {
    retry.cancel();
    if (stream) {
        // Disconnecting first keeps the finished handler, which an abort can trigger, from
        // reaching this object while it is destroyed.
        stream->disconnect(this);
        stream->abort();
    }
}

void DevPushMessaging::start() {
    if (options.pushEndpoint.isEmpty())
        return;
    registerDevice();
}

void DevPushMessaging::registerDevice() {
    auto url = net::buildUrl(options.pushEndpoint, {u"register"_qs}, {});
    if (!std::holds_alternative<QUrl>(url))
        return;
    net::Request request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::get<QUrl>(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = QByteArrayLiteral("{}");
    if (!secret.isEmpty())
        request.headers.append({QByteArrayLiteral("X-Dev-Secret"), secret});
    std::weak_ptr<int> watch = alive;
    transport->send(request, [this, watch](const net::Result &result) {
        if (watch.expired())
            return;
        const auto *reply = std::get_if<net::Reply>(&result);
        // Only a 200 reply with a non-empty registrationToken string counts; any other status, a
        // transport failure or a body that is not a JSON object gives an empty token and a retry.
        const QJsonObject object = reply && reply->statusCode == 200
                                       ? QJsonDocument::fromJson(reply->body).object()
                                       : QJsonObject();
        const QString received = object.value(u"registrationToken").toString();
        if (received.isEmpty()) {
            if (!complained)
                qWarning("push: the development push service is not reachable; trying again later");
            complained = true;
            retryLater(&DevPushMessaging::registerDevice);
            return;
        }
        complained = false;
        backoff = firstBackoff;
        token = received;
        if (onRegistrationToken)
            onRegistrationToken(received);
        openStream();
    });
}

void DevPushMessaging::openStream() {
    if (!token)
        return;
    auto url =
        net::buildUrl(options.pushEndpoint, {u"events"_qs}, {{u"registrationToken"_qs, *token}});
    // A URL that is not https is not fetched, and nothing is scheduled again.
    if (!std::holds_alternative<QUrl>(url) || std::get<QUrl>(url).scheme() != u"https")
        return;
    QNetworkRequest request(std::get<QUrl>(url));
    request.setSslConfiguration(tls->configuration());
    request.setRawHeader("Accept", "text/event-stream");
    if (!secret.isEmpty())
        request.setRawHeader("X-Dev-Secret", secret);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(streamSilenceMs);
    // Cleared so bytes left from an earlier stream, such as one aborted mid-event, cannot prefix
    // this stream's first event.
    parser.reset();
    stream = manager->get(request);
    stream->setReadBufferSize(
        EventStreamParser::maxEventBytes); // QNAM buffers no more than one event
    connect(stream, &QNetworkReply::metaDataChanged, this, [this] {
        // The stream's own 200 resets the backoff and warnings again, so only streams that are
        // refused or fail before answering keep doubling the delay.
        if (stream && stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
            backoff = firstBackoff;
            complained = false;
        }
    });
    connect(stream, &QNetworkReply::readyRead, this, [this] {
        // Bodies of replies other than 200, such as error pages, are never parsed as events.
        if (!stream || stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        QList<QByteArray> events;
        const bool fits = parser.feed(stream->readAll(), events);
        for (const QByteArray &event : events)
            deliver(event);
        if (!fits && stream) {
            qWarning("push: an event was larger than allowed; reconnecting");
            stream->abort();
        }
    });
    connect(stream, &QNetworkReply::finished, this, [this] {
        // stream is cleared first, so the other handlers and the destructor see no reply. Statuses
        // 401, 403 and 404 lead to a new registration; anything else, including 0 for a network
        // error or an abort, reopens the stream with the same token.
        QNetworkReply *ended = std::exchange(stream, nullptr);
        const int status = ended->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        ended->deleteLater();
        streamEnded(status == 401 || status == 403 || status == 404);
    });
}

void DevPushMessaging::streamEnded(bool unknownRegistration) {
    if (!complained)
        qWarning("push: the development push stream ended; reconnecting later");
    complained = true;
    // A backend that forgot the registration (a fresh database) hands out a new token.
    retryLater(unknownRegistration ? &DevPushMessaging::registerDevice
                                   : &DevPushMessaging::openStream);
}

// Only one step is pending at a time because the previous one is cancelled. The current backoff is
// used and then doubled, so delays run 1, 2, 4, 8, 16, 32, 60, 60 seconds until a success resets
// them.
void DevPushMessaging::retryLater(void (DevPushMessaging::*step)()) {
    retry.cancel();
    std::weak_ptr<int> watch = alive;
    retry = env().clock->schedule(backoff, [this, watch, step] {
        if (!watch.expired())
            (this->*step)();
    });
    backoff = std::min(backoff * 2, maxBackoff);
}

// Events that are not a JSON object are skipped without a warning.
void DevPushMessaging::deliver(const QByteArray &data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return;
    if (onNotification)
        onNotification(document.object().toVariantMap());
}

} // namespace kit
