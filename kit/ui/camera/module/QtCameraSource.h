#pragma once

#include "kit/core/CameraSource.h"
#include "kit/ui/camera/CaptureSession.h"

namespace kit {

// The device's default camera through Qt Multimedia; frames are read for QR codes as they come.
class QtCameraSource final : public CameraSource {
public:
    [[nodiscard]] std::unique_ptr<CaptureSession> makeSession() override;
};

} // namespace kit
