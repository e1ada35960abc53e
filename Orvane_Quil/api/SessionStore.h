#pragma once

#include <QString>

#include <optional>

// The session as the application keeps it between launches: the token (in the OS secret store),
// the visitor flag and the last push token the backend accepted (in the user defaults). Every read
// goes to the store afresh; nothing is cached here.
namespace SessionStore {

inline const QString tokenKey = QStringLiteral("token");
inline const QString guestLoginKey = QStringLiteral("guest_login");
inline const QString pushTokenKey = QStringLiteral("FCMTOKEN");

// Present means signed in, whatever the text (an empty token counts).
[[nodiscard]] std::optional<QString> token();
void setToken(const QString &token);
void removeToken();

[[nodiscard]] bool isGuestLogin();
void setGuestLogin(bool guest);
void removeGuestLogin();

void setPushToken(const QString &token);

// The rating last chosen for a benefit, kept under the benefit id's decimal text.
[[nodiscard]] std::optional<double> rating(qint64 benefitId);
void setRating(qint64 benefitId, double rating);

} // namespace SessionStore
