#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QVideoSink;
class QWidget;

namespace kit {

class QrDecoder;

// One camera capture as a scanner screen drives it: the camera as input, a QR-code output that
// reports on the main thread, a live preview, start and stop.
//
// The set-up follows the order a screen asks its questions in: hasVideoDevice(), createInput(),
// canAddInput()/addInput(), canAddMetadataOutput()/addMetadataOutput(), createPreview(),
// startRunning(). Every step is safe to call when an earlier one failed; it then does nothing.
class CaptureSession : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureSession)

public:
    // The texts of the QR codes recognised in one frame, in reading order. A code that holds no
    // text arrives as an empty string.
    using CodesHandler = std::function<void(const QStringList &codes)>;

    ~CaptureSession() override;

    [[nodiscard]] virtual bool hasVideoDevice() const = 0;
    // False when the device's input cannot be created (camera busy or gone, file unreadable).
    virtual bool createInput() = 0;
    [[nodiscard]] virtual bool canAddInput() const = 0;
    virtual void addInput() = 0;
    [[nodiscard]] virtual bool canAddMetadataOutput() const;

    // Recognises QR codes and no other symbology. onCodes runs on the main thread, only while the
    // session is running, at most once per frame and only for frames with at least one QR code.
    // Stopping the session from inside onCodes guarantees that no further call follows.
    void addMetadataOutput(CodesHandler onCodes);
    [[nodiscard]] bool hasMetadataOutput() const { return static_cast<bool>(onCodes); }

    void startRunning();
    void stopRunning();
    [[nodiscard]] bool isRunning() const { return running; }

    // The live picture, filling the widget (aspect fill). It is black until the first frame and
    // keeps showing the last frame once the session stops. The caller sizes it (a layout).
    [[nodiscard]] QWidget *createPreview(QWidget *parent);
    [[nodiscard]] QImage lastFrame() const { return latest; }

signals:
    // Each picture the camera delivered while running, on the main thread.
    void frameShown(const QImage &frame);

protected:
    explicit CaptureSession(QObject *parent = nullptr);

    // Begin and end delivering frames; called by startRunning()/stopRunning() on a change only.
    virtual void startCapture() = 0;
    virtual void stopCapture() = 0;

    // A new picture from the camera, on the main thread: shown in the previews and read for codes.
    void showFrame(const QImage &frame);
    // Feeds the frames of a video sink into showFrame(). The sink may emit on any thread; frames
    // that arrive faster than the main thread takes them are skipped, only the newest is shown.
    // Defined with the camera module (kit/ui/camera), which alone links Qt Multimedia.
    void takeFramesFrom(QVideoSink *sink);
    // Hands the codes of one frame to the output, if there is one and the session runs.
    void deliverCodes(const QStringList &codes);
    // What reads the codes in the frames (QrDecoder::decode, with the camera module). A session
    // without one recognises nothing, which is all a session without frames needs.
    void setCodeReader(QStringList (*reader)(const QImage &frame)) { codeReader = reader; }

private:
    struct FrameMailbox;

    bool running = false;
    CodesHandler onCodes;
    QStringList (*codeReader)(const QImage &frame) = nullptr;
    QrDecoder *decoder = nullptr;
    QImage latest;
    std::shared_ptr<FrameMailbox> mailbox;
};

} // namespace kit
