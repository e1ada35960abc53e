#include "CaptureSession.h"

#include "CameraPreview.h"
#include "QrDecoder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>
#include <utility>

namespace kit {

// The newest frame from a sink, shared between the thread the sink emits on and the main thread.
// Shared ownership keeps it valid for a late emission while the session is being destroyed.
struct CaptureSession::FrameMailbox {
    QMutex mutex;
    QVideoFrame frame;
    bool full = false;

    void put(const QVideoFrame &newFrame) {
        QMutexLocker lock(&mutex);
        frame = newFrame;
        full = true;
    }
    [[nodiscard]] std::optional<QVideoFrame> take() {
        QMutexLocker lock(&mutex);
        if (!full)
            return std::nullopt;
        full = false;
        return std::exchange(frame, QVideoFrame());
    }
};

CaptureSession::CaptureSession(QObject *parent) : QObject(parent) {}

CaptureSession::~CaptureSession() = default;

bool CaptureSession::canAddMetadataOutput() const {
    return !hasMetadataOutput();
}

void CaptureSession::addMetadataOutput(CodesHandler handler) {
    onCodes = std::move(handler);
    if (decoder)
        return;
    decoder = new QrDecoder(this);
    connect(decoder, &QrDecoder::recognised, this, &CaptureSession::deliverCodes);
}

void CaptureSession::startRunning() {
    if (running)
        return;
    running = true;
    startCapture();
}

void CaptureSession::stopRunning() {
    if (!running)
        return;
    running = false;
    // A frame still being read belongs to the run that just ended.
    if (decoder)
        decoder->discardPending();
    stopCapture();
}

QWidget *CaptureSession::createPreview(QWidget *parent) {
    auto *preview = new CameraPreview(parent);
    preview->setFrame(latest);
    connect(this, &CaptureSession::frameShown, preview, &CameraPreview::setFrame);
    return preview;
}

void CaptureSession::showFrame(const QImage &frame) {
    if (!running || frame.isNull())
        return;
    latest = frame;
    emit frameShown(frame);
    if (decoder)
        decoder->submit(frame);
}

void CaptureSession::takeFramesFrom(QVideoSink *sink) {
    if (!mailbox)
        mailbox = std::make_shared<FrameMailbox>();
    // Direct: store on the sink's thread; queued: pick the newest up on ours. Wake-ups that find
    // the mailbox already emptied cost nothing.
    connect(
        sink, &QVideoSink::videoFrameChanged, sink,
        [box = mailbox](const QVideoFrame &frame) { box->put(frame); }, Qt::DirectConnection);
    connect(
        sink, &QVideoSink::videoFrameChanged, this,
        [this] {
            if (const auto frame = mailbox->take(); frame && frame->isValid())
                showFrame(frame->toImage());
        },
        Qt::QueuedConnection);
}

void CaptureSession::deliverCodes(const QStringList &codes) {
    if (!running || !onCodes)
        return;
    // A copy: the handler may replace the output or destroy this session.
    auto handler = onCodes;
    handler(codes);
}

} // namespace kit
