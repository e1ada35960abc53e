/*
 * Loads the document module when a page area is first asked for and builds the page area through
 * the module's exported entry point. An empty modulePath selects the module's default file name.
 */
#include "DocumentPages.h"

#include "kit/core/Modules.h"


namespace kit {

std::unique_ptr<DocumentPages> DocumentPages::make(QWidget *parent, const QString &modulePath) {
    const QString path = modulePath.isEmpty() ? kit::modulePath(moduleFileName) : modulePath;
    auto *make = reinterpret_cast<OrvaneMakeDocumentPages *>(
        moduleEntry(path, "orvaneMakeDocumentPages", "document"));
    // The entry is missing when the module or its symbol cannot be loaded.
    if (!make)
        return nullptr;
    return std::unique_ptr<DocumentPages>(make(parent));
}

} // namespace kit
