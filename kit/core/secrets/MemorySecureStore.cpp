/*
 * Keeps secrets in a hash for this process only: writing an existing key replaces its value, and
 * removing an absent key does nothing.
 */
#include "SecureStore.h"

#include <QHash>

namespace kit {

std::optional<QString> MemorySecureStore::read(const QString &key) const {
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySecureStore::write(const QString &key, const QString &value) {
    values.insert(key, value);
}

void MemorySecureStore::remove(const QString &key) {
    values.remove(key);
}

std::shared_ptr<SecureStore> makeProcessOnlySecureStore() {
    qWarning("No secret store is reachable: the session lasts for this process only.");
    return std::make_shared<MemorySecureStore>();
}

} // namespace kit
