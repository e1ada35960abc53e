#pragma once

#include "kit/core/net/Transport.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcApp) // "orvane.app"

// The application's console: replies, errors and a few fixed texts. Diagnostic only; secrets in
// replies are redacted before they are written.
namespace Console {

void write(const QString &line);
// "HTTP 401, body {...}" with secrets redacted, or "failure: <description>".
[[nodiscard]] QString describe(const kit::net::Result &result);
inline void write(const kit::net::Result &result) { write(describe(result)); }

} // namespace Console
