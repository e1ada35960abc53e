#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

namespace kit {

// Reads QR codes from camera frames on a worker thread, one frame at a time, and reports them on
// the thread the decoder lives in. Frames offered while one is being read are dropped, so a slow
// decode never builds up a queue behind it.
class QrDecoder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrDecoder)

public:
    // Frames are reduced to this longest side before reading: enough for a code that fills a
    // useful part of the picture, and a bounded amount of work per frame.
    static constexpr int maxSide = 1280;

    // Reads the texts of the codes in one frame; called on the worker thread.
    using Reader = QStringList (*)(const QImage &frame);

    explicit QrDecoder(Reader reader, QObject *parent = nullptr);
    // Waits for the frame being read, if any.
    ~QrDecoder() override;

    // Starts reading the frame; false (and nothing happens) while another frame is being read.
    bool submit(const QImage &frame);
    [[nodiscard]] bool isBusy() const { return busy; }
    // The frame being read, if any, is not reported.
    void discardPending();

    // The texts of the QR codes in the image; other symbologies and unreadable images give none.
    // Safe on any thread. This and prepared() are defined with the camera module (kit/ui/camera),
    // which alone links ZXing.
    [[nodiscard]] static QStringList decode(const QImage &image);
    // The image as it is read: grayscale, longest side at most maxSide, transparency on white.
    [[nodiscard]] static QImage prepared(const QImage &image);

signals:
    // The codes of one submitted frame; never empty.
    void recognised(const QStringList &codes);

private:
    void finish(const QStringList &codes);

    Reader reader;
    QThreadPool worker;
    bool busy = false;
    bool discarding = false;
};

} // namespace kit
