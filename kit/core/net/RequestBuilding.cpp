/*
 * Turns a base URL, path segments, query pairs and a task into a Request, or into a
 * TransportFailure before anything is sent. Each segment is percent-encoded on its own, including
 * '/' and the sub-delimiters. Empty and dot segments are refused, so no segment can climb out of
 * or restructure the path.
 */
#include "RequestBuilding.h"

#include <QJsonDocument>

namespace kit::net {

namespace {
// RFC 3986 sub-delims; unreserved characters are never encoded by toPercentEncoding.
const QByteArray subDelimiters = QByteArrayLiteral("!$&'()*+,;=");
} // namespace

QByteArray encodePathSegment(const QString &segment) {
    return QUrl::toPercentEncoding(segment, subDelimiters);
}

// The decoded form is checked too, so "%2E%2E" counts as "..".
bool isDotSegment(const QString &segment) {
    auto isDots = [](const QString &text) { return text == u"." || text == u".."; };
    return isDots(segment) || isDots(QUrl::fromPercentEncoding(segment.toUtf8()));
}

bool isRefusedSegment(const QString &segment) {
    return segment.isEmpty() || isDotSegment(segment);
}

std::variant<QUrl, TransportFailure> buildUrl(const QUrl &base, const QStringList &segments,
                                              const QList<QPair<QString, QString>> &query) {
    if (!base.isValid() || base.isRelative())
        return TransportFailure{QStringLiteral("invalid base URL")};
    QByteArray path = base.path(QUrl::FullyEncoded).toUtf8();
    // Only a trailing slash is dropped before appending. For example, base path "/api/" with
    // segments "a b" and "x/y" becomes "/api/a%20b/x%2Fy".
    if (!segments.isEmpty()) {
        if (path.endsWith('/'))
            path.chop(1);
        for (const QString &segment : segments) {
            if (isRefusedSegment(segment))
                return TransportFailure{
                    QStringLiteral("refused an empty or dot-segment in the request path")};
            path += '/' + encodePathSegment(segment);
        }
    }
    QUrl url = base;
    // The path is already fully encoded: the tolerant parser keeps %2F, %3F, %23 and %25 as they
    // are, so the segments cannot be split or merged afterwards.
    url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QByteArray encoded;
        // Names and values are encoded with no exceptions, so '&', '=' or '+' inside them cannot
        // split a pair.
        for (const auto &[name, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::TolerantMode);
    }
    // Any fragment from the base is cleared.
    url.setFragment(QString());
    if (!url.isValid())
        return TransportFailure{QStringLiteral("invalid request URL")};
    return url;
}

std::variant<Request, TransportFailure> buildRequest(const QUrl &base, const QStringList &segments,
                                                     const QByteArray &method, const Task &task,
                                                     const Headers &headers) {
    // Only a UrlQuery task adds query pairs; any other task leaves the base's query as it is.
    const auto *queryTask = std::get_if<UrlQuery>(&task);
    auto url =
        buildUrl(base, segments, queryTask ? queryTask->items : QList<QPair<QString, QString>>{});
    if (auto *failure = std::get_if<TransportFailure>(&url))
        return *failure;
    Request request;
    request.method = method;
    request.url = std::get<QUrl>(url);
    request.headers = headers;
    // Only a JsonBody task gets a body, as compact JSON; other tasks leave it empty.
    if (const auto *json = std::get_if<JsonBody>(&task))
        request.body = QJsonDocument(json->object).toJson(QJsonDocument::Compact);
    return request;
}

} // namespace kit::net
