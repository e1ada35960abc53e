/*
 * Keeps secrets only in a hash in process memory, so they are lost with the object; read gives
 * nullopt for an unknown key, and write replaces any earlier value.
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

void MemorySecureStore::write(const QString &key, const QString &value) { values.insert(key, value); }

void MemorySecureStore::remove(const QString &key) { values.remove(key); }

} // namespace kit
