#pragma once

#include "kit/core/UrlOpener.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kit {

// Opens links with the desktop's handlers (browser, mail client, dialer, maps). Web, mail and
// telephone links are always offered; for any other scheme (geo:, an app's own scheme) the
// desktop is asked once whether it has a handler, and the answer is kept for the process.
class DesktopUrlOpener final : public UrlOpener {
public:
    // Answers whether the desktop has a handler for a scheme; by default `xdg-mime`.
    using HandlerQuery = std::function<bool(const QString &scheme)>;

    DesktopUrlOpener();
    explicit DesktopUrlOpener(HandlerQuery query);

    [[nodiscard]] bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;

    // The desktop's own answer: a default application for x-scheme-handler/<scheme>.
    [[nodiscard]] static bool xdgHasHandler(const QString &scheme);

private:
    HandlerQuery query;
    mutable QHash<QString, bool> answers;
};

} // namespace kit
