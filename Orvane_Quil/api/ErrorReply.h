#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading the backend's small JSON replies that are not records.

// The error code of an error reply: a JSON object whose member "err_code" is text. Anything else
// (not JSON, not an object, no such member, a number) carries no code. Codes compare exactly.
[[nodiscard]] std::optional<QString> errorCode(const QByteArray &body);

// The session token of a sign-in reply: a JSON object whose member "id_token" is text.
[[nodiscard]] std::optional<QString> idToken(const QByteArray &body);
