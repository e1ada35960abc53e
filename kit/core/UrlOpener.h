#pragma once

#include <QList>
#include <QUrl>

namespace kit {

// Opens tel:, mailto:, web pages and map links in other applications.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    [[nodiscard]] virtual bool canOpen(const QUrl &url) const = 0;
    virtual bool open(const QUrl &url) = 0;
};

} // namespace kit
