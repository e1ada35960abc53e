#include "DocumentPages.h"

#include "kit/core/Modules.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

namespace kit {

std::unique_ptr<DocumentPages> DocumentPages::make(QWidget *parent, const QString &modulePath) {
    const QString path = modulePath.isEmpty() ? kit::modulePath(moduleFileName) : modulePath;
    // Each module is tried once and never unloaded: the pages' widgets come from its code.
    static QHash<QString, OrvaneMakeDocumentPages *> entries;
    auto it = entries.constFind(path);
    if (it == entries.constEnd()) {
        QLibrary module(path);
        auto *make =
            reinterpret_cast<OrvaneMakeDocumentPages *>(module.resolve("orvaneMakeDocumentPages"));
        if (make)
            qCDebug(moduleLog, "The document module was loaded from %s", qPrintable(path));
        else
            qWarning("The document module could not be loaded: %s",
                     qPrintable(module.errorString()));
        it = entries.insert(path, make);
    }
    if (!*it)
        return nullptr;
    return std::unique_ptr<DocumentPages>((*it)(parent));
}

} // namespace kit
