/*
 * Finds the secret-store module's entry point, at the given path or next to the executable, and
 * passes the request on; without it, done gets nullptr through the event loop.
 */
#include "KeychainSecureStore.h"

#include "kit/core/Modules.h"

#include <QCoreApplication>

namespace kit {

void KeychainSecureStore::load(const QStringList &keys, Loaded done, const QString &modulePath) {
    const QString path = modulePath.isEmpty() ? kit::modulePath(moduleFileName) : modulePath;
    if (auto *entry = reinterpret_cast<OrvaneLoadSecureStore *>(
            moduleEntry(path, "orvaneLoadSecureStore", "secret-store"))) {
        entry(keys, serviceName, done);
        return;
    }
    // Answered through the event loop, as when the store answers.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done)] { done(nullptr); },
        Qt::QueuedConnection);
}

} // namespace kit
