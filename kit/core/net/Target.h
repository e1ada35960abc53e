#pragma once

#include "Transport.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <concepts>
#include <variant>

namespace kit::net {

// What a request carries besides its URL path and headers.
struct PlainRequest {}; // neither body nor query
struct JsonBody {       // the object, serialised compactly, as the body
    QJsonObject object;
};
struct UrlQuery { // parameters in the URL's query string, no body
    QList<QPair<QString, QString>> items;
};
using Task = std::variant<PlainRequest, JsonBody, UrlQuery>;

// A request target: a value that answers everything needed to build one HTTP request. Each
// element of pathSegments() becomes exactly one path segment after the base URL's path.
template <typename T>
concept Target = requires(const T &target) {
    { target.baseURL() } -> std::convertible_to<QUrl>;
    { target.pathSegments() } -> std::convertible_to<QStringList>;
    { target.method() } -> std::convertible_to<QByteArray>;
    { target.task() } -> std::convertible_to<Task>;
    { target.headers() } -> std::convertible_to<Headers>;
};

} // namespace kit::net
