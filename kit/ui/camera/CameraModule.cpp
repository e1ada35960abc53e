/*
 * Gives the app a camera source that loads the separate camera module on first demand and falls
 * back to a camera-less session. makeSession tries the module's exported factory once, keeps the
 * source it returns, and passes every later session request to it; without it each call yields a
 * NoCameraSession that reports no device and rejects inputs.
 */
#include "CameraModule.h"

#include "CaptureSession.h"

#include "kit/core/Modules.h"

#include <QCoreApplication>

namespace kit {

namespace {

// The session of a camera that is not there.
class NoCameraSession final : public CaptureSession {
public:
    // Every query answers no and every action is a no-op, so screens see an absent camera instead
    // of a null session.
    [[nodiscard]] bool hasVideoDevice() const override { return false; }
    bool createInput() override { return false; }
    [[nodiscard]] bool canAddInput() const override { return false; }
    void addInput() override {}

protected:
    void startCapture() override {}
    void stopCapture() override {}
};

} // namespace

ModuleCameraSource::ModuleCameraSource(CameraChoice choice, QString modulePath)
    : choice(std::move(choice)),
      modulePath(modulePath.isEmpty() ? kit::modulePath(moduleFileName) : std::move(modulePath)) {}

ModuleCameraSource::~ModuleCameraSource() = default;

std::unique_ptr<CaptureSession> ModuleCameraSource::makeSession() {
    // Loading is tried once; a failed load is not retried, and every later session is camera-less.
    if (!triedLoading) {
        triedLoading = true;
        if (auto *make = reinterpret_cast<OrvaneMakeCameraSource *>(
                moduleEntry(modulePath, "orvaneMakeCameraSource", "camera")))
            loaded.reset(make(choice));
    }
    if (loaded)
        return loaded->makeSession();
    return std::make_unique<NoCameraSession>();
}

} // namespace kit
