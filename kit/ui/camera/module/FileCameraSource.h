#pragma once

#include "kit/core/CameraSource.h"
#include "kit/core/Clock.h"
#include "kit/ui/camera/CaptureSession.h"

#include <QString>

namespace kit {

// A picture or a video file held in front of the camera, for the desktop build and tests. The
// device is always present; a file that cannot be read behaves like a camera whose input cannot
// be created. A picture is delivered, once decoded, again and again on the environment's clock
// while running; a video plays in a loop and pauses (keeping its last frame) when the session
// stops.
class FileCameraSource final : public CameraSource {
public:
    enum class Kind { Picture, Video };

    // How often a still picture is delivered as a new frame.
    static constexpr Duration pictureFrameInterval = seconds(0.25);
    // A still picture is decoded off the main thread and delivered from then on, no larger than
    // a camera's frames (a larger one is read down); a file beyond these limits, or one that
    // does not decode, delivers no frames and says why in the console.
    static constexpr int largestFrameSide = 2048;
    static constexpr qint64 largestPicturePixels = 50'000'000;
    static constexpr qint64 largestPictureFileBytes = qint64{40} * 1024 * 1024;

    FileCameraSource(QString path, Kind kind);

    [[nodiscard]] std::unique_ptr<CaptureSession> makeSession() override;

private:
    QString path;
    Kind kind;
};

} // namespace kit
