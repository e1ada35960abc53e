#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kit {

// A document's pages, one under the other and fitted to the width, zoomed with Ctrl and the wheel
// or a pinch. Screen readers meet the page area as a document with one child per page, named by
// its number and described by its words. The PDF engine behind them is large and only the document
// viewer needs it, so it is built into a separate module, loaded when the first page area is asked
// for: starting the app maps none of it.
class DocumentPages {
public:
    enum class Status { Ready, Loading, Unreadable };

    // The module's file name, next to the executable.
    static inline const QString moduleFileName = QStringLiteral("orvane_documents.so");

    // A page area under `parent`, or none when the module cannot be loaded (said once, as a
    // warning).
    [[nodiscard]] static std::unique_ptr<DocumentPages> make(QWidget *parent,
                                                             const QString &modulePath = {});

    DocumentPages() = default;
    virtual ~DocumentPages() = default;
    DocumentPages(const DocumentPages &) = delete;
    DocumentPages &operator=(const DocumentPages &) = delete;

    // The page area; its parent owns it.
    [[nodiscard]] virtual QWidget *widget() const = 0;
    // Reads the document from `bytes` (kept in memory while it shows) in place of the one before.
    // A document still Loading reports once through `settled`: true when it shows its pages.
    virtual Status load(const QByteArray &bytes, std::function<void(bool shows)> settled) = 0;
    // The pages of the document that shows; 0 when none does.
    [[nodiscard]] virtual int pageCount() const = 0;
    // The words of a page (from 0), as a screen reader finds them on the page area's children.
    [[nodiscard]] virtual QString pageText(int page) const = 0;
    // Scales the pages from the size they have now, within the zoom bounds.
    virtual void zoomBy(double factor) = 0;
};

} // namespace kit

// The module's entry point, orvaneMakeDocumentPages: a new page area under `parent`, owned by the
// caller.
using OrvaneMakeDocumentPages = kit::DocumentPages *(QWidget *parent);
