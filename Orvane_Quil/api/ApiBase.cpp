/*
 * Builds request URLs from the configured base URL and the bearer header from the stored token.
 * Both read the environment on every call.
 */
#include "ApiBase.h"

#include <kit/core/Environment.h>

namespace ApiBase {

QUrl url(const QString &apiPath) {
    QUrl base = kit::env().config->baseUrl;
    QString path = base.path();
    // Trailing slashes are trimmed, so a base path "/base/" plus "/mobile/v1" gives
    // "/base/mobile/v1" rather than a double slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    base.setPath(path + apiPath);
    base.setQuery(QString());
    base.setFragment(QString());
    return base;
}

QByteArray bearer() {
    const auto token = kit::env().secureStore->read(QStringLiteral("token"));
    return QByteArrayLiteral("Bearer ") + token.value_or(QString()).toUtf8();
}

} // namespace ApiBase
