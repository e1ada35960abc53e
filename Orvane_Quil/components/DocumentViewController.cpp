/*
 * Downloads a PDF from an https address and shows its pages, with a status area for waiting and
 * for failure. viewDidLoad sets up the navigation bar and calls loadDocument. Each load increments
 * `attempt`; the progress and reply callbacks and the page module's completion drop any answer
 * that is not for the newest load, or that arrives once `loading` is false. The two timers are
 * cancelled instead. handleReply either passes the bytes to the page module or ends in
 * showFailure. showDocument and showFailure both go through finishLoading. Retry runs loadDocument
 * again, and Done or Escape dismisses the viewer.
 */
#include "DocumentViewController.h"

#include "api/Console.h"
#include "components/StyleSheetBlock.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/documents/DocumentPages.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A PDF file begins with its header; readers accept it anywhere in the first kilobyte.
bool looksLikePdf(const QByteArray &body) {
    // A body that starts with a few stray bytes and then "%PDF-1.7" passes. A body whose header
    // begins after its first 1024 bytes fails, and so does an empty body.
    return body.left(1024).contains("%PDF-");
}

} // namespace

DocumentViewController::DocumentViewController(QObject *parent) : kit::ViewController(parent) {}

DocumentViewController::~DocumentViewController() {
    // Cancelling the scheduled calls keeps them from running after the controller is gone; their
    // callbacks also check a QPointer.
    deadlineCall.cancel();
    progressCall.cancel();
}

int DocumentViewController::pageCount() const {
    // Zero when the page module could not be made.
    return pages ? pages->pageCount() : 0;
}

void DocumentViewController::loadView() {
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
    // The accessible name follows the translated title; retranslate sets both again.
    doneButton->setAccessibleName(doneButton->text());
    doneButton->setFlat(true);
    doneButton->setFocusPolicy(Qt::StrongFocus);
    doneButton->setCursor(Qt::PointingHandCursor);
    connect(doneButton, &QPushButton::clicked, this, &DocumentViewController::dismissViewer);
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
    // Stays hidden until a load has run past progressDelay with a known total; showProgress
    // decides.
    progressBar->hide();
    statusLayout->addWidget(progressBar);
    messageLabel = new QLabel(status);
    messageLabel->setObjectName(u"messageLabel"_s);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    // The message and the retry button are shown only by showFailure.
    messageLabel->hide();
    statusLayout->addWidget(messageLabel);
    retryButton = new QPushButton(status);
    retryButton->setObjectName(u"retryButton"_s);
    retryButton->setText(qtTrId("str_retry"));
    retryButton->setAccessibleName(retryButton->text());
    retryButton->setFocusPolicy(Qt::StrongFocus);
    retryButton->setCursor(Qt::PointingHandCursor);
    retryButton->setMinimumHeight(44);
    retryButton->hide();
    connect(retryButton, &QPushButton::clicked, this, &DocumentViewController::loadDocument);
    statusLayout->addWidget(retryButton, 0, Qt::AlignHCenter);
    statusLayout->addStretch(1);
    layout->addWidget(status, 1);

    // pages may be null: pageCount then reports zero, and loadDocument fails at once with no retry
    // offered.
    pages = kit::DocumentPages::make(root);
    // Without the module an empty area holds the place, and every document fails to open.
    pagesView = pages ? pages->widget() : new QWidget(root);
    pagesView->setObjectName(u"pagesView"_s);
    //% "Document"
    pagesView->setAccessibleName(qtTrId("str_viewer_pages"));
    pagesView->setFocusPolicy(Qt::StrongFocus);
    pagesView->hide();
    layout->addWidget(pagesView, 1);

    setView(root);
    // Comes last because it styles the widgets created above.
    applyColors();
}

void DocumentViewController::retranslate() {
    kit::ViewController::retranslate();
    doneButton->setText(qtTrId("str_done"));
    doneButton->setAccessibleName(doneButton->text());
    progressBar->setAccessibleName(qtTrId("str_viewer_progress"));
    retryButton->setText(qtTrId("str_retry"));
    retryButton->setAccessibleName(retryButton->text());
    pagesView->setAccessibleName(qtTrId("str_viewer_pages"));
    // The label is empty only until the first failure. After that, the message is translated
    // again, even while it is hidden.
    if (!messageLabel->text().isEmpty()) {
        messageLabel->setText(qtTrId("str_document_failed"));
        messageLabel->setAccessibleName(messageLabel->text());
    }
    // The Done item is replaced only when one was set, so a new item with the translated title
    // takes its place.
    if (!navigationItem()->rightBarButtonItems().isEmpty())
        setupNavigationBar();
}

void DocumentViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    setupNavigationBar();
    loadDocument();
}

// Inside a navigation stack the bar carries Done as well; presented on its own, the screen's own
// bar is the way out.
void DocumentViewController::setupNavigationBar() {
    auto *done = new kit::BarButtonItem(qtTrId("str_done"), [this] { dismissViewer(); });
    navigationItem()->setRightBarButtonItem(done);
}

void DocumentViewController::loadDocument() {
    // Callbacks of an earlier load compare their captured attempt with this one and then do
    // nothing.
    ++attempt;
    deadlineCall.cancel();
    progressCall.cancel();
    // Reset so that the bar waits for the delay again and for this load's own total.
    progressDue = false;
    announcedTotal = -1;
    if (!documentUrl.isValid() || documentUrl.scheme() != u"https"_s ||
        documentUrl.host().isEmpty()) {
        showFailure(u"Document not opened: its address is not an https address"_s,
                    Retry::Pointless);
        return;
    }
    if (!pages) {
        showFailure(u"Document not opened: the document module is missing"_s, Retry::Pointless);
        return;
    }
    // Set before any callback below can run, since each one checks it.
    loading = true;
    activityIndicator->startAnimating();
    // Read before the hide below, which takes the focus away from the retry button.
    const bool retrying = retryButton->hasFocus();
    messageLabel->hide();
    retryButton->hide();
    progressBar->hide();
    // The focus stays on the screen while it tries again, not lost with the hidden button.
    if (retrying)
        doneButton->setFocus(Qt::OtherFocusReason);

    // The document lives on any host: it goes without the session's credentials, and follows
    // only secure redirects.
    kit::net::Request request;
    request.method = "GET";
    request.url = documentUrl;
    request.redirects = kit::net::Redirects::HttpsOnly;
    // The cap goes to the transport, and handleReply checks the body size against it again.
    request.maxBodyBytes = maxDocumentBytes;
    QPointer<DocumentViewController> self(this);
    const quint64 current = attempt;
    request.progress = [self, current](qint64 received, qint64 total) {
        if (self && self->attempt == current && self->loading)
            self->showProgress(received, total);
    };
    kit::Clock &clock = *kit::env().clock;
    // The load fails once the deadline passes. A reply that comes later is dropped, because
    // `loading` is then false.
    deadlineCall = clock.schedule(downloadDeadline, [self] {
        if (self && self->loading)
            self->showFailure(u"Document not opened: the download took too long"_s);
    });
    progressCall = clock.schedule(progressDelay, [self] {
        if (!self)
            return;
        self->progressDue = true;
        // Arguments of -1 leave the range alone and only check again whether the bar may show.
        self->showProgress(-1, -1);
    });
    kit::env().transport->send(request, [self, current](const kit::net::Result &result) {
        if (self && self->attempt == current && self->loading)
            self->handleReply(result);
    });
}

void DocumentViewController::showProgress(qint64 received, qint64 total) {
    if (received >= 0 && total > 0) {
        // Kilobytes keep the range within an int for every size the cap allows.
        progressBar->setRange(0, int(total / 1024) + 1);
        // Received is capped at the total, so a server that sends more than it announced fills the
        // bar and no more. For example, 2,500,000 bytes gives 2441.
        progressBar->setValue(int(std::min(received, total) / 1024));
        announcedTotal = total;
    }
    // Shown only while loading, after the delay, and once a total above zero is known; a reply
    // with no announced length keeps it hidden.
    progressBar->setVisible(loading && progressDue && announcedTotal > 0);
}

void DocumentViewController::handleReply(const kit::net::Result &result) {
    if (const auto *failure = std::get_if<kit::net::TransportFailure>(&result)) {
        showFailure(u"Document not opened: "_s + failure->description);
        return;
    }
    const auto &reply = std::get<kit::net::Reply>(result);
    // Every status other than 200 fails, including other 2xx codes. For example, 404 logs "HTTP
    // 404".
    if (reply.statusCode != 200) {
        showFailure(u"Document not opened: HTTP "_s + QString::number(reply.statusCode));
        return;
    }
    if (reply.body.size() > maxDocumentBytes) {
        showFailure(u"Document not opened: larger than the limit"_s);
        return;
    }
    if (!looksLikePdf(reply.body)) {
        showFailure(u"Document not opened: the reply is not a PDF"_s);
        return;
    }
    // The bytes stay in this process's memory; the document reads them from there.
    QPointer<DocumentViewController> self(this);
    const quint64 current = attempt;
    // load answers either at once, through its status, or later, through the callback.
    // showDocument sets `loading` to false, so a callback after a Ready status does nothing.
    const auto status = pages->load(reply.body, [self, current](bool shows) {
        if (!self || self->attempt != current || !self->loading)
            return;
        if (shows)
            self->showDocument();
        else
            self->showFailure(u"Document not opened: the PDF cannot be read"_s);
    });
    // Any other status waits for the callback.
    if (status == kit::DocumentPages::Status::Ready)
        showDocument();
    else if (status == kit::DocumentPages::Status::Unreadable)
        showFailure(u"Document not opened: the PDF cannot be read"_s);
}

void DocumentViewController::showDocument() {
    // Comes first, so that callbacks of this load that arrive later are ignored.
    finishLoading();
    // The status area is found by the object name it got in loadView.
    view()->findChild<QWidget *>(u"statusView"_s)->hide();
    pagesView->show();
    // The focus moves to the pages, so the keyboard scrolls the document at once.
    pagesView->setFocus(Qt::OtherFocusReason);
}

void DocumentViewController::showFailure(const QString &consoleLine, Retry retry) {
    finishLoading();
    // The console receives the English detail, while the user sees only the translated message.
    Console::write(consoleLine);
    //% "This document could not be opened."
    messageLabel->setText(qtTrId("str_document_failed"));
    messageLabel->setAccessibleName(messageLabel->text());
    messageLabel->show();
    pagesView->hide();
    view()->findChild<QWidget *>(u"statusView"_s)->show();
    // Cases where retrying cannot help (a bad address, a missing module) show the message alone,
    // and the focus stays where it was.
    retryButton->setVisible(retry == Retry::Offered);
    if (retry == Retry::Offered)
        retryButton->setFocus(Qt::OtherFocusReason);
    // The alert lets an active screen reader read out the message, even though the focus may not
    // move to it.
    if (QAccessible::isActive()) {
        QAccessibleEvent said(messageLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&said);
    }
}

void DocumentViewController::finishLoading() {
    // The one place where a load ends: the timers stop, the spinner stops and the bar hides.
    loading = false;
    deadlineCall.cancel();
    progressCall.cancel();
    activityIndicator->stopAnimating();
    progressBar->hide();
}

void DocumentViewController::dismissViewer() {
    // Does nothing when no controller presented this one.
    if (presentingViewController())
        presentingViewController()->dismiss(true);
}

bool DocumentViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismissViewer();
        return true;
    }
    return kit::ViewController::eventFilter(watched, event);
}

void DocumentViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    // Colours and fonts are read again from the assets for the new appearance.
    applyColors();
}

void DocumentViewController::applyColors() {
    QWidget *root = view();
    QPalette palette = root->palette();
    // Each asset is optional; when one is missing, the widget keeps its current colour or font.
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
        retryButton->setFont(*font);
    }
    if (auto orange = kit::Assets::color(u"Orvane Orange"_s, root)) {
        QString rules =
            u"QPushButton { padding: 8px 24px; border-radius: 6px; border: 1px solid "_s +
            cssColor(*orange) + u"; color: "_s + cssColor(*orange) + u"; }"_s;
        setStyleSheetBlock(retryButton, u"viewer"_s, rules);
    }
    if (auto grey = kit::Assets::color(u"OrvaneDarkGrey"_s, root)) {
        QPalette text = messageLabel->palette();
        text.setColor(QPalette::WindowText, *grey);
        messageLabel->setPalette(text);
    }
    if (auto pageBackground = kit::Assets::color(u"OrvaneLightGray"_s, root)) {
        QPalette pages = pagesView->palette();
        // Only the Dark role of the pages view changes; the rest of its palette stays.
        pages.setColor(QPalette::Dark, *pageBackground);
        pagesView->setPalette(pages);
    }
}
