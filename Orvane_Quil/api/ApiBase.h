#pragma once

#include <kit/core/net/Transport.h>

#include <QString>
#include <QUrl>

// What both request-target families share: where the API lives and the headers they send.
namespace ApiBase {

// The configured backend with the given API path ("/mobile/v1/" or "/mobile/v1").
[[nodiscard]] QUrl url(const QString &apiPath);

// "Bearer " followed by the session token read now from the secret store ("Bearer " alone when
// none is stored).
[[nodiscard]] QByteArray bearer();

inline const QByteArray authorizationHeader = QByteArrayLiteral("Authorization");
inline const QByteArray contentTypeHeader = QByteArrayLiteral("Content-Type");
inline const QByteArray jsonContentType = QByteArrayLiteral("application/json");

} // namespace ApiBase
