#include "QtCameraSource.h"

#include "kit/ui/camera/QrDecoder.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace kit {

namespace {

// A session on the default camera: the camera is the input, a video sink feeds both the preview
// and the QR decoder.
class QtCaptureSession final : public CaptureSession {
public:
    QtCaptureSession() : device(QMediaDevices::defaultVideoInput()) {
        setCodeReader(&QrDecoder::decode);
    }

    ~QtCaptureSession() override {
        if (camera)
            camera->stop();
    }

    [[nodiscard]] bool hasVideoDevice() const override { return !device.isNull(); }

    bool createInput() override {
        if (device.isNull())
            return false;
        if (!camera) {
            camera = std::make_unique<QCamera>(device);
            // Set when the platform has no camera back end or cannot open this device.
            if (camera->error() != QCamera::NoError) {
                camera.reset();
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] bool canAddInput() const override { return camera && !inputAdded; }

    void addInput() override {
        if (!canAddInput())
            return;
        inputAdded = true;
        sink = new QVideoSink(this);
        takeFramesFrom(sink);
        // Built only now: the capture pipeline is costly and pointless without a camera.
        capture = std::make_unique<QMediaCaptureSession>();
        capture->setCamera(camera.get());
        capture->setVideoSink(sink);
    }

protected:
    void startCapture() override {
        if (inputAdded)
            camera->start();
    }

    void stopCapture() override {
        if (inputAdded)
            camera->stop();
    }

private:
    QCameraDevice device;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QMediaCaptureSession> capture;
    QVideoSink *sink = nullptr;
    bool inputAdded = false;
};

} // namespace

std::unique_ptr<CaptureSession> QtCameraSource::makeSession() {
    return std::make_unique<QtCaptureSession>();
}

} // namespace kit
