#include "QrDecoder.h"

#include <utility>

namespace kit {

QrDecoder::QrDecoder(Reader reader, QObject *parent) : QObject(parent), reader(reader) {
    worker.setMaxThreadCount(1);
    worker.setObjectName(QStringLiteral("QrDecoder"));
}

QrDecoder::~QrDecoder() {
    worker.waitForDone();
}

bool QrDecoder::submit(const QImage &frame) {
    if (busy)
        return false;
    busy = true;
    discarding = false;
    // The destructor waits for this job, so `this` outlives it; a result posted to a decoder that
    // is gone by the time it would be handled is dropped with the decoder's posted events.
    worker.start([this, frame] {
        const QStringList codes = reader(frame);
        QMetaObject::invokeMethod(
            this, [this, codes] { finish(codes); }, Qt::QueuedConnection);
    });
    return true;
}

void QrDecoder::discardPending() {
    if (busy)
        discarding = true;
}

void QrDecoder::finish(const QStringList &codes) {
    busy = false;
    if (std::exchange(discarding, false) || codes.isEmpty())
        return;
    emit recognised(codes);
}

} // namespace kit
