#include "SessionStore.h"

#include "DistanceOrigin.h"

#include "AccountDatabase.h"
#include "KeptCatalogue.h"
#include "kit/core/Environment.h"
#include "kit/core/Files.h"
#include "kit/core/net/PictureNetwork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace SessionStore {

namespace {

QString sha256Hex(const QString &text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ratingsGroup(const QString &account) {
    return QStringLiteral("ratings/") + account;
}

QString ratingKey(const QString &account, qint64 benefitId) {
    return ratingsGroup(account) + u'/' + QString::number(benefitId);
}

// The defaults answer by key and offer no list of their keys; the product's store is an INI file
// written through on every change, so the file itself lists them as they are now.
QStringList storedKeys() {
    const auto *file = dynamic_cast<const kit::SettingsUserDefaults *>(kit::env().defaults.get());
    return file ? QSettings(file->filePath(), QSettings::IniFormat).allKeys() : QStringList();
}

QString documentsFolder() {
    const QString data = kit::env().files.dataDirectory;
    return data.isEmpty() ? QString() : data + QStringLiteral("/Documents");
}

// A session from before accounts were told apart: its sign-in left no address behind, so the
// session itself (by its token's hash) names the account.
QString accountOfOlderSession(const QString &token) {
    return isGuestLogin() ? visitorAccount : QStringLiteral("session-") + sha256Hex(token);
}

void moveRatings(const QString &owner) {
    kit::UserDefaults &defaults = *kit::env().defaults;
    // Ratings were kept under the benefit id alone; nothing else is stored under a bare number.
    static const QRegularExpression benefitId(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    for (const QString &key : storedKeys()) {
        bool ok = false;
        const qint64 id = key.toLongLong(&ok);
        if (!ok || !benefitId.match(key).hasMatch())
            continue;
        const std::optional<double> rating = defaults.doubleValue(key);
        if (rating && !defaults.value(ratingKey(owner, id)))
            defaults.setDouble(ratingKey(owner, id), *rating);
        defaults.removeObject(key);
    }
}

void moveFiles(const QString &owner, const QStringList &fileNames) {
    const QString from = documentsFolder();
    const QString to = accountFolder(owner);
    if (from.isEmpty() || to.isEmpty())
        return;
    for (const QString &name : fileNames) {
        const QString old = from + u'/' + name;
        if (!QFile::exists(old) || !kit::ensurePrivateDirectory(to))
            continue;
        // A file the account already has is newer than the shared one: the shared one stays.
        QFile::rename(old, to + u'/' + name);
    }
}

} // namespace

std::optional<QString> token() {
    return kit::env().secureStore->read(tokenKey);
}

void setToken(const QString &token) {
    kit::env().secureStore->write(tokenKey, token);
}

void removeToken() {
    kit::env().secureStore->remove(tokenKey);
}

bool isGuestLogin() {
    return kit::env().defaults->boolValue(guestLoginKey);
}

void setGuestLogin(bool guest) {
    kit::env().defaults->setBool(guestLoginKey, guest);
}

void removeGuestLogin() {
    kit::env().defaults->removeObject(guestLoginKey);
}

void setPushToken(const QString &token) {
    kit::env().defaults->set(pushTokenKey, token);
}

QString employeeAccount(const QString &email) {
    return QStringLiteral("user-") + sha256Hex(email.trimmed().toLower());
}

QString account() {
    const std::optional<QString> stored = kit::env().defaults->string(accountKey);
    return stored && !stored->isEmpty() ? *stored : noAccount;
}

void setAccount(const QString &account) {
    kit::env().defaults->set(accountKey, account);
    usePictureCacheOfAccount();
}

QString pictureCacheFolder(const QString &account) {
    const QString cache = kit::env().files.cacheDirectory;
    return cache.isEmpty()
               ? QString()
               : cache + QStringLiteral("/accounts/") + account + QStringLiteral("/pictures");
}

void usePictureCacheOfAccount() {
    kit::setPictureCacheFolder(kit::env().pictures.get(), pictureCacheFolder());
}

QString accountFolder(const QString &account) {
    const QString documents = documentsFolder();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/accounts/") + account;
}

void forgetAccountData(const QString &account) {
    AccountDatabase::close(account);
    if (const QString folder = accountFolder(account); !folder.isEmpty())
        QDir(folder).removeRecursively();
    if (const QString pictures = pictureCacheFolder(account); !pictures.isEmpty())
        QDir(QFileInfo(pictures).absolutePath()).removeRecursively();
    // The ratings are one key group: removing the group removes them all.
    kit::env().defaults->removeObject(ratingsGroup(account));
    DistanceOrigin::forget(account);
}

void endSession() {
    const QString ending = account();
    // What the catalogue kept is only for speed and belongs to this session's person; what
    // other features keep in the account's store (saved benefits) stays for the next sign-in.
    KeptCatalogue::forget(ending);
    removeToken();
    removeGuestLogin();
    kit::env().defaults->removeObject(accountKey);
    // The pictures cached for the session are, like the kept catalogue, only for speed.
    usePictureCacheOfAccount();
    if (const QString pictures = pictureCacheFolder(ending); !pictures.isEmpty())
        QDir(pictures).removeRecursively();
    if (ending == visitorAccount)
        forgetAccountData(ending);
    // The backend was asked to forget this device's token with the session.
    kit::env().defaults->removeObject(pushTokenKey);
}

void adoptUnscopedData(const QStringList &fileNames) {
    kit::UserDefaults &defaults = *kit::env().defaults;
    if (defaults.boolValue(accountsScopedKey))
        return;
    defaults.setBool(accountsScopedKey, true);
    const std::optional<QString> current = token();
    if (!current)
        return;
    if (!defaults.string(accountKey))
        setAccount(accountOfOlderSession(*current));
    const QString owner = account();
    moveRatings(owner);
    moveFiles(owner, fileNames);
}

std::optional<double> rating(qint64 benefitId) {
    return kit::env().defaults->doubleValue(ratingKey(account(), benefitId));
}

void setRating(qint64 benefitId, double rating) {
    kit::env().defaults->setDouble(ratingKey(account(), benefitId), rating);
}

} // namespace SessionStore
