/*
 * Checks the kit's camera code: the QR decoder, the picture and video file camera sources, the
 * fake source that screens are tested with, the Qt camera source on a machine without a camera,
 * and the preview widget's aspect-fill drawing. Helpers draw barcodes with ZXing, lay pictures out
 * on a white card, and set up a session the way a scanner screen does: device, then input, then
 * metadata output. Tests that time frames swap the environment clock for a ManualClock, so timed
 * work runs only when the test advances it. Deliveries records each handler call and its thread,
 * and can stop the session from inside the handler.
 */
#include "kit/core/Environment.h"
#include "kit/testing/FakeCameraSource.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/camera/CameraPreview.h"
#include "kit/ui/camera/QrDecoder.h"
#include "kit/ui/camera/module/FileCameraSource.h"
#include "kit/ui/camera/module/QtCameraSource.h"
#include "kit/ui/views/PictureDecoding.h"
#include "support/JpegScans.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QCameraDevice>
#include <QFile>
#include <QMediaDevices>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

using namespace kit;

namespace {

// Used both in QR codes and in a Code 128, so only the barcode format decides whether the decoder
// returns it.
const QString visitorCode = QStringLiteral("VISITOR-2026-0042");

// A barcode as a camera would see a printed one: black on white, with its quiet zone.
QImage barcode(ZXing::BarcodeFormat format, const QString &text, QSize size,
               bool transparentBackground = false) {
    // The image takes the matrix's own dimensions rather than the requested size, so there is one
    // pixel per bit even if the writer rounds the size.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format)
                                      .setMargin(10)
                                      .setEncoding(ZXing::CharacterSet::UTF8)
                                      .encode(text.toStdWString(), size.width(), size.height());
    QImage image(bits.width(), bits.height(), QImage::Format_ARGB32);
    // Transparent pixels here have black colour channels. A reader that ignored alpha would see
    // the whole picture as black and find no code, which is what the decoder test's "transparent
    // background" row depends on.
    const QRgb background = transparentBackground ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
    for (int y = 0; y < bits.height(); ++y) {
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : background);
    }
    return image;
}

QImage qrCode(const QString &text, int side = 300) {
    return barcode(ZXing::BarcodeFormat::QRCode, text, QSize(side, side));
}

// Pictures laid out left to right on a white card.
QImage sideBySide(const QList<QImage> &parts) {
    // Each part gets 20 pixels on the left and right, so parts are 40 apart. The card is 40 pixels
    // taller than the tallest part above and below it. For example, two 300-pixel QR codes give a
    // 680 × 380 card.
    int width = 0;
    int height = 0;
    for (const QImage &part : parts) {
        width += part.width() + 40;
        height = std::max(height, part.height() + 80);
    }
    QImage card(width, height, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    int x = 20;
    for (const QImage &part : parts) {
        painter.drawImage(x, 40, part);
        x += part.width() + 40;
    }
    return card;
}

QImage otherBarcodes() {
    return sideBySide(
        {barcode(ZXing::BarcodeFormat::Code128, visitorCode, QSize(400, 120)),
         barcode(ZXing::BarcodeFormat::EAN13, QStringLiteral("400638133393"), QSize(300, 120))});
}

QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed makes the noise the same on every run. Each 32-bit value is used directly as
    // the pixel colour.
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    }
    return image;
}

// The decoder's order for several codes is not fixed, so the results are compared sorted.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Records every delivery of an output, with the thread it arrived on.
struct Deliveries {
    QList<QStringList> codes;
    QList<QThread *> threads;
    // The handler captures this, so the Deliveries must outlive every delivery. Its session is
    // stopped after each recorded delivery, not only the first. A session that is started again
    // therefore delivers again.
    CaptureSession::CodesHandler handler(CaptureSession *stopOnFirst = nullptr) {
        return [this, stopOnFirst](const QStringList &found) {
            codes.append(found);
            threads.append(QThread::currentThread());
            if (stopOnFirst)
                stopOnFirst->stopRunning();
        };
    }
};

// The set-up a scanner screen performs; false where it would give up.
bool setUp(CaptureSession &session, const CaptureSession::CodesHandler &onCodes) {
    // The order matters: an input is created before anyone asks whether it can be added. The ||
    // short-circuits, so nothing after a failed check is called, and addInput runs only when
    // canAddInput agreed.
    if (!session.hasVideoDevice() || !session.createInput() || !session.canAddInput())
        return false;
    session.addInput();
    if (!session.canAddMetadataOutput())
        return false;
    session.addMetadataOutput(onCodes);
    return true;
}

} // namespace

class CameraTest : public QObject {
    Q_OBJECT

private slots:
    // Standard locations point at test folders, so nothing the tests write lands among a user's
    // real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void decoderReadsQrCodesOnly_data();
    void decoderReadsQrCodesOnly();
    void decoderPreparesABoundedGrayscaleFrame();
    void decoderReadsOneFrameAtATime();

    void pictureFileDeliversItsQrTextOnTheMainThread();
    void pictureFileFramesFollowTheClockWhileRunning();
    void pictureFileDecodesWhileTheWindowRuns_data();
    void pictureFileDecodesWhileTheWindowRuns();
    void unreadableFileHasNoInput_data();
    void unreadableFileHasNoInput();

    void fakeFollowsItsFlags_data();
    void fakeFollowsItsFlags();
    void fakeDeliversOnlyToARunningOutput();

    void qtCameraReportsTheDevicesPresent();
    void previewFillsTheWidgetWithoutBars();
};

// pathLike holds dot segments, a query, a fragment, a percent escape and non-ASCII letters, which
// any path or URL cleanup would change; the row expects the text back unchanged. The 3000-pixel
// row goes through the shrinking done by prepared(). A null image yields an empty list.
void CameraTest::decoderReadsQrCodesOnly_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QStringList>("expected");

    const QString pathLike = u"a/../b?c#d%2F é 漢"_qs;
    QTest::newRow("qr code") << qrCode(visitorCode) << QStringList{visitorCode};
    QTest::newRow("text kept unchanged") << qrCode(pathLike) << QStringList{pathLike};
    QTest::newRow("large frame") << qrCode(visitorCode, 3000) << QStringList{visitorCode};
    QTest::newRow("transparent background")
        << barcode(ZXing::BarcodeFormat::QRCode, visitorCode, QSize(300, 300), true)
        << QStringList{visitorCode};
    QTest::newRow("qr among other barcodes")
        << sideBySide({otherBarcodes(), qrCode(visitorCode)}) << QStringList{visitorCode};
    QTest::newRow("two qr codes") << sideBySide({qrCode(u"first"_qs), qrCode(u"second"_qs)})
                                  << QStringList{u"first"_qs, u"second"_qs};
    QTest::newRow("code 128 and ean-13") << otherBarcodes() << QStringList{};
    QTest::newRow("noise") << noise(QSize(640, 480)) << QStringList{};
    QTest::newRow("null image") << QImage() << QStringList{};
}

void CameraTest::decoderReadsQrCodesOnly() {
    QFETCH(QImage, image);
    QFETCH(QStringList, expected);
    // Both sides are sorted because the two-code row may come back in either order.
    QCOMPARE(sorted(QrDecoder::decode(image)), sorted(expected));
}

void CameraTest::decoderPreparesABoundedGrayscaleFrame() {
    // The longer side is brought down to maxSide and the aspect is kept: 4000 × 2000 becomes
    // maxSide × maxSide/2. A frame already below the limit keeps its size and is only turned grey.
    const QImage large = QrDecoder::prepared(noise(QSize(4000, 2000)));
    QCOMPARE(large.size(), QSize(QrDecoder::maxSide, QrDecoder::maxSide / 2));
    QCOMPARE(large.format(), QImage::Format_Grayscale8);

    const QImage small = QrDecoder::prepared(noise(QSize(300, 200)));
    QCOMPARE(small.size(), QSize(300, 200));
    QCOMPARE(small.format(), QImage::Format_Grayscale8);
}

void CameraTest::decoderReadsOneFrameAtATime() {
    // The decoder runs the function it is given. submit() returns false when a frame is still
    // being read.
    QrDecoder decoder(&QrDecoder::decode);
    QSignalSpy recognised(&decoder, &QrDecoder::recognised);

    // A frame offered while another is being read is dropped, not queued.
    QVERIFY(decoder.submit(qrCode(u"first"_qs)));
    // This second submit comes straight after the first, while the first is still being read, so
    // it is refused.
    QVERIFY(!decoder.submit(qrCode(u"second"_qs)));
    // QTRY processes events while it waits, so the recognised signal from the worker arrives
    // before the count is checked.
    QTRY_VERIFY(!decoder.isBusy());
    QCOMPARE(recognised.count(), 1);
    QCOMPARE(recognised.at(0).at(0).toStringList(), QStringList{u"first"_qs});

    // A discarded frame is never reported; the next one is.
    QVERIFY(decoder.submit(qrCode(u"stale"_qs)));
    // The frame being read still finishes, but its result is dropped. The count stays at 1 while
    // isBusy() goes false.
    decoder.discardPending();
    QTRY_VERIFY(!decoder.isBusy());
    QCOMPARE(recognised.count(), 1);

    QVERIFY(decoder.submit(qrCode(u"third"_qs)));
    QTRY_COMPARE(recognised.count(), 2);
    QCOMPARE(recognised.at(1).at(0).toStringList(), QStringList{u"third"_qs});

    // Frames without a QR code report nothing.
    QVERIFY(decoder.submit(otherBarcodes()));
    // A frame without a QR code emits no signal at all, not an empty list.
    QTRY_VERIFY(!decoder.isBusy());
    QCOMPARE(recognised.count(), 2);
}

void CameraTest::pictureFileDeliversItsQrTextOnTheMainThread() {
    auto clock = std::make_shared<ManualClock>();
    // The override lasts for this scope, so the session's frame timing runs on the manual clock.
    EnvironmentOverride scope{[&](Environment &e) { e.clock = clock; }};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"visitor.png"_qs);
    const QImage picture = sideBySide({otherBarcodes(), qrCode(visitorCode)});
    QVERIFY(picture.save(path));

    // Kind::Picture shows a single file as a camera that keeps producing the same frame.
    FileCameraSource source(path, FileCameraSource::Kind::Picture);
    const auto session = source.makeSession();
    Deliveries deliveries;
    // Passing the session makes the handler stop it on delivery, as the scanner screen does.
    QVERIFY(setUp(*session, deliveries.handler(session.get())));
    QWidget root;
    // The preview is parented to root, which owns it. The cast checks that the file session's
    // preview is a CameraPreview.
    auto *preview = qobject_cast<CameraPreview *>(session->createPreview(&root));
    QVERIFY(preview);

    // Like the scanner: stop at the first code.
    session->startRunning();
    // Decoding is off the main thread, hence QTRY. The thread check shows the handler was called
    // back on the main thread.
    QTRY_COMPARE(deliveries.codes.size(), 1);
    QCOMPARE(deliveries.codes.first(), QStringList{visitorCode});
    QCOMPARE(deliveries.threads.first(), QThread::currentThread());
    QVERIFY(!session->isRunning());

    // Stopped: no more frames, the preview keeps the last picture.
    QSignalSpy frames(session.get(), &CaptureSession::frameShown);
    // Two seconds is well past the frame interval, so any timer still armed after stopping would
    // have produced frames.
    clock->advance(seconds(2));
    QCOMPARE(frames.count(), 0);
    QCOMPARE(preview->frame().size(), picture.size());

    // Coming back to the screen starts it again, and the code is read again.
    session->startRunning();
    QTRY_COMPARE(deliveries.codes.size(), 2);
    QCOMPARE(deliveries.codes.last(), QStringList{visitorCode});
}

void CameraTest::pictureFileFramesFollowTheClockWhileRunning() {
    auto clock = std::make_shared<ManualClock>();
    EnvironmentOverride scope{[&](Environment &e) { e.clock = clock; }};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"noise.png"_qs);
    QVERIFY(noise(QSize(64, 48)).save(path));

    FileCameraSource source(path, FileCameraSource::Kind::Picture);
    const auto session = source.makeSession();
    Deliveries deliveries;
    QVERIFY(setUp(*session, deliveries.handler()));
    QSignalSpy frames(session.get(), &CaptureSession::frameShown);

    session->startRunning();
    // The first frame is shown on start, without advancing the clock. Advancing by four intervals
    // then shows four more, giving 5. These arrive at once because advance() runs the due work
    // immediately.
    QTRY_COMPARE(frames.count(), 1);
    clock->advance(FileCameraSource::pictureFrameInterval * 4);
    QCOMPARE(frames.count(), 5);
    QCOMPARE(frames.last().at(0).value<QImage>().size(), QSize(64, 48));

    session->stopRunning();
    clock->advance(seconds(5));
    QCOMPARE(frames.count(), 5);
    // Noise holds no code, so the handler was never called.
    QCOMPARE(deliveries.codes.size(), 0);
}

// A picture file is decoded on a worker: something the window was asked to do before the camera
// started runs before the first frame, however long the picture takes. One of more scans than an
// encoder writes is refused before decoding and delivers no frames at all.
void CameraTest::pictureFileDecodesWhileTheWindowRuns_data() {
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("shown");
    QTest::newRow("slow, within the scan limit") << maximumJpegScans << true;
    QTest::newRow("more scans than an encoder writes") << maximumJpegScans + 1 << false;
}

void CameraTest::pictureFileDecodesWhileTheWindowRuns() {
    QFETCH(int, scans);
    QFETCH(bool, shown);
    auto clock = std::make_shared<ManualClock>();
    EnvironmentOverride scope{[&](Environment &e) { e.clock = clock; }};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"slow.jpg"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A 1024 × 1024 progressive JPEG rewritten to hold exactly the row's number of scans.
    file.write(JpegScans::withScans(JpegScans::progressive({1024, 1024}), scans));
    file.close();

    FileCameraSource source(path, FileCameraSource::Kind::Picture);
    const auto session = source.makeSession();
    QSignalSpy frames(session.get(), &CaptureSession::frameShown);
    int framesWhenTheWindowRan = -1;
    // Queued before start; it records how many frames had been shown when the event loop first
    // ran. The expected 0 shows that startRunning did not block on decoding the picture. The
    // session as context drops the timer if the session goes away.
    QTimer::singleShot(0, session.get(), [&] { framesWhenTheWindowRan = int(frames.count()); });
    Deliveries deliveries;
    QVERIFY(setUp(*session, deliveries.handler()));
    session->startRunning();
    if (shown) {
        // The picture is decoded on the global thread pool. Waiting for it ensures the result is
        // queued, and QTRY then delivers it.
        QThreadPool::globalInstance()->waitForDone();
        QTRY_COMPARE(frames.count(), 1);
        QCOMPARE(frames.first().at(0).value<QImage>().size(), QSize(1024, 1024));
    } else {
        // ignoreMessage must come before the warning is emitted, and the test fails if the warning
        // never comes, so the refusal itself is checked.
        QTest::ignoreMessage(QtWarningMsg, "The camera picture is not used (too many scans)");
        QThreadPool::globalInstance()->waitForDone();
        // Any queued result is delivered and a second of clock time passes, so a frame timer, had
        // one been armed, would have fired.
        QCoreApplication::processEvents();
        clock->advance(seconds(1));
        QCOMPARE(frames.count(), 0);
    }
    // Holds in both rows: the queued timer ran before any frame.
    QCOMPARE(framesWhenTheWindowRan, 0);
}

void CameraTest::unreadableFileHasNoInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<FileCameraSource::Kind>("kind");

    const auto picture = FileCameraSource::Kind::Picture;
    const auto video = FileCameraSource::Kind::Video;
    // A null content means no file is written. QByteArray("") is not null but empty, so the "empty
    // picture" row writes a zero-byte file.
    QTest::newRow("missing picture") << u"absent.png"_qs << QByteArray() << picture;
    QTest::newRow("text as picture") << u"text.png"_qs << QByteArray("not a picture") << picture;
    QTest::newRow("empty picture") << u"empty.png"_qs << QByteArray("") << picture;
    QTest::newRow("missing video") << u"absent.mp4"_qs << QByteArray() << video;
    // An empty name makes the path the temporary directory itself.
    QTest::newRow("folder as video") << QString() << QByteArray() << video;
}

void CameraTest::unreadableFileHasNoInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(FileCameraSource::Kind, kind);
    auto clock = std::make_shared<ManualClock>();
    EnvironmentOverride scope{[&](Environment &e) { e.clock = clock; }};
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
    // isNull rather than isEmpty, so that the empty-but-not-null row still creates its file.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    FileCameraSource source(path, kind);
    const auto session = source.makeSession();
    // A file source always reports a device. An unreadable file shows only when createInput fails,
    // and then no input can be added.
    QVERIFY(session->hasVideoDevice());
    QVERIFY(!session->createInput());
    QVERIFY(!session->canAddInput());

    // Driven anyway, it shows nothing.
    QSignalSpy frames(session.get(), &CaptureSession::frameShown);
    // addInput is called even though canAddInput refused it, to show that a screen ignoring the
    // answers still gets no frames.
    session->addInput();
    session->startRunning();
    clock->advance(seconds(1));
    QCOMPARE(frames.count(), 0);
}

void CameraTest::fakeFollowsItsFlags_data() {
    QTest::addColumn<bool>("hasDevice");
    QTest::addColumn<bool>("inputFails");
    QTest::addColumn<bool>("refusesInput");
    QTest::addColumn<bool>("refusesOutput");
    // The four answers in the order they are asked. Without a camera the output can still be
    // added, because the output check does not depend on the device.
    QTest::addColumn<QList<bool>>("answers"); // device, input created, input, output

    using L = QList<bool>;
    QTest::newRow("working camera") << true << false << false << false << L{1, 1, 1, 1};
    QTest::newRow("no camera") << false << false << false << false << L{0, 0, 0, 1};
    QTest::newRow("input fails") << true << true << false << false << L{1, 0, 0, 1};
    QTest::newRow("input refused") << true << false << true << false << L{1, 1, 0, 1};
    QTest::newRow("output refused") << true << false << false << true << L{1, 1, 1, 0};
}

void CameraTest::fakeFollowsItsFlags() {
    QFETCH(bool, hasDevice);
    QFETCH(bool, inputFails);
    QFETCH(bool, refusesInput);
    QFETCH(bool, refusesOutput);
    QFETCH(QList<bool>, answers);

    FakeCameraSource source;
    source.hasDevice = hasDevice;
    source.inputFails = inputFails;
    source.refusesInput = refusesInput;
    source.refusesOutput = refusesOutput;
    const auto session = source.makeSession();
    // The source keeps a pointer to the session it made, so a test can reach it through the
    // source.
    QCOMPARE(source.session(), session.get());

    const bool device = session->hasVideoDevice();
    const bool created = session->createInput();
    const bool input = session->canAddInput();
    const bool output = session->canAddMetadataOutput();
    QCOMPARE((QList<bool>{device, created, input, output}), answers);

    // An input is taken once.
    if (input) {
        // Once the input is added, a second one is refused.
        session->addInput();
        QVERIFY(!session->canAddInput());
    }
}

void CameraTest::fakeDeliversOnlyToARunningOutput() {
    FakeCameraSource source;
    auto session = source.makeSession();
    Deliveries deliveries;
    const QStringList codes{u"one"_qs, u"two"_qs};

    // deliver() reports whether the codes reached a handler. They do not while no output is set or
    // the session is not running.
    QVERIFY(!source.deliver(codes)); // no output yet
    QVERIFY(setUp(*session, deliveries.handler(session.get())));
    // Only one metadata output is allowed per session.
    QVERIFY(!session->canAddMetadataOutput());
    QVERIFY(!source.deliver(codes)); // not running

    session->startRunning();
    session->startRunning();
    // Starting a running session again is not counted.
    QCOMPARE(source.startCount(), 1);
    QVERIFY(source.deliver(codes));
    QCOMPARE(deliveries.codes, QList<QStringList>{codes});
    // The handler's stopRunning counts as one stop. Deliveries after it are refused.
    QCOMPARE(source.stopCount(), 1); // the handler stopped it
    QVERIFY(!source.deliver(codes));

    // An empty delivery is passed on, so a screen can be tested on it.
    session->startRunning();
    QVERIFY(source.deliver({}));
    QCOMPARE(deliveries.codes.last(), QStringList());
    // The second start counts, because the handler had stopped the session.
    QCOMPARE(source.startCount(), 2);

    // Destroying the session clears the source's pointer to it. Later deliveries are refused and
    // the handler is not called again.
    session.reset();
    QCOMPARE(source.session(), nullptr);
    QVERIFY(!source.deliver(codes));
    QCOMPARE(deliveries.codes.size(), 2);
    QCOMPARE(source.sessionsMade(), 1);
}

void CameraTest::qtCameraReportsTheDevicesPresent() {
    QtCameraSource source;
    const auto session = source.makeSession();
    // The expected answer comes from Qt's own list of video inputs, so this passes whether or not
    // a camera is attached.
    const bool present = !QMediaDevices::videoInputs().isEmpty();
    QCOMPARE(session->hasVideoDevice(), present);
    if (present)
        QSKIP("a camera is attached; only the camera-less path is checked here");
    QVERIFY(!session->createInput());
    QVERIFY(!session->canAddInput());
    session->addInput();
    session->startRunning();
    // With no camera, starting anyway leaves no frame.
    QVERIFY(session->lastFrame().isNull());
}

void CameraTest::previewFillsTheWidgetWithoutBars() {
    CameraPreview preview;
    preview.resize(100, 200);
    // With no frame, the preview paints black.
    QCOMPARE(preview.grab().toImage().pixelColor(50, 100), QColor(Qt::black));

    // A landscape frame in a portrait view: scaled to the full height, the sides cropped evenly.
    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    QPainter(&frame).fillRect(0, 0, 100, 100, Qt::red);
    preview.setFrame(frame);

    const QImage shown = preview.grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(0, 199)})
        QCOMPARE(shown.pixelColor(corner), QColor(Qt::red));
    for (const QPoint corner : {QPoint(99, 0), QPoint(99, 199)})
        QCOMPARE(shown.pixelColor(corner), QColor(Qt::blue));
    QCOMPARE(CameraPreview::aspectFillRect(frame.size(), preview.rect()), QRect(-150, 0, 400, 200));
}

QTEST_MAIN(CameraTest)
#include "tst_camera.moc"
