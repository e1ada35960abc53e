#include "SessionStore.h"

#include "kit/core/Environment.h"

namespace SessionStore {

std::optional<QString> token() { return kit::env().secureStore->read(tokenKey); }

void setToken(const QString &token) { kit::env().secureStore->write(tokenKey, token); }

void removeToken() { kit::env().secureStore->remove(tokenKey); }

bool isGuestLogin() { return kit::env().defaults->boolValue(guestLoginKey); }

void setGuestLogin(bool guest) { kit::env().defaults->setBool(guestLoginKey, guest); }

void removeGuestLogin() { kit::env().defaults->removeObject(guestLoginKey); }

void setPushToken(const QString &token) { kit::env().defaults->set(pushTokenKey, token); }

std::optional<double> rating(qint64 benefitId) {
    return kit::env().defaults->doubleValue(QString::number(benefitId));
}

void setRating(qint64 benefitId, double rating) {
    kit::env().defaults->setDouble(QString::number(benefitId), rating);
}

} // namespace SessionStore
