#pragma once

#include "Target.h"
#include "Transport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <variant>

namespace kit::net {

// Percent-encodes outside text as one path segment: only unreserved characters and sub-delimiters
// stay as they are, so "/", "?", "#", "%" (and everything else) can never change the path's
// structure.
[[nodiscard]] QByteArray encodePathSegment(const QString &segment);

// True for "." and ".." (also when written percent-encoded): such a segment would address
// another resource once a URL library or a server removes dot-segments.
[[nodiscard]] bool isDotSegment(const QString &segment);

// True for a segment that must not be sent: a dot-segment, or an empty one (which would address
// the collection itself, "/users/guest/" in place of one visitor).
[[nodiscard]] bool isRefusedSegment(const QString &segment);

// The base URL with each segment appended as one encoded path segment and the query items
// encoded; an empty or dot-segment is refused with a failure instead of a URL.
[[nodiscard]] std::variant<QUrl, TransportFailure>
buildUrl(const QUrl &base, const QStringList &segments,
         const QList<QPair<QString, QString>> &query);

// The one request a target stands for.
[[nodiscard]] std::variant<Request, TransportFailure>
buildRequest(const QUrl &base, const QStringList &segments, const QByteArray &method,
             const Task &task, const Headers &headers);

template <Target T>
[[nodiscard]] std::variant<Request, TransportFailure> buildRequest(const T &target) {
    return buildRequest(target.baseURL(), target.pathSegments(), target.method(), target.task(),
                        target.headers());
}

} // namespace kit::net
