/*
 * Writes console lines at info level under the orvane.app category. It renders a transport result
 * as text, with reply bodies passed through redactedBody.
 */
#include "Console.h"

#include "kit/core/net/NetworkLog.h"

Q_LOGGING_CATEGORY(lcApp, "orvane.app")

namespace Console {

void write(const QString &line) { qCInfo(lcApp).noquote() << line; }

QString describe(const kit::net::Result &result) {
    if (const auto *failure = std::get_if<kit::net::TransportFailure>(&result))
        return u"failure: " + failure->description;
    const auto &reply = std::get<kit::net::Reply>(result);
    return u"HTTP " + QString::number(reply.statusCode) + u", body " +
           kit::net::redactedBody(reply.body);
}

} // namespace Console
