#pragma once

#include "kit/core/CameraSource.h"
#include "kit/ui/camera/CaptureSession.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace kit {

// A camera for screen tests: what the device can do is set with flags, recognised codes are
// pushed with deliver(), and the starts and stops the screen asked for are counted.
class FakeCameraSource final : public CameraSource {
public:
    // Read when a session is made.
    bool hasDevice = true;      // false: hasVideoDevice() is false
    bool inputFails = false;    // true: createInput() fails
    bool refusesInput = false;  // true: canAddInput() is false
    bool refusesOutput = false; // true: canAddMetadataOutput() is false

    FakeCameraSource();

    [[nodiscard]] std::unique_ptr<CaptureSession> makeSession() override;

    // Hands codes to the newest session's output as if read from one frame, synchronously on the
    // calling (main) thread. True if they were delivered: that session exists, has an output and
    // is running. Unlike the real decoder, an empty list is passed on too.
    bool deliver(const QStringList &codes);
    // Shows a picture as the newest session's current frame, as the camera would while running.
    // True if it was shown: that session exists and is running.
    bool deliverFrame(const QImage &frame);

    // The newest session made, null once it is destroyed.
    [[nodiscard]] CaptureSession *session() const { return newest.data(); }
    [[nodiscard]] int sessionsMade() const { return made; }
    // startRunning()/stopRunning() calls that changed a session's state, over all sessions.
    [[nodiscard]] int startCount() const { return counts->starts; }
    [[nodiscard]] int stopCount() const { return counts->stops; }

private:
    struct Counts {
        int starts = 0;
        int stops = 0;
    };
    class Session;

    std::shared_ptr<Counts> counts;
    QPointer<CaptureSession> newest;
    int made = 0;
};

} // namespace kit
