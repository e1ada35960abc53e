#pragma once

#include "kit/core/UrlOpener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace kit {

// Records what would have been opened; tests read it back.
class RecordingUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override {
        return !refusedSchemes.contains(url.scheme());
    }
    bool open(const QUrl &url) override {
        opened.append(url);
        return canOpen(url);
    }
    QList<QUrl> opened;
    QStringList refusedSchemes;
};

} // namespace kit
