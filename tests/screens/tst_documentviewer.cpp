// The document viewer: a PDF downloaded into memory through the transport, every way a download
// can fail ending in the viewer's message, the busy state and progress while it loads, and Done.
#include "components/DocumentViewController.h"
#include "components/Translations.h"

#include "kit/core/Environment.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"

#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The https address most tests load; the refused-address cases below differ from it only in
// scheme, so any failure there comes from the scheme alone.
const QUrl documentUrl(u"https://docs.partner.example/offers/spa.pdf"_s);

// A real PDF of `pages` A4 pages, made in memory.
QByteArray pdfBytes(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block so both are destroyed before the return:
        // the painter ends and the PDF is finished into `bytes`. Returning inside the block would
        // hand back an unfinished file.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            // A new page is started only between pages, so the page count equals `pages`. For
            // example, 3 gives two newPage calls and three pages.
            if (page > 0)
                writer.newPage();
            // Each page carries the words "Page N", which the screen reader test expects to read
            // back as that page's description.
            painter.drawText(QPointF(100, 100), u"Page %1"_s.arg(page + 1));
        }
    }
    return bytes;
}

// Wraps a status and body into a successful reply with no headers. A 404 or 500 here is still a
// delivered reply, not a transport failure.
kit::net::Result reply(int status, const QByteArray &body) {
    return kit::net::Reply{status, body, {}};
}

// An empty screen, used only as the one that presents the viewer.
class PlainScreen final : public kit::ViewController {};

} // namespace

// Registers the result type so QFETCH can carry it through the data-driven failure test.
Q_DECLARE_METATYPE(kit::net::Result)

class DocumentViewerTest final : public QObject {
    Q_OBJECT

    std::shared_ptr<kit::ManualClock> clock;
    std::shared_ptr<kit::net::FakeTransport> transport;
    std::unique_ptr<kit::EnvironmentOverride> scope;
    std::unique_ptr<kit::Window> window;
    PlainScreen *details = nullptr;
    QPointer<DocumentViewController> viewer;

    // Advances only the manual clock. Anything the viewer schedules on the environment clock
    // within half a second runs, while no real time passes.
    void settle() { clock->advance(kit::seconds(0.5)); }

    // Presents the viewer over a details screen, as the benefit details do.
    void present(const QUrl &url) {
        // Each presentation builds a fresh window. Cleanup destroys it, and with it the navigation
        // stack and any viewer still shown.
        window = std::make_unique<kit::Window>();
        window->resize(390, 800);
        details = new PlainScreen;
        window->setRootViewController(new kit::NavigationController(details));
        window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A QPointer, so the close tests can see the viewer become null once it is deleted.
        viewer = new DocumentViewController;
        // The address is set before presenting. The download starts on presentation, and
        // `aPdfShowsItsPages` finds the viewer already loading right after it.
        viewer->documentUrl = url;
        details->present(viewer, true);
        settle();
    }

    // Lets the transport answer (the fake delivers through the event loop, like the network).
    void deliver() {
        // QTRY_COMPARE turns the event loop until the fake has answered every queued request, or
        // the default timeout fails the test.
        QTRY_COMPARE(transport->pendingCount(), 0);
        settle();
    }

    // The whole failure state in one check: the fixed message text, pages hidden, not loading, the
    // indicator stopped and no progress bar.
    [[nodiscard]] bool showsMessage() const {
        return viewer->messageLabel->isVisible() &&
               viewer->messageLabel->text() == u"This document could not be opened."_s &&
               !viewer->pagesView->isVisible() && !viewer->isLoading() &&
               !viewer->activityIndicator->isAnimating() && !viewer->progressBar->isVisible();
    }

private slots:
    void initTestCase() {
        // Keeps standard paths out of the real user directories while tests run.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        // qtTrId returns the id itself when nothing translates it. This proves the catalogue
        // loaded, so later checks of visible text like "Done" compare real strings.
        QVERIFY(qtTrId("str_done") != u"str_done"_s);
    }

    void init() {
        clock = std::make_shared<kit::ManualClock>();
        transport = std::make_shared<kit::net::FakeTransport>();
        // Each test gets a fresh clock, transport and in-memory stores. A session token is stored
        // so the request test can check it is never sent with the document download.
        scope = std::make_unique<kit::EnvironmentOverride>([&](kit::Environment &e) {
            e.clock = clock;
            e.transport = transport;
            e.defaults = std::make_shared<kit::MemoryUserDefaults>();
            e.secureStore = std::make_shared<kit::MemorySecureStore>();
            e.secureStore->write(u"token"_s, u"secret-session-token"_s);
        });
    }

    void cleanup() {
        // The window goes first, so the screens it owns are torn down while the test environment
        // is still in place.
        window.reset();
        scope.reset();
    }

    void aPdfShowsItsPages() {
        // The reply is queued before presenting because the request goes out during presentation.
        transport->enqueue(reply(200, pdfBytes(3)));
        present(documentUrl);
        // The fake answers only through the event loop, so immediately after presentation the
        // reply is still pending.
        QVERIFY(viewer->isLoading());
        deliver();
        QVERIFY(!viewer->isLoading());
        QCOMPARE(viewer->pageCount(), 3);
        QVERIFY(viewer->pagesView->isVisible());
        auto *pages = qobject_cast<QPdfView *>(viewer->pagesView.data());
        QVERIFY(pages);
        QVERIFY(pages->document());
        QCOMPARE(pages->document()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(pages->document()->pageCount(), 3);
        QCOMPARE(pages->pageMode(), QPdfView::PageMode::MultiPage);
        QCOMPARE(pages->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        QVERIFY(!viewer->messageLabel->isVisible());
        QVERIFY(!viewer->activityIndicator->isAnimating());
        // Three pages one under the other do not fit: the area scrolls vertically.
        QVERIFY(pages->verticalScrollBar()->maximum() > 0);
        QVERIFY(viewer->pagesView->hasFocus());
    }

    // The pages are pictures; a screen reader finds one child per page, named by its number and
    // carrying the page's words.
    void screenReadersReadEachPage() {
        transport->enqueue(reply(200, pdfBytes(2)));
        present(documentUrl);
        deliver();
        QAccessibleInterface *document = QAccessible::queryAccessibleInterface(viewer->pagesView);
        QVERIFY(document);
        QCOMPARE(document->role(), QAccessible::Document);
        QCOMPARE(document->childCount(), 2);
        for (int page = 0; page < 2; ++page) {
            QAccessibleInterface *read = document->child(page);
            QVERIFY(read);
            QCOMPARE(read->text(QAccessible::Name), u"Page %1 of 2"_s.arg(page + 1));
            // Trimmed because text taken from the page may carry trailing whitespace.
            QCOMPARE(read->text(QAccessible::Description).trimmed(), u"Page %1"_s.arg(page + 1));
            QCOMPARE(read->parent(), document);
            QCOMPARE(document->indexOfChild(read), page);
        }
    }

    // A document that could not be had offers to try again, and trying again downloads it anew;
    // an address that can never work offers nothing.
    void aFailedDownloadOffersTryAgain() {
        transport->enqueue(kit::net::Result(kit::net::TransportFailure{u"offline"_s}));
        present(documentUrl);
        deliver();
        QVERIFY(showsMessage());
        QVERIFY(viewer->retryButton->isVisible());
        QCOMPARE(viewer->retryButton->accessibleName(), u"Try again"_s);
        // After a failure, keyboard focus lands on the retry button.
        QVERIFY(viewer->retryButton->hasFocus());

        transport->enqueue(kit::net::Result(kit::net::TransportFailure{u"still offline"_s}));
        QTest::keyClick(viewer->retryButton, Qt::Key_Space);
        QVERIFY(viewer->isLoading());
        QVERIFY(!viewer->retryButton->isVisible());
        deliver();
        // Requests accumulate over attempts: the first download plus one retry gives 2, and the
        // mouse retry below gives 3.
        QCOMPARE(transport->requests().size(), 2);
        QVERIFY(showsMessage());
        QVERIFY(viewer->retryButton->isVisible());

        transport->enqueue(reply(200, pdfBytes(1)));
        QTest::mouseClick(viewer->retryButton, Qt::LeftButton);
        deliver();
        QCOMPARE(transport->requests().size(), 3);
        QCOMPARE(transport->lastRequest().url, documentUrl);
        QCOMPARE(viewer->pageCount(), 1);
        QVERIFY(viewer->pagesView->isVisible());
        QVERIFY(!viewer->retryButton->isVisible());
    }

    void anAddressThatCannotWorkOffersNoRetry() {
        // Nothing is queued and nothing is delivered: the http address is refused before any
        // request, so the message shows right after presentation.
        present(QUrl(u"http://docs.partner.example/offers/spa.pdf"_s));
        QVERIFY(showsMessage());
        QVERIFY(!viewer->retryButton->isVisible());
    }

    void theDocumentRequestIsPlainAndBounded() {
        transport->enqueue(reply(200, pdfBytes(1)));
        present(documentUrl);
        QCOMPARE(transport->requests().size(), 1);
        const kit::net::Request request = transport->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url, documentUrl);
        // Besides no Authorization header, every header value is searched for the stored token,
        // naming the header on failure.
        QVERIFY(!request.hasHeader("Authorization"));
        for (const auto &[name, value] : request.headers)
            QVERIFY2(!value.contains("secret-session-token"), name.constData());
        QCOMPARE(request.redirects, kit::net::Redirects::HttpsOnly);
        // 50 MiB, that is 52,428,800 bytes.
        QCOMPARE(request.maxBodyBytes, qint64(50) * 1024 * 1024);
        // The viewer must attach a progress callback; the slow download test drives it by hand.
        QVERIFY(request.progress);
    }

    void everyFailureEndsInTheMessage_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<kit::net::Result>("result");
        // Expected request count. It is 0 for addresses refused before anything is sent, 1 for
        // everything the transport actually answers.
        QTest::addColumn<int>("requests");
        const QByteArray pdf = pdfBytes(1);
        QTest::newRow("transport failure")
            << documentUrl << kit::net::Result(kit::net::TransportFailure{u"timed out"_s}) << 1;
        QTest::newRow("404") << documentUrl << reply(404, "Not found") << 1;
        // A valid PDF under an error status still fails, so the status decides, not the body.
        QTest::newRow("500 with a PDF body") << documentUrl << reply(500, pdf) << 1;
        QTest::newRow("HTML body")
            << documentUrl << reply(200, "<!doctype html><html><body>Sign in</body></html>") << 1;
        QTest::newRow("empty body") << documentUrl << reply(200, {}) << 1;
        QTest::newRow("PDF header, broken file")
            << documentUrl << reply(200, "%PDF-1.4\nthis is not a document") << 1;
        // One PDF plus 50 MiB of spaces exceeds the cap by the PDF's size. This covers a transport
        // that hands over an oversized body anyway.
        QTest::newRow("over the cap")
            << documentUrl << reply(200, pdf + QByteArray(qsizetype{50} * 1024 * 1024, ' ')) << 1;
        QTest::newRow("body refused by the transport's cap")
            << documentUrl << kit::net::Result(kit::net::TransportFailure{u"body too large"_s})
            << 1;
        QTest::newRow("http address")
            << QUrl(u"http://docs.partner.example/offers/spa.pdf"_s) << reply(200, pdf) << 0;
        QTest::newRow("file address") << QUrl(u"file:///etc/passwd"_s) << reply(200, pdf) << 0;
        QTest::newRow("no address") << QUrl() << reply(200, pdf) << 0;
    }
    void everyFailureEndsInTheMessage() {
        QFETCH(QUrl, url);
        QFETCH(kit::net::Result, result);
        QFETCH(int, requests);
        // A reply is queued even for refused addresses. The request count of 0 then shows it was
        // never taken.
        transport->enqueue(result);
        present(url);
        deliver();
        QCOMPARE(transport->requests().size(), requests);
        QVERIFY(showsMessage());
        QVERIFY(!viewer->messageLabel->accessibleName().isEmpty());
    }

    // The fake holds the reply: the screen stays responsive and shows that it is busy, with a
    // progress bar once the download takes a while, until the deadline ends it.
    void aSlowDownloadShowsProgressAndNeverHangs() {
        // With auto delivery off, replies are held until deliverAll, so the download stays in
        // flight.
        transport->autoDeliver = false;
        present(documentUrl);
        QVERIFY(viewer->isLoading());
        QVERIFY(viewer->activityIndicator->isAnimating());
        QVERIFY(!viewer->progressBar->isVisible());

        const kit::net::Request request = transport->lastRequest();
        // 1 MiB of 4 MiB received, which should show as 25 percent once the bar appears.
        request.progress(qint64{1024} * 1024, qint64{4} * 1024 * 1024);
        QVERIFY(!viewer->progressBar->isVisible()); // not yet long enough to need it
        // The bar appears only after progressDelay on the manual clock, even though progress was
        // already reported.
        clock->advance(DocumentViewController::progressDelay);
        QVERIFY(viewer->progressBar->isVisible());
        // Measured against the bar's maximum, so the check does not depend on the range the viewer
        // chose. Here 1/4 gives 25.
        QCOMPARE(qRound(100.0 * viewer->progressBar->value() / viewer->progressBar->maximum()), 25);
        // 3 MiB of 4 MiB, so 75 percent.
        request.progress(qint64{3} * 1024 * 1024, qint64{4} * 1024 * 1024);
        QCOMPARE(qRound(100.0 * viewer->progressBar->value() / viewer->progressBar->maximum()), 75);

        // The event loop keeps turning while the reply is held.
        bool turned = false;
        // A zero-delay timer firing proves the held reply does not block the event loop.
        QTimer::singleShot(0, this, [&] { turned = true; });
        QTRY_VERIFY(turned);
        QVERIFY(viewer->isLoading());

        // Advancing by the full deadline ends the download even though no reply arrived.
        clock->advance(DocumentViewController::downloadDeadline);
        QVERIFY(showsMessage());
        // The late reply changes nothing.
        transport->enqueue(reply(200, pdfBytes(1)));
        transport->deliverAll();
        QVERIFY(showsMessage());
        QCOMPARE(viewer->pageCount(), 0);
    }

    void withoutALengthOnlyTheIndicatorTurns() {
        transport->autoDeliver = false;
        present(documentUrl);
        // A total of -1 means the length is unknown. No percentage can be shown, so only the
        // indicator turns, even after three progress delays.
        transport->lastRequest().progress(qint64{512} * 1024, -1);
        clock->advance(DocumentViewController::progressDelay * 3);
        QVERIFY(viewer->activityIndicator->isAnimating());
        QVERIFY(!viewer->progressBar->isVisible());
    }

    void doneAndEscapeClose_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Done button") << u"button"_s;
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("bar item") << u"item"_s;
    }
    void doneAndEscapeClose() {
        QFETCH(QString, how);
        transport->enqueue(reply(200, pdfBytes(1)));
        present(documentUrl);
        deliver();
        QVERIFY(viewer->doneButton->isVisible());
        QCOMPARE(viewer->doneButton->accessibleName(), u"Done"_s);
        QVERIFY(viewer->doneButton->focusPolicy() & Qt::TabFocus);
        QVERIFY(!viewer->pagesView->accessibleName().isEmpty());
        QVERIFY(viewer->pagesView->focusPolicy() & Qt::TabFocus);
        if (how == u"button")
            QTest::mouseClick(viewer->doneButton, Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(viewer->pagesView, Qt::Key_Escape);
        else
            viewer->navigationItem()->rightBarButtonItems().value(0)->trigger();
        settle();
        QVERIFY(!details->presentedViewController());
        // Closing deletes the viewer later, so deferred deletes are flushed before checking the
        // QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
    }

    void closingWhileLoadingIgnoresTheReply() {
        transport->autoDeliver = false;
        present(documentUrl);
        QTest::mouseClick(viewer->doneButton, Qt::LeftButton);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
        transport->enqueue(reply(200, pdfBytes(1)));
        // The held reply and the deadline both arrive after the viewer is gone, and neither may
        // reach it.
        transport->deliverAll(); // must not touch the deleted screen
        clock->advance(DocumentViewController::downloadDeadline);
    }

    void controlWheelZooms() {
        transport->enqueue(reply(200, pdfBytes(2)));
        present(documentUrl);
        deliver();
        auto *view = qobject_cast<QPdfView *>(viewer->pagesView.data());
        QVERIFY(view);
        QWidget *pages = view->viewport();
        const QPoint at = pages->rect().center();
        // An angle delta of 240 is two wheel notches of 120 each, with Control held.
        QWheelEvent zoomIn(at, pages->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pages, &zoomIn);
        // Zooming by wheel leaves fit-to-width for a custom factor.
        QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::Custom);
        const qreal zoomed = view->zoomFactor();
        QWheelEvent zoomOut(at, pages->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::ControlModifier, Qt::NoScrollPhase, false);
        // One notch back must lower the factor below the zoomed-in value.
        QApplication::sendEvent(pages, &zoomOut);
        QVERIFY(view->zoomFactor() < zoomed);
        // A plain wheel scrolls and leaves the zoom alone.
        const qreal before = view->zoomFactor();
        QWheelEvent scroll(at, pages->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pages, &scroll);
        QCOMPARE(view->zoomFactor(), before);
    }
};

// QTEST_MAIN creates the application object, a widget application here since widgets are used, and
// runs every private slot in order.
QTEST_MAIN(DocumentViewerTest)
#include "tst_documentviewer.moc"
