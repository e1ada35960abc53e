// The document module (orvane_documents.so), loaded by kit::DocumentPages::make: PDF pages drawn
// by Qt Pdf. It needs nothing of the executable that loads it.
#include "kit/ui/documents/DocumentPages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPinchGesture>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr qreal minimumZoom = 0.25;
constexpr qreal maximumZoom = 8.0;

// Marks the page areas this module made, for the accessibility factory.
constexpr char pagesProperty[] = "orvaneDocumentPages";

// One page for a screen reader: its number as the name, its words as the description. The
// pages draw as pictures, so without this a screen reader would find nothing to read.
class PageAccessible final : public QAccessibleInterface {
public:
    PageAccessible(QPdfView *view, int page) : view(view), page(page) {}

    [[nodiscard]] bool isValid() const override {
        return view && view->document() && page < view->document()->pageCount();
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override {
        return view ? view->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(view.data());
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name) {
            //: A page of a document as a screen reader names it; %1 its number, %2 how many.
            //% "Page %1 of %2"
            return qtTrId("str_kit_document_page").arg(page + 1).arg(view->document()->pageCount());
        }
        if (kind == QAccessible::Description || kind == QAccessible::Value)
            return view->document()->getAllText(page).text();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    // The area the pages are drawn in: where the page is within it depends on the scroll and
    // the zoom, and a reader needs only somewhere to point.
    [[nodiscard]] QRect rect() const override {
        if (!view)
            return {};
        const QWidget *area = view->viewport();
        return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Paragraph; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !view || !view->isVisible();
        return state;
    }

private:
    QPointer<QPdfView> view;
    int page;
};

// The page area as a document whose children are its pages.
class PagesAccessible final : public QAccessibleWidget {
public:
    explicit PagesAccessible(QPdfView *view) : QAccessibleWidget(view, QAccessible::Document) {}

    [[nodiscard]] int childCount() const override { return pageCount(); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= pageCount())
            return nullptr;
        const QPdfDocument *document = pages()->document();
        // Pages are made once per document; another document makes new ones.
        if (document != shownDocument) {
            forget();
            shownDocument = document;
        }
        if (static_cast<std::size_t>(index) >= ids.size())
            ids.resize(index + 1, 0);
        if (!ids[index])
            ids[index] =
                QAccessible::registerAccessibleInterface(new PageAccessible(pages(), index));
        return QAccessible::accessibleInterface(ids[index]);
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] && QAccessible::accessibleInterface(ids[i]) == child)
                return int(i);
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    [[nodiscard]] QPdfView *pages() const { return static_cast<QPdfView *>(widget()); }
    [[nodiscard]] int pageCount() const {
        const QPdfDocument *document = pages()->document();
        return document && document->status() == QPdfDocument::Status::Ready ? document->pageCount()
                                                                             : 0;
    }
    // The pages of a document no longer shown; those of the last one go with the accessibility
    // cache, which owns every registered interface.
    void forget() const {
        for (const QAccessible::Id id : ids) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
        ids.clear();
    }

    mutable std::vector<QAccessible::Id> ids;
    mutable const QPdfDocument *shownDocument = nullptr;
};

QAccessibleInterface *pagesAccessibleFactory(const QString &, QObject *object) {
    auto *view = qobject_cast<QPdfView *>(object);
    if (view && view->property(pagesProperty).toBool())
        return new PagesAccessible(view);
    return nullptr;
}

class PdfPages final : public QObject, public kit::DocumentPages {
public:
    explicit PdfPages(QWidget *parent) : view(new QPdfView(parent)) {
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view->viewport()->installEventFilter(this);
        view->viewport()->grabGesture(Qt::PinchGesture);
        view->setProperty(pagesProperty, true);
        static const bool readable = [] {
            QAccessible::installFactory(pagesAccessibleFactory);
            return true;
        }();
        Q_UNUSED(readable)
    }

    ~PdfPages() override {
        // The page area draws from the document, and the document reads from the buffer.
        delete view.data();
        delete document;
    }
    PdfPages(const PdfPages &) = delete;
    PdfPages &operator=(const PdfPages &) = delete;

    [[nodiscard]] QWidget *widget() const override { return view; }

    Status load(const QByteArray &bytes, std::function<void(bool)> settled) override {
        if (view)
            view->setDocument(nullptr);
        delete document;
        buffer.close();
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document = new QPdfDocument(this);
        document->load(&buffer);
        if (showsPages())
            return Status::Ready;
        if (document->status() != QPdfDocument::Status::Loading)
            return Status::Unreadable;
        connect(document, &QPdfDocument::statusChanged, this,
                [this, settled = std::move(settled)](QPdfDocument::Status status) {
                    if (status != QPdfDocument::Status::Ready &&
                        status != QPdfDocument::Status::Error)
                        return;
                    disconnect(document, &QPdfDocument::statusChanged, this, nullptr);
                    settled(showsPages());
                });
        return Status::Loading;
    }

    [[nodiscard]] int pageCount() const override {
        return document && document->status() == QPdfDocument::Status::Ready ? document->pageCount()
                                                                             : 0;
    }

    [[nodiscard]] QString pageText(int page) const override {
        if (page < 0 || page >= pageCount())
            return {};
        return document->getAllText(page).text();
    }

    void zoomBy(double factor) override {
        if (!view || pageCount() == 0)
            return;
        qreal current = view->zoomFactor();
        if (view->zoomMode() != QPdfView::ZoomMode::Custom) {
            // Continue from the fitted size the pages have now.
            const qreal pageWidth = document->pagePointSize(0).width() * view->logicalDpiX() / 72.0;
            const QMargins margins = view->documentMargins();
            if (pageWidth > 0)
                current =
                    (view->viewport()->width() - margins.left() - margins.right()) / pageWidth;
            view->setZoomMode(QPdfView::ZoomMode::Custom);
        }
        view->setZoomFactor(std::clamp(current * factor, minimumZoom, maximumZoom));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Testing the event's type first keeps the view's pointer untouched while its widgets are
        // being torn down (their events still pass through here then).
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::NativeGesture && type != QEvent::Gesture)
            return false;
        if (!view || watched != view->viewport())
            return false;
        if (type == QEvent::Wheel) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            if (!(wheel->modifiers() & Qt::ControlModifier))
                return false;
            zoomBy(std::pow(1.0015, wheel->angleDelta().y()));
            return true;
        }
        if (type == QEvent::NativeGesture) {
            const auto *gesture = static_cast<QNativeGestureEvent *>(event);
            if (gesture->gestureType() != Qt::ZoomNativeGesture)
                return false;
            zoomBy(1.0 + gesture->value());
            return true;
        }
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            zoomBy(pinch->scaleFactor());
            gestures->accept(pinch);
            return true;
        }
        return false;
    }

private:
    // The document is ready with pages to show, and the view shows them.
    bool showsPages() {
        if (pageCount() == 0)
            return false;
        if (view) {
            view->setDocument(document);
            if (QAccessible::isActive()) {
                // The pages a screen reader finds are those of the new document.
                QAccessibleEvent changed(view.data(), QAccessible::ObjectReorder);
                QAccessible::updateAccessibility(&changed);
            }
        }
        return true;
    }

    QPointer<QPdfView> view;
    QPdfDocument *document = nullptr;
    QBuffer buffer;
};

} // namespace

extern "C" Q_DECL_EXPORT kit::DocumentPages *orvaneMakeDocumentPages(QWidget *parent) {
    return new PdfPages(parent);
}
