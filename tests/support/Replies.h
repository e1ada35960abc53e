#pragma once

// Replies as the backend sends them, for the fake transport's queue and for tables of results:
// one place that knows the reply's shape (status, body, content type) and the list envelope, so
// that a test names only what it is about.

#include "kit/core/net/Transport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace replies {

// An HTTP reply of any status with a body of the given type.
inline kit::net::Result reply(int status, const QByteArray &body, const QByteArray &contentType) {
    return kit::net::Reply{status, body, {{QByteArrayLiteral("Content-Type"), contentType}}};
}

// A JSON reply (or what a JSON endpoint answered: an HTML error page, an empty body), as
// FakeTransport::respondJson queues it.
inline kit::net::Result json(int status, const QByteArray &body) {
    return reply(status, body, QByteArrayLiteral("application/json"));
}

// No HTTP reply at all.
inline kit::net::Result failure(const QString &description) {
    return kit::net::TransportFailure{description};
}

// The body of a list reply: the items in the backend's envelope, {"data":[…]}.
inline QByteArray list(const QJsonArray &items) {
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), items}})
        .toJson(QJsonDocument::Compact);
}

} // namespace replies
