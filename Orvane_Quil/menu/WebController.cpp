/*
 * Downloads a PDF from fileURL over https and shows it in a page view, above a status area holding
 * a spinner, a delayed progress bar and a failure message. viewDidLoad sets up the bar and starts
 * loadPDF. Each load raises attempt so that callbacks from an earlier load are dropped, and two
 * scheduled calls provide a download deadline and the delay before progress shows. An accepted
 * reply is copied into bytes and read through buffer by a new QPdfDocument, which is shown once
 * ready with at least one page. Ctrl+wheel, native zoom and pinch on the viewport change the zoom,
 * within the two limits.
 */
#include "WebController.h"

#include "api/Console.h"

#include "kit/core/Environment.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Assets.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"

#include <QGestureEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPinchGesture>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Bounds of the custom zoom factor set by zoomBy, where 1.0 is the page at its own size.
constexpr qreal minimumZoom = 0.25;
constexpr qreal maximumZoom = 8.0;

// A PDF file begins with its header; readers accept it anywhere in the first kilobyte.
bool looksLikePdf(const QByteArray &body) {
    // A body shorter than a kilobyte is searched whole; an empty body never matches.
    return body.left(1024).contains("%PDF-");
}

} // namespace

WebController::WebController(QObject *parent) : kit::ViewController(parent) {}

WebController::~WebController() {
    // Both scheduled calls are cancelled so neither fires for a destroyed controller.
    deadlineCall.cancel();
    progressCall.cancel();
    // The page area draws from the document, and the document reads from the buffer.
    delete webView.data();
    delete pdf;
}

void WebController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(root);
    bar->setObjectName(u"doneBar"_s);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 8, 8);
    barLayout->addStretch(1);
    doneButton = new QPushButton(bar);
    doneButton->setObjectName(u"doneButton"_s);
    //% "Done"
    doneButton->setText(qtTrId("str_done"));
    doneButton->setAccessibleName(doneButton->text());
    doneButton->setFlat(true);
    doneButton->setFocusPolicy(Qt::StrongFocus);
    doneButton->setCursor(Qt::PointingHandCursor);
    connect(doneButton, &QPushButton::clicked, this, &WebController::dismissWebController);
    barLayout->addWidget(doneButton);
    layout->addWidget(bar);

    auto *status = new QWidget(root);
    status->setObjectName(u"statusView"_s);
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(32, 32, 32, 32);
    statusLayout->setSpacing(16);
    statusLayout->addStretch(1);
    activityIndicator = new kit::ActivityIndicatorView(status);
    //% "Loading"
    activityIndicator->setAccessibleName(qtTrId("str_kit_loading"));
    statusLayout->addWidget(activityIndicator, 0, Qt::AlignHCenter);
    progressBar = new QProgressBar(status);
    progressBar->setObjectName(u"progressBar"_s);
    //% "Download progress"
    progressBar->setAccessibleName(qtTrId("str_viewer_progress"));
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(6);
    progressBar->hide();
    statusLayout->addWidget(progressBar);
    messageLabel = new QLabel(status);
    messageLabel->setObjectName(u"messageLabel"_s);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->hide();
    statusLayout->addWidget(messageLabel);
    statusLayout->addStretch(1);
    layout->addWidget(status, 1);

    // Hidden until a document is ready; zoom input on its viewport reaches eventFilter through the
    // filter and the pinch grab set here.
    webView = new QPdfView(root);
    webView->setObjectName(u"webView"_s);
    //% "Document"
    webView->setAccessibleName(qtTrId("str_viewer_pages"));
    webView->setPageMode(QPdfView::PageMode::MultiPage);
    webView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    webView->setFocusPolicy(Qt::StrongFocus);
    webView->viewport()->installEventFilter(this);
    webView->viewport()->grabGesture(Qt::PinchGesture);
    webView->hide();
    layout->addWidget(webView, 1);

    setView(root);
    // Asset colours are resolved against the root view, so they are applied once setView has
    // installed it.
    applyColors();
}

void WebController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    setupNavigationBar();
    loadPDF();
}

// Inside a navigation stack the bar carries Done as well; presented on its own, the screen's own
// bar is the way out.
void WebController::setupNavigationBar() {
    auto *done = new kit::BarButtonItem(qtTrId("str_done"), [this] { dismissWebController(); });
    navigationItem()->setRightBarButtonItem(done);
}

void WebController::loadPDF() {
    // Each load gets a new attempt number; the progress and reply callbacks capture it and do
    // nothing once a later load has begun.
    ++attempt;
    deadlineCall.cancel();
    progressCall.cancel();
    progressDue = false;
    // -1 means no size has been announced, which keeps the progress bar hidden.
    announcedTotal = -1;
    // A missing or non-https address fails at once, before any timer is scheduled or request sent.
    if (!fileURL.isValid() || fileURL.scheme() != u"https"_s || fileURL.host().isEmpty()) {
        showFailure(u"Document not opened: its address is not an https address"_s);
        return;
    }
    loading = true;
    activityIndicator->startAnimating();
    messageLabel->hide();
    progressBar->hide();

    // The document lives on any host: it goes without the session's credentials, and follows
    // only secure redirects.
    kit::net::Request request;
    request.method = "GET";
    request.url = fileURL;
    request.redirects = kit::net::Redirects::HttpsOnly;
    request.maxBodyBytes = maxDocumentBytes;
    QPointer<WebController> self(this);
    const quint64 current = attempt;
    request.progress = [self, current](qint64 received, qint64 total) {
        if (self && self->attempt == current && self->loading)
            self->showProgress(received, total);
    };
    kit::Clock &clock = *kit::env().clock;
    // This check uses loading alone, not the attempt number, and relies on the cancel at the top
    // of each load to drop an earlier deadline.
    deadlineCall = clock.schedule(downloadDeadline, [self] {
        if (self && self->loading)
            self->showFailure(u"Document not opened: the download took too long"_s);
    });
    // The bar appears only after this delay, so quick downloads never show it; showProgress(-1,
    // -1) only re-evaluates visibility with the last announced size.
    progressCall = clock.schedule(progressDelay, [self] {
        if (!self)
            return;
        self->progressDue = true;
        self->showProgress(-1, -1);
    });
    kit::env().transport->send(request, [self, current](const kit::net::Result &result) {
        if (self && self->attempt == current && self->loading)
            self->handleReply(result);
    });
}

void WebController::showProgress(qint64 received, qint64 total) {
    // A zero or negative total leaves the range untouched. Example: a total of 5,000,000 bytes
    // gives a range of 0 to 4883, and 2,500,000 received gives 2441; received is capped at the
    // total.
    if (received >= 0 && total > 0) {
        // Kilobytes keep the range within an int for every size the cap allows.
        progressBar->setRange(0, int(total / 1024) + 1);
        progressBar->setValue(int(std::min(received, total) / 1024));
        announcedTotal = total;
    }
    // Visible only while loading, after the delay, and once some total is known.
    progressBar->setVisible(loading && progressDue && announcedTotal > 0);
}

void WebController::handleReply(const kit::net::Result &result) {
    // The result is either a transport failure or a reply; every failing check below ends the load
    // through showFailure.
    if (const auto *failure = std::get_if<kit::net::TransportFailure>(&result)) {
        showFailure(u"Document not opened: "_s + failure->description);
        return;
    }
    const auto &reply = std::get<kit::net::Reply>(result);
    if (reply.statusCode != 200) {
        showFailure(u"Document not opened: HTTP "_s + QString::number(reply.statusCode));
        return;
    }
    // The size limit is checked on the received body as well as set on the request.
    if (reply.body.size() > maxDocumentBytes) {
        showFailure(u"Document not opened: larger than the limit"_s);
        return;
    }
    if (!looksLikePdf(reply.body)) {
        showFailure(u"Document not opened: the reply is not a PDF"_s);
        return;
    }
    // The bytes stay in this process's memory; the document reads them from there.
    bytes = reply.body;
    // QBuffer refuses new data while open, so it is closed, refilled and reopened read-only.
    buffer.close();
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Deleting the previous document also drops its statusChanged connection.
    delete pdf;
    pdf = new QPdfDocument(this);
    pdf->load(&buffer);
    // A document that loads but has no pages counts as unreadable.
    if (pdf->status() == QPdfDocument::Status::Ready && pdf->pageCount() > 0) {
        showDocument();
        return;
    }
    if (pdf->status() == QPdfDocument::Status::Loading) {
        // When loading goes on asynchronously the outcome comes through statusChanged: Ready with
        // pages shows it, Error or Ready without pages fails, and other statuses are ignored.
        connect(pdf, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
            if (status == QPdfDocument::Status::Ready && pdf->pageCount() > 0)
                showDocument();
            else if (status == QPdfDocument::Status::Error || status == QPdfDocument::Status::Ready)
                showFailure(u"Document not opened: the PDF cannot be read"_s);
        });
        return;
    }
    showFailure(u"Document not opened: the PDF cannot be read"_s);
}

void WebController::showDocument() {
    finishLoading();
    webView->setDocument(pdf);
    // The status area is found by the object name loadView gave it.
    view()->findChild<QWidget *>(u"statusView"_s)->hide();
    webView->show();
    webView->setFocus(Qt::OtherFocusReason);
}

void WebController::showFailure(const QString &consoleLine) {
    // finishLoading clears loading, so any later progress, deadline or reply callback of this
    // attempt does nothing.
    finishLoading();
    Console::write(consoleLine);
    //% "This document could not be opened."
    messageLabel->setText(qtTrId("str_document_failed"));
    messageLabel->setAccessibleName(messageLabel->text());
    messageLabel->show();
    webView->hide();
    // Shown again because an earlier successful load may have hidden it.
    view()->findChild<QWidget *>(u"statusView"_s)->show();
}

void WebController::finishLoading() {
    loading = false;
    deadlineCall.cancel();
    progressCall.cancel();
    activityIndicator->stopAnimating();
    progressBar->hide();
}

void WebController::dismissWebController() {
    // Done has no effect on a screen that was not presented.
    if (presentingViewController())
        presentingViewController()->dismiss(true);
}

void WebController::zoomBy(qreal factor) {
    // Without a document with pages there is nothing to size against, and the zoom input is
    // swallowed without effect.
    if (!pdf || pdf->pageCount() == 0)
        return;
    qreal current = webView->zoomFactor();
    // The first zoom step leaves fit-to-width: a first page 612 points wide at 96 dpi is 816
    // pixels, and a viewport 800 wide with 10-pixel margins gives 780 / 816 ≈ 0.96 before the step
    // is applied.
    if (webView->zoomMode() != QPdfView::ZoomMode::Custom) {
        // Continue from the fitted size the pages have now.
        const qreal pageWidth = pdf->pagePointSize(0).width() * webView->logicalDpiX() / 72.0;
        const QMargins margins = webView->documentMargins();
        if (pageWidth > 0)
            current = (webView->viewport()->width() - margins.left() - margins.right()) / pageWidth;
        webView->setZoomMode(QPdfView::ZoomMode::Custom);
    }
    // Example: 0.96 times a step of 1.2 gives about 1.15; results outside 0.25 to 8 are held at
    // the nearer bound.
    webView->setZoomFactor(std::clamp(current * factor, minimumZoom, maximumZoom));
}

bool WebController::eventFilter(QObject *watched, QEvent *event) {
    // Only zoom input matters for the page area. Testing the event's type first also keeps the
    // page view's pointer untouched while its widgets are being torn down (their events still
    // pass through here then).
    const QEvent::Type type = event->type();
    const bool zoomInput =
        type == QEvent::Wheel || type == QEvent::NativeGesture || type == QEvent::Gesture;
    if (zoomInput && webView && watched == webView->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // A plain wheel scrolls as usual; only Ctrl+wheel zooms.
            if (!(wheel->modifiers() & Qt::ControlModifier))
                break;
            // One notch of 120 gives 1.0015^120 ≈ 1.20 and a notch back about 0.84, so equal
            // notches in and out cancel out.
            zoomBy(std::pow(1.0015, wheel->angleDelta().y()));
            return true;
        }
        case QEvent::NativeGesture: {
            auto *gesture = static_cast<QNativeGestureEvent *>(event);
            if (gesture->gestureType() != Qt::ZoomNativeGesture)
                break;
            // The gesture's value is a change in scale added to 1, so 0.05 zooms by 1.05.
            zoomBy(1.0 + gesture->value());
            return true;
        }
        case QEvent::Gesture: {
            auto *gestures = static_cast<QGestureEvent *>(event);
            if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
                // scaleFactor is the change since the previous pinch update, so each update
                // multiplies the current zoom.
                zoomBy(pinch->scaleFactor());
                gestures->accept(pinch);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Escape on the root view closes the screen as Done does.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismissWebController();
        return true;
    }
    return kit::ViewController::eventFilter(watched, event);
}

void WebController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    // Colours are read again when traits change, such as a switch between light and dark
    // appearance.
    kit::ViewController::traitCollectionDidChange(previous);
    applyColors();
}

void WebController::applyColors() {
    QWidget *root = view();
    QPalette palette = root->palette();
    // Each asset is optional; when one is missing, that widget keeps its current palette entry.
    if (auto background = kit::Assets::color(u"OrvaneBackground"_s, root))
        palette.setColor(QPalette::Window, *background);
    root->setPalette(palette);
    if (auto orange = kit::Assets::color(u"Orvane Orange"_s, root)) {
        QPalette button = doneButton->palette();
        button.setColor(QPalette::ButtonText, *orange);
        doneButton->setPalette(button);
        activityIndicator->setColor(*orange);
        QPalette bar = progressBar->palette();
        bar.setColor(QPalette::Highlight, *orange);
        progressBar->setPalette(bar);
    }
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, 17)) {
        doneButton->setFont(*font);
        messageLabel->setFont(*font);
    }
    if (auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, root)) {
        QPalette text = messageLabel->palette();
        text.setColor(QPalette::WindowText, *grey);
        messageLabel->setPalette(text);
    }
    if (auto pageBackground = kit::Assets::color(u"OrvaneLightGray"_s, root)) {
        QPalette pages = webView->palette();
        pages.setColor(QPalette::Dark, *pageBackground);
        webView->setPalette(pages);
    }
}
