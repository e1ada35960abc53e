#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The session as the application keeps it between launches: the token (in the OS secret store),
// the visitor flag, the account signed in and the last push token the backend accepted (in the
// user defaults). Every read goes to the store afresh; nothing is cached here.
//
// What a person keeps on this device (the ID photo, the ratings) belongs to the account that made
// it, so that the next person to sign in on the same computer starts with nothing of theirs. The
// sign-in reply carries nothing but an opaque token, and the token changes with every sign-in, so
// the account is named by what the person signed in with: an employee by the SHA-256 of the
// e-mail address as the backend compares it (trimmed, lower case), never the address itself; a
// visitor by one shared name, whose data is thrown away when a visitor session starts or ends. The
// name is kept under "account" from sign-in to logout.
namespace SessionStore {

inline const QString tokenKey = QStringLiteral("token");
inline const QString guestLoginKey = QStringLiteral("guest_login");
inline const QString pushTokenKey = QStringLiteral("FCMTOKEN");
inline const QString accountKey = QStringLiteral("account");
// Set once the data of the time before accounts were told apart has found its owner.
inline const QString accountsScopedKey = QStringLiteral("accounts_scoped");
inline const QString visitorAccount = QStringLiteral("visitor");
// Where data written while nobody is signed in goes (in practice, nothing does): never into
// someone's account, never into the shared places of old.
inline const QString noAccount = QStringLiteral("signed-out");

// Present means signed in, whatever the text (an empty token counts).
[[nodiscard]] std::optional<QString> token();
void setToken(const QString &token);
void removeToken();

[[nodiscard]] bool isGuestLogin();
void setGuestLogin(bool guest);
void removeGuestLogin();

void setPushToken(const QString &token);

// The account an employee signs in as, from the address typed at sign-in.
[[nodiscard]] QString employeeAccount(const QString &email);
// The account signed in now; noAccount when none is.
[[nodiscard]] QString account();
void setAccount(const QString &account);

// The folder that holds the signed-in account's files (owner-only, created by whoever writes
// there); empty when the application has no data folder.
[[nodiscard]] QString accountFolder(const QString &account = SessionStore::account());
// The folder of the account's cached pictures (under the cache folder, owner-only); empty when
// the application has no cache folder. The picture network's cache follows the account.
[[nodiscard]] QString pictureCacheFolder(const QString &account = SessionStore::account());
// Points the picture network's cache at the account signed in now.
void usePictureCacheOfAccount();
// Deletes everything kept for the account: its folder, its cached pictures and its ratings.
void forgetAccountData(const QString &account);

// Ends the session on this device: token, visitor flag, account and the accepted push token go,
// and so does the catalogue kept for offline use; a visitor's data goes with them, an employee's
// stays for the next sign-in.
void endSession();

// Once, at the first start that tells accounts apart: ratings kept under a bare benefit id and
// the given files from the old shared documents folder move to the account signed in now. With
// nobody signed in they are left where they are, for no account can claim them.
void adoptUnscopedData(const QStringList &fileNames);

// The rating last chosen for a benefit by the account signed in, kept under the account's key
// group and the benefit id's decimal text.
[[nodiscard]] std::optional<double> rating(qint64 benefitId);
void setRating(qint64 benefitId, double rating);

} // namespace SessionStore
