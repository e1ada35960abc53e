#pragma once

#include <QString>
#include <QUrl>

namespace kit {

// What the platform hands a scene to continue: on the desktop, a link opened with --open-link or
// forwarded from another start of the app.
struct UserActivity {
    // The type of an activity that carries a web page link.
    static inline const QString browsingWebType = QStringLiteral("NSUserActivityTypeBrowsingWeb");

    QString activityType;
    QUrl webpageURL; // empty when the activity carries no web page

    [[nodiscard]] static UserActivity browsingWeb(const QUrl &url) {
        return {browsingWebType, url};
    }
};

} // namespace kit
