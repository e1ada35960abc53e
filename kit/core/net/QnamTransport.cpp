/*
 * Sends each API request through a QNetworkAccessManager and turns the reply into a Result: a
 * Reply for any HTTP status, a TransportFailure otherwise. send refuses non-https URLs, redirected
 * credentials and malformed headers before anything goes out, then hangs an InFlight record on the
 * reply as a dynamic property. The reply's signals update that record's activity time, deadlines
 * and collected body. finish takes the record back, classifies the outcome and calls the
 * completion; the destructor frees the records of unfinished replies without calling theirs.
 */
#include "QnamTransport.h"

#include "Tls.h"
#include "kit/core/Environment.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace kit::net {

namespace {
// This dynamic property holds each reply's InFlight pointer; an empty QVariant there means the
// record was already taken.
const char *inFlightProperty = "orvane.inFlight";

// Posts the result through the event loop, so even a refusal reaches the completion after send has
// returned, never inside it.
void deliverLater(QObject *context, Completion completion, Result result) {
    QMetaObject::invokeMethod(
        context,
        [completion = std::move(completion), result = std::move(result)] { completion(result); },
        Qt::QueuedConnection);
}

// A CR, LF or NUL in a header name or value could end the header line early and start another
// header.
bool hasLineBreakOrNul(const QByteArray &text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// QNAM turns 4xx and 5xx statuses into errors; those are replies for us. Any other error
// (reset, truncated or stalled body, bad chunking, failed inflate) means the reply is broken,
// whatever status line came before it.
bool isStatusError(QNetworkReply::NetworkError error, int status) {
    // Below 400 no error comes from the status, so an error on a 2xx or 3xx reply is always a
    // broken transfer.
    if (status < 400)
        return false;
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    // A 407 counts as a reply; the same error code without that status is a failed proxy.
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return status == 407;
    default:
        return false;
    }
}

// HEAD, 1xx, 204 and 304 replies carry no body even when Content-Length is set, so their declared
// length must not be compared with an empty body.
bool mayHaveBody(const QByteArray &method, int status) {
    return method != "HEAD" && status >= 200 && status != 204 && status != 304;
}
} // namespace

// What the transport keeps for one reply until it finishes.
struct QnamTransport::InFlight {
    Completion completion;
    Progress progress;
    QByteArray method;
    QByteArray body;
    // This is the largest body accepted, in bytes: the request's own maxBodyBytes when it is
    // positive, else the transport's.
    qint64 cap = 0;
    QString abortReason; // set when the transport itself aborted the reply
    std::shared_ptr<Clock> clock;
    // Clock time of the last upload, redirect, header or data event; the silence watch measures
    // from it.
    qint64 lastActivity = 0;
    // deadline bounds the whole exchange, headersDeadline the wait for headers, and silence the
    // gap since lastActivity. The destructor cancels all three so none fires for a freed record.
    ScheduledCall deadline;
    ScheduledCall headersDeadline;
    ScheduledCall silence;

    InFlight() = default;
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
    ~InFlight() {
        deadline.cancel();
        headersDeadline.cancel();
        silence.cancel();
    }
};

QnamTransport::InFlight *QnamTransport::inFlightOf(QNetworkReply *reply) {
    // Returns null once finish or the destructor has cleared the property, which every handler
    // checks before touching the record.
    return static_cast<InFlight *>(reply->property(inFlightProperty).value<void *>());
}

void QnamTransport::abortWith(QNetworkReply *reply, const QString &reason) {
    auto *inFlight = inFlightOf(reply);
    if (!inFlight)
        return;
    // The first reason is kept, so a later abort does not overwrite why the transfer stopped.
    if (inFlight->abortReason.isEmpty())
        inFlight->abortReason = reason;
    reply->abort();
}

QnamTransport::QnamTransport(Options options)
    : options(std::move(options)),
      tls(this->options.tls ? this->options.tls
                            : std::make_shared<TlsSettings>(this->options.caCertificate)),
      manager(std::make_unique<QNetworkAccessManager>()) {
    // The manager-wide policy is manual; each request sets its own policy in send.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setStrictTransportSecurityEnabled(true);
}

QnamTransport::~QnamTransport() {
    // Pending completions are dropped: their owners are going away with the transport.
    const auto replies = manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Disconnecting first keeps abort's finished signal from reaching finish, so no completion
        // runs.
        reply->disconnect(this);
        delete inFlightOf(reply);
        reply->setProperty(inFlightProperty, QVariant());
        reply->abort();
    }
}

void QnamTransport::send(const Request &request, Completion completion) {
    // A URL without a host is refused as well as a non-https one.
    if (request.url.scheme() != u"https" || request.url.host().isEmpty()) {
        deliverLater(
            this, std::move(completion),
            TransportFailure{QStringLiteral("refused to send a request that is not https")});
        return;
    }
    // A request that may be redirected can end up anywhere: it never carries credentials.
    if (request.redirects != Redirects::None && request.hasHeader("Authorization")) {
        deliverLater(this, std::move(completion),
                     TransportFailure{QStringLiteral(
                         "refused to send credentials on a request that may be redirected")});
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
    networkRequest.setSslConfiguration(tls->configuration());
    if (request.redirects == Redirects::None) {
        // The API never redirects. Following even a same-origin redirect makes Qt write the
        // original request a second time now and then (a rating sent twice), and any redirect
        // could carry the Authorization header: a 3xx is handed over as the reply it is.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
    } else {
        // The first hop is https, so "no less safe" means https all the way.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::NoLessSafeRedirectPolicy);
        networkRequest.setMaximumRedirectsAllowed(options.maxRedirects);
    }
    // API replies carry personal data and tokens: no cache, no cookies kept.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);

    QNetworkReply *reply = nullptr;
    // A GET, DELETE or HEAD with no body is sent without a data argument. Any other method, or any
    // body, goes out with the byte array, even when it is empty.
    const bool bodyless =
        request.body.isEmpty() &&
        (request.method == "GET" || request.method == "DELETE" || request.method == "HEAD");
    if (bodyless)
        reply = manager->sendCustomRequest(networkRequest, request.method);
    else
        reply = manager->sendCustomRequest(networkRequest, request.method, request.body);

    auto *inFlight = new InFlight;
    inFlight->completion = std::move(completion);
    inFlight->progress = request.progress;
    inFlight->method = request.method;
    inFlight->cap = request.maxBodyBytes > 0 ? request.maxBodyBytes : options.maxBodyBytes;
    inFlight->clock = env().clock;
    inFlight->lastActivity = inFlight->clock->elapsed();
    // The record lives behind this raw pointer until finish wraps it in a unique_ptr or the
    // destructor deletes it.
    reply->setProperty(inFlightProperty, QVariant::fromValue(static_cast<void *>(inFlight)));

    // A certificate for another host aborts the reply with its own reason, which finish reports
    // instead of Qt's error.
    checkPeerName(reply, [reply] {
        abortWith(reply, QStringLiteral("the secure connection could not be established "
                                        "(certificate for another server)"));
    });

    QPointer<QNetworkReply> guarded(reply);
    auto abortLater = [guarded](QString reason) {
        return [guarded, reason = std::move(reason)] {
            if (guarded)
                abortWith(guarded, reason);
        };
    };
    // Qt 6.4 keeps reading response headers for as long as they come: without this limit an
    // endless header stream grows the process until the overall deadline.
    inFlight->headersDeadline = inFlight->clock->schedule(
        options.headersDeadline, abortLater(QStringLiteral("the server took too long to answer")));
    // The overall deadline is never rescheduled: it starts now and covers redirects, headers and
    // body.
    inFlight->deadline = inFlight->clock->schedule(
        options.deadline, abortLater(QStringLiteral("the request took too long")));
    if (options.transferTimeout.count() > 0)
        watchSilence(reply);

    auto active = [reply] {
        if (auto *f = inFlightOf(reply))
            f->lastActivity = f->clock->elapsed();
    };
    // Upload progress counts as activity, so a slow upload is not taken for silence.
    connect(reply, &QNetworkReply::uploadProgress, this, active);
    // Each redirect hop gets its own headers deadline, measured from the redirect.
    connect(reply, &QNetworkReply::redirected, this, [this, reply, active, abortLater] {
        active();
        if (auto *f = inFlightOf(reply))
            f->headersDeadline = f->clock->schedule(
                options.headersDeadline,
                abortLater(QStringLiteral("the server took too long to answer")));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, active] {
        active();
        auto *f = inFlightOf(reply);
        if (!f)
            return;
        f->headersDeadline.cancel();
        // A declared Content-Length above the cap aborts the reply before any of the body is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > f->cap)
            abortWith(reply, QStringLiteral("reply too large"));
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, active] {
        active();
        auto *f = inFlightOf(reply);
        // Data can still arrive after an abort; it is ignored.
        if (!f || !f->abortReason.isEmpty())
            return;
        // The check runs before reading, so the body never grows past the cap. With a cap of 8
        // MiB, 7 MiB held and 2 MiB available, the reply is aborted and nothing is appended.
        if (f->body.size() + reply->bytesAvailable() > f->cap) {
            abortWith(reply, QStringLiteral("reply too large"));
            return;
        }
        f->body += reply->readAll();
        reportProgress(reply, *f);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void QnamTransport::reportProgress(QNetworkReply *reply, const InFlight &inFlight) {
    // From the data itself rather than QNetworkReply::downloadProgress, which Qt holds back when
    // it came less than 100 ms of real time after the last one. A decoded (compressed) body has
    // no announced total.
    if (!inFlight.progress)
        return;
    // The callback gets -1 as the total whenever the length is undeclared or the body was encoded.
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = declared.isValid() && reply->rawHeader("Content-Encoding").isEmpty()
                             ? declared.toLongLong()
                             : -1;
    inFlight.progress(inFlight.body.size(), total);
}

void QnamTransport::watchSilence(QNetworkReply *reply) {
    auto *inFlight = inFlightOf(reply);
    if (!inFlight)
        return;
    // The watch sleeps for what remains of the timeout since the last activity. With a 15 s
    // timeout and activity 4 s ago, it checks again in 11 s, and it aborts only after a full 15 s
    // of quiet.
    const qint64 quiet = inFlight->clock->elapsed() - inFlight->lastActivity;
    const qint64 remaining = options.transferTimeout.count() - quiet;
    if (remaining <= 0) {
        abortWith(reply, QStringLiteral("the server stopped answering"));
        return;
    }
    QPointer<QNetworkReply> guarded(reply);
    inFlight->silence = inFlight->clock->schedule(Duration(remaining), [this, guarded] {
        if (guarded)
            watchSilence(guarded);
    });
}

void QnamTransport::finish(QNetworkReply *reply) {
    // Taking the record and clearing the property first means any signal still queued finds
    // nothing and does nothing.
    std::unique_ptr<InFlight> inFlight(inFlightOf(reply));
    reply->setProperty(inFlightProperty, QVariant());
    reply->disconnect(this);
    reply->deleteLater();
    if (!inFlight)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    Result result;
    // Order matters: the transport's own abort reason outranks Qt's error, which outranks the size
    // cap and the length check.
    if (!inFlight->abortReason.isEmpty()) {
        result = TransportFailure{inFlight->abortReason};
    } else if (!status.isValid() ||
               (error != QNetworkReply::NoError && !isStatusError(error, status.toInt()))) {
        // This branch is reached when there was no status line, or an error beyond a 4xx or 5xx
        // status; describe gives the fixed text.
        result = TransportFailure{describe(error)};
    } else if (inFlight->body.size() + reply->bytesAvailable() > inFlight->cap) {
        // Data still buffered at the end is counted too, so the cap holds even for bytes that
        // never raised readyRead.
        result = TransportFailure{QStringLiteral("reply too large")};
    } else {
        if (reply->bytesAvailable() > 0) {
            inFlight->body += reply->readAll();
            reportProgress(reply, *inFlight);
        }
        // Qt reports a body cut short by the server as an error; this also holds where it does
        // not. A decoded (compressed) body has no declared length to compare with.
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // For example, a Content-Length of 1000 with 600 bytes received on a 200 GET fails as
        // ended early; the same on a HEAD or a 304 becomes a Reply.
        if (declared.isValid() && reply->rawHeader("Content-Encoding").isEmpty() &&
            mayHaveBody(inFlight->method, status.toInt()) &&
            inFlight->body.size() < declared.toLongLong()) {
            result = TransportFailure{QStringLiteral("the reply ended early")};
        } else {
            // Headers are copied in the order Qt received them; the body moves out of the record,
            // which is freed when finish returns.
            Reply answer{status.toInt(), std::move(inFlight->body), {}};
            for (const auto &[name, value] : reply->rawHeaderPairs())
                answer.headers.append({name, value});
            result = std::move(answer);
        }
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
