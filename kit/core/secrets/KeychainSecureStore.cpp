#include "KeychainSecureStore.h"

#include "kit/core/Modules.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

namespace kit {

void KeychainSecureStore::load(const QStringList &keys, Loaded done, const QString &modulePath) {
    const QString path = modulePath.isEmpty() ? kit::modulePath(moduleFileName) : modulePath;
    // Each module is tried once and never unloaded: the stores and their jobs come from its code.
    static QHash<QString, OrvaneLoadSecureStore *> entries;
    auto it = entries.constFind(path);
    if (it == entries.constEnd()) {
        QLibrary module(path);
        auto *entry =
            reinterpret_cast<OrvaneLoadSecureStore *>(module.resolve("orvaneLoadSecureStore"));
        if (entry)
            qCDebug(moduleLog, "The secret-store module was loaded from %s", qPrintable(path));
        else
            qWarning("The secret-store module could not be loaded: %s",
                     qPrintable(module.errorString()));
        it = entries.insert(path, entry);
    }
    if (*it) {
        (*it)(keys, serviceName, done);
        return;
    }
    // Answered through the event loop, as when the store answers.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done)] { done(nullptr); },
        Qt::QueuedConnection);
}

} // namespace kit
