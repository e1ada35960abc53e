#pragma once

#include "kit/core/CameraSource.h"
#include "kit/core/Clock.h"
#include "kit/ui/CaptureSession.h"

#include <QString>

namespace kit {

// A picture or a video file held in front of the camera, for the desktop build and tests. The
// device is always present; a file that cannot be read behaves like a camera whose input cannot
// be created. A picture is delivered again and again on the environment's clock while running;
// a video plays in a loop and pauses (keeping its last frame) when the session stops.
class FileCameraSource final : public CameraSource {
public:
    enum class Kind { Picture, Video };

    // How often a still picture is delivered as a new frame.
    static constexpr Duration pictureFrameInterval = seconds(0.25);

    FileCameraSource(QString path, Kind kind);

    [[nodiscard]] std::unique_ptr<CaptureSession> makeSession() override;

private:
    QString path;
    Kind kind;
};

} // namespace kit
