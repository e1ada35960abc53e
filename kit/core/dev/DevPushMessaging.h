#pragma once

#include "kit/core/Clock.h"
#include "kit/core/Messaging.h"
#include "kit/core/net/Tls.h"
#include "kit/core/net/Transport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kit {

// Splits a server-sent-events stream into the data of its events, line by line, whatever the
// chunking. Comments (keep-alives) and other fields are skipped. One event may hold at most
// maxEventBytes; a longer one makes feed() return false and the stream must be dropped.
class EventStreamParser final {
public:
    static constexpr qsizetype maxEventBytes = qsizetype{64} * 1024;
    [[nodiscard]] bool feed(const QByteArray &chunk, QList<QByteArray> &events);
    void reset();

private:
    QByteArray line;
    QByteArray data;
    bool hasData = false;
};

// The development push-messaging client: registers with the development backend's push service
// for a registration token, then listens to its event stream and hands each notification to
// onNotification. When the backend is absent or the stream ends it says so once on the console
// and tries again later, backing off.
class DevPushMessaging final : public QObject, public Messaging {
    Q_OBJECT
public:
    struct Options {
        QUrl pushEndpoint;     // <pushEndpoint>/register and <pushEndpoint>/events
        QString devSecretFile; // sent as "X-Dev-Secret" when given
        QString caCertificate; // the stream's extra trusted CA, as for the API
        // Settings shared with the other connections; made from caCertificate when absent.
        std::shared_ptr<net::TlsSettings> tls;
    };

    // Registration goes through `transport` (the product's QnamTransport); the long-lived event
    // stream has its own QNetworkAccessManager with the same TLS settings.
    DevPushMessaging(Options options, std::shared_ptr<net::Transport> transport);
    ~DevPushMessaging() override;

    void start() override;
    [[nodiscard]] std::optional<QString> registrationToken() const override { return token; }

private:
    void registerDevice();
    void openStream();
    void streamEnded(bool unknownRegistration);
    void retryLater(void (DevPushMessaging::*step)());
    void deliver(const QByteArray &data);

    Options options;
    std::shared_ptr<net::Transport> transport;
    QByteArray secret;
    std::shared_ptr<net::TlsSettings> tls;
    std::unique_ptr<QNetworkAccessManager> manager;
    QNetworkReply *stream = nullptr;
    EventStreamParser parser;
    std::optional<QString> token;
    Duration backoff;
    ScheduledCall retry;
    bool complained = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace kit
