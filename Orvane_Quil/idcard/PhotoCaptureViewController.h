#pragma once

#include "kit/ui/app/ViewController.h"
#include "kit/ui/camera/CaptureSession.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QPushButton;

// Takes one photo: the camera's live picture fills the screen and the shutter keeps the frame
// shown at that moment.
class PhotoCaptureViewController final : public kit::ViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoCaptureViewController)

public:
    // `session` has its input added and is not running yet.
    explicit PhotoCaptureViewController(std::unique_ptr<kit::CaptureSession> session,
                                        QObject *parent = nullptr);
    ~PhotoCaptureViewController() override;

    // A camera the device offers and that takes part in a capture, or nothing.
    [[nodiscard]] static std::unique_ptr<kit::CaptureSession> openCamera();

    // Called with the picture the shutter took, or from Cancel; the receiver dismisses the screen.
    std::function<void(const QImage &photo)> didTakePhoto;
    std::function<void()> didCancel;

    std::unique_ptr<kit::CaptureSession> captureSession;
    QPointer<QWidget> previewLayer;
    QPushButton *shutterButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void shutterTapped();
    void cancelTapped();

protected:
    void loadView() override;
    void retranslate() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
