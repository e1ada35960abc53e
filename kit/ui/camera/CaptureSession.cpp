/*
 * Frames from a subclass enter through showFrame(), which keeps the newest, sends it to every
 * preview through frameShown and offers it to the decoder. Recognised codes come back through
 * deliverCodes() to the handler. The running flag guards both paths, so frames and codes that
 * arrive after stopRunning() are dropped.
 */
#include "CaptureSession.h"

#include "CameraPreview.h"
#include "QrDecoder.h"

#include <utility>

namespace kit {

CaptureSession::CaptureSession(QObject *parent) : QObject(parent) {}

CaptureSession::~CaptureSession() = default;

bool CaptureSession::canAddMetadataOutput() const {
    return !hasMetadataOutput();
}

// The decoder is built at most once, and only after a code reader was set. A later call only
// replaces the handler.
void CaptureSession::addMetadataOutput(CodesHandler handler) {
    onCodes = std::move(handler);
    if (decoder || !codeReader)
        return;
    decoder = new QrDecoder(codeReader, this);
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
    // A session with no frame yet hands over a null image, so the new preview stays black.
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

void CaptureSession::deliverCodes(const QStringList &codes) {
    if (!running || !onCodes)
        return;
    // A copy: the handler may replace the output or destroy this session.
    auto handler = onCodes;
    handler(codes);
}

} // namespace kit
