// The video-sink half of CaptureSession: it needs Qt Multimedia, so it lives in the camera module.
#include "kit/ui/camera/CaptureSession.h"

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

} // namespace kit
