#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <variant>

namespace kit::net {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Where a request may be redirected.
enum class Redirects {
    None,      // API requests (they carry the session token): a 3xx arrives as a reply
    HttpsOnly, // pictures and documents (never carry credentials): up to 3 hops, https only
};

// Bytes received so far and the announced total (-1 when the server sent no length).
using Progress = std::function<void(qint64 received, qint64 total)>;

// One HTTP request as the transport sends it.
struct Request {
    QByteArray method;  // "GET", "POST", "PUT", "DELETE"
    QUrl url;
    Headers headers;
    QByteArray body;    // empty: no body
    Redirects redirects = Redirects::None;
    qint64 maxBodyBytes = 0; // 0: the transport's own cap
    Progress progress = {};  // optional, called on the main thread while the body arrives
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    [[nodiscard]] bool hasHeader(const QByteArray &name) const;
};

// An HTTP reply, whatever its status.
struct Reply {
    int statusCode = 0;
    QByteArray body;
    Headers headers;
};

// No HTTP reply at all: no connection, TLS refused, deadline passed, body too large, cancelled.
struct TransportFailure {
    QString description;  // never contains the request URL
};

using Result = std::variant<Reply, TransportFailure>;
using Completion = std::function<void(const Result &)>;

// Sends requests and delivers the result later, on the main thread. The product's transport is
// QNetworkAccessManager with the safe settings; tests use a recording fake.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(const Request &request, Completion completion) = 0;
};

} // namespace kit::net
