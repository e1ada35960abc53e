#include "QnamTransport.h"

#include "Tls.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace kit::net {

namespace {
const char *inFlightProperty = "orvane.inFlight";

void deliverLater(QObject *context, Completion completion, Result result) {
    QMetaObject::invokeMethod(
        context,
        [completion = std::move(completion), result = std::move(result)] { completion(result); },
        Qt::QueuedConnection);
}

bool hasLineBreakOrNul(const QByteArray &text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}
} // namespace

// What the transport keeps for one reply until it finishes.
struct QnamTransport::InFlight {
    Completion completion;
    QByteArray body;
    QString abortReason; // set when the transport itself aborted the reply
    QTimer *deadline = nullptr;
};

QnamTransport::QnamTransport(Options options)
    : options(std::move(options)), ssl(makeSslConfiguration(this->options.caCertificate)),
      manager(std::make_unique<QNetworkAccessManager>()) {
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(true);
}

QnamTransport::~QnamTransport() {
    // Pending completions are dropped: their owners are going away with the transport.
    const auto replies = manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        delete static_cast<InFlight *>(reply->property(inFlightProperty).value<void *>());
        reply->setProperty(inFlightProperty, QVariant());
        reply->abort();
    }
}

void QnamTransport::send(const Request &request, Completion completion) {
    if (request.url.scheme() != u"https" || request.url.host().isEmpty()) {
        deliverLater(
            this, std::move(completion),
            TransportFailure{QStringLiteral("refused to send a request that is not https")});
        return;
    }
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers) {
        if (name.isEmpty() || hasLineBreakOrNul(name) || hasLineBreakOrNul(value)) {
            deliverLater(this, std::move(completion),
                         TransportFailure{QStringLiteral("refused a malformed request header")});
            return;
        }
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setSslConfiguration(ssl);
    // Never to another origin, never down to http: the Authorization header must not travel.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(5);
    // API replies carry personal data and tokens: no cache, no cookies kept.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setTransferTimeout(static_cast<int>(options.transferTimeout.count()));

    QNetworkReply *reply = nullptr;
    const bool bodyless =
        request.body.isEmpty() &&
        (request.method == "GET" || request.method == "DELETE" || request.method == "HEAD");
    if (bodyless)
        reply = manager->sendCustomRequest(networkRequest, request.method);
    else
        reply = manager->sendCustomRequest(networkRequest, request.method, request.body);

    auto *inFlight = new InFlight{std::move(completion), {}, {}};
    reply->setProperty(inFlightProperty, QVariant::fromValue(static_cast<void *>(inFlight)));

    const qint64 cap = options.maxBodyBytes;
    auto abortWith = [reply, inFlight](const QString &reason) {
        if (inFlight->abortReason.isEmpty())
            inFlight->abortReason = reason;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap, abortWith] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            abortWith(QStringLiteral("reply too large"));
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, inFlight, cap, abortWith] {
        if (!inFlight->abortReason.isEmpty())
            return;
        if (inFlight->body.size() + reply->bytesAvailable() > cap) {
            abortWith(QStringLiteral("reply too large"));
            return;
        }
        inFlight->body += reply->readAll();
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply,
            [abortWith] { abortWith(QStringLiteral("the request took too long")); });
    deadline->start(options.deadline);
    inFlight->deadline = deadline;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void QnamTransport::finish(QNetworkReply *reply) {
    std::unique_ptr<InFlight> inFlight(
        static_cast<InFlight *>(reply->property(inFlightProperty).value<void *>()));
    reply->setProperty(inFlightProperty, QVariant());
    reply->disconnect(this);
    reply->deleteLater();
    if (!inFlight)
        return;
    delete inFlight->deadline;
    Result result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!inFlight->abortReason.isEmpty()) {
        result = TransportFailure{inFlight->abortReason};
    } else if (reply->error() == QNetworkReply::InsecureRedirectError ||
               reply->error() == QNetworkReply::TooManyRedirectsError) {
        result = TransportFailure{describe(reply->error())};
    } else if (status.isValid()) {
        // Every HTTP status is a reply: QNAM reports 4xx/5xx as errors, we do not.
        if (inFlight->body.size() + reply->bytesAvailable() > options.maxBodyBytes) {
            result = TransportFailure{QStringLiteral("reply too large")};
        } else {
            inFlight->body += reply->readAll();
            Reply answer{status.toInt(), std::move(inFlight->body), {}};
            for (const auto &[name, value] : reply->rawHeaderPairs())
                answer.headers.append({name, value});
            result = std::move(answer);
        }
    } else {
        result = TransportFailure{describe(reply->error())};
    }
    inFlight->completion(result);
}

QString QnamTransport::describe(int networkError) {
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the server refused the connection");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the server was not found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the request took too long or was cancelled");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral(
            "the secure connection could not be established (certificate not trusted)");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("the network is not available");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirect refused");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("the proxy failed");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("the server's answer was not valid HTTP");
    default:
        return QStringLiteral("the request failed");
    }
}

} // namespace kit::net
