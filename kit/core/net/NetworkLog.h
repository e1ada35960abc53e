#pragma once

#include "Transport.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcNetwork) // "orvane.network"

namespace kit::net {

// The request logging plug-in: one line per request and one per reply, with every secret the
// client handles replaced by "<redacted>" by structure (header names, JSON member names, path
// positions), never by searching the text.

// "Authorization" (and other credential headers) keep their name, lose their value.
[[nodiscard]] QString redactedHeaders(const Headers &headers);

// The segment after "user" (push token) and after "users/guest" (visitor code) is redacted, and
// so are query values named like the secret JSON members below.
[[nodiscard]] QString redactedUrl(const QUrl &url);

// JSON: the values of "password", "newPassword", "id_token", "key", "token" and
// "registrationToken" are redacted at any depth; members keep their order and scalars their
// spelling. "JSON" means what the decoders accept (the same strict parser): any other body is
// described, not shown. A document that is a single scalar is shown as it is.
[[nodiscard]] QString redactedBody(const QByteArray &body);

void logRequest(const Request &request);
void logResult(const Request &request, const Result &result);

} // namespace kit::net
