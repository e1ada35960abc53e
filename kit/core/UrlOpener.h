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
