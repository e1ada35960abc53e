#pragma once

#include <memory>

namespace kit {

// A capture session is pictures and a live preview, so it belongs to the screen half of the kit
// (kit/ui/camera/CaptureSession.h); the core only hands sessions on, whole, to the screen that
// asked.
class CaptureSession;

// Where the screens get camera capture from: the device's camera, a file standing in for it on
// the desktop, or a fake in screen tests.
class CameraSource {
public:
    CameraSource() = default;
    virtual ~CameraSource() = default;
    CameraSource(const CameraSource &) = delete;
    CameraSource &operator=(const CameraSource &) = delete;
    CameraSource(CameraSource &&) = delete;
    CameraSource &operator=(CameraSource &&) = delete;

    // A new session with no input and no output, not running. Callers include
    // kit/ui/camera/CaptureSession.h to use (and destroy) it.
    [[nodiscard]] virtual std::unique_ptr<CaptureSession> makeSession() = 0;
};

} // namespace kit
