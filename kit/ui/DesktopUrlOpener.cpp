#include "DesktopUrlOpener.h"

#include <QDesktopServices>

namespace kit {

bool DesktopUrlOpener::canOpen(const QUrl &url) const {
    // Only schemes a desktop has handlers for; the phone's app-specific schemes are not.
    static const QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"),
                                        QStringLiteral("mailto"), QStringLiteral("tel")};
    return url.isValid() && schemes.contains(url.scheme());
}

bool DesktopUrlOpener::open(const QUrl &url) {
    return canOpen(url) && QDesktopServices::openUrl(url);
}

} // namespace kit
