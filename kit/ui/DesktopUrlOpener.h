#pragma once

#include "kit/core/UrlOpener.h"

namespace kit {

// Opens links with the desktop's handlers (browser, mail client, dialer, maps).
class DesktopUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

} // namespace kit
