// The document module (orvane_documents.so), loaded by kit::DocumentPages::make: PDF pages drawn
// by Qt Pdf. It needs nothing of the executable that loads it.
#include "kit/ui/DocumentPages.h"

#include <QBuffer>
#include <QEvent>
#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPinchGesture>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Zoom factors are clamped to this range by zoomBy().
constexpr qreal minimumZoom = 0.25;
constexpr qreal maximumZoom = 8.0;

class PdfPages final : public QObject, public kit::DocumentPages {
public:
    // The view belongs to parent. Its viewport's wheel, native gesture and pinch events pass
    // through eventFilter().
    explicit PdfPages(QWidget *parent) : view(new QPdfView(parent)) {
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view->viewport()->installEventFilter(this);
        view->viewport()->grabGesture(Qt::PinchGesture);
    }

    ~PdfPages() override {
        // The page area draws from the document, and the document reads from the buffer.
        delete view.data();
        delete document;
    }
    PdfPages(const PdfPages &) = delete;
    PdfPages &operator=(const PdfPages &) = delete;

    [[nodiscard]] QWidget *widget() const override { return view; }

    // The old document is detached from the view before it is deleted. The buffer is then refilled
    // with a copy of the new bytes and reopened. The result is Ready at once, Loading (settled
    // later) or Unreadable.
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
        // If a later load() deletes this document before it settles, the connection goes with it
        // and settled is never called.
        connect(document, &QPdfDocument::statusChanged, this,
                [this, settled = std::move(settled)](QPdfDocument::Status status) {
                    if (status != QPdfDocument::Status::Ready &&
                        status != QPdfDocument::Status::Error)
                        return;
                    // Dropping the connection here makes settled run once, on the first Ready or
                    // Error.
                    disconnect(document, &QPdfDocument::statusChanged, this, nullptr);
                    settled(showsPages());
                });
        return Status::Loading;
    }

    // This is 0 when there is no document or while it is not Ready.
    [[nodiscard]] int pageCount() const override {
        return document && document->status() == QPdfDocument::Status::Ready ? document->pageCount()
                                                                             : 0;
    }

    void zoomBy(double factor) override {
        if (!view || pageCount() == 0)
            return;
        qreal current = view->zoomFactor();
        // Example: a 612 pt wide page at 96 dpi is 816 px. A viewport 836 px wide with 10 px
        // margins on each side gives a current zoom of 1.0. With a zero page width the view's own
        // factor is kept.
        if (view->zoomMode() != QPdfView::ZoomMode::Custom) {
            // Continue from the fitted size the pages have now.
            const qreal pageWidth = document->pagePointSize(0).width() * view->logicalDpiX() / 72.0;
            const QMargins margins = view->documentMargins();
            if (pageWidth > 0)
                current =
                    (view->viewport()->width() - margins.left() - margins.right()) / pageWidth;
            view->setZoomMode(QPdfView::ZoomMode::Custom);
        }
        // Example: a current zoom of 7 times a factor of 1.5 gives 10.5, which is clamped to 8.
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
            // One wheel notch of 120 gives 1.0015^120, about 1.2. A negative delta zooms out by
            // the reciprocal.
            zoomBy(std::pow(1.0015, wheel->angleDelta().y()));
            return true;
        }
        if (type == QEvent::NativeGesture) {
            const auto *gesture = static_cast<QNativeGestureEvent *>(event);
            if (gesture->gestureType() != Qt::ZoomNativeGesture)
                return false;
            // The gesture's value is added to 1, so a value of 0.1 scales by 1.1.
            zoomBy(1.0 + gesture->value());
            return true;
        }
        auto *gestures = static_cast<QGestureEvent *>(event);
        // Only the pinch is accepted. A gesture event without a pinch passes on.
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
        // Besides answering, this attaches the ready document to the view.
        if (pageCount() == 0)
            return false;
        if (view)
            view->setDocument(document);
        return true;
    }

    // The parent can delete the view first, so every use checks this pointer.
    QPointer<QPdfView> view;
    QPdfDocument *document = nullptr;
    // The buffer lives as long as this object and backs whichever document is loaded.
    QBuffer buffer;
};

} // namespace

// The page area is placed under parent, and the caller owns the returned object.
extern "C" Q_DECL_EXPORT kit::DocumentPages *orvaneMakeDocumentPages(QWidget *parent) {
    return new PdfPages(parent);
}
