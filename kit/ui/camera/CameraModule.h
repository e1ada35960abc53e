#pragma once

#include "kit/core/CameraSource.h"

#include <QString>

#include <memory>

namespace kit {

// What the camera module is asked to open: the device's camera, or a file standing in for it.
struct CameraChoice {
    enum class Kind { Device, Picture, Video };
    Kind kind = Kind::Device;
    QString path; // the picture or video file
};

// The camera as the product reaches it: Qt Multimedia (and the audio stack it brings with it) is
// built into a separate module that is loaded only when a screen first asks for a session, so
// that starting the app maps none of it. Without the module a session has no video device.
class ModuleCameraSource final : public CameraSource {
public:
    // The module's file name, next to the executable.
    static inline const QString moduleFileName = QStringLiteral("orvane_camera.so");

    explicit ModuleCameraSource(CameraChoice choice, QString modulePath = {});
    ~ModuleCameraSource() override;

    [[nodiscard]] std::unique_ptr<CaptureSession> makeSession() override;
    [[nodiscard]] bool isLoaded() const { return static_cast<bool>(loaded); }

private:
    CameraChoice choice;
    QString modulePath;
    bool triedLoading = false;
    std::unique_ptr<CameraSource> loaded;
};

} // namespace kit

// The module's entry point, orvaneMakeCameraSource: a new camera source for the choice, owned by
// the caller.
using OrvaneMakeCameraSource = kit::CameraSource *(const kit::CameraChoice &choice);
