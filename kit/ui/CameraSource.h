#pragma once

#include "CaptureSession.h"

#include <memory>

namespace kit {

// Where the screens get camera capture from: the device's camera, a file standing in for it on
// the desktop, or a fake in screen tests.
class CameraSource {
public:
    virtual ~CameraSource() = default;
    // A new session with no input and no output, not running.
    [[nodiscard]] virtual std::unique_ptr<CaptureSession> makeSession() = 0;
};

} // namespace kit
