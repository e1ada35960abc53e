// The entry point of the camera module (orvane_camera.so), loaded by kit::ModuleCameraSource.
#include "FileCameraSource.h"
#include "QtCameraSource.h"
#include "kit/ui/CameraModule.h"

// Picture and Video kinds get a file-backed source on spec.path; Device leaves the switch and gets
// a Qt camera source. The caller owns the new object.
extern "C" Q_DECL_EXPORT kit::CameraSource *orvaneMakeCameraSource(const kit::CameraSpec &spec) {
    switch (spec.kind) {
    case kit::CameraSpec::Kind::Picture:
        return new kit::FileCameraSource(spec.path, kit::FileCameraSource::Kind::Picture);
    case kit::CameraSpec::Kind::Video:
        return new kit::FileCameraSource(spec.path, kit::FileCameraSource::Kind::Video);
    case kit::CameraSpec::Kind::Device:
        break;
    }
    return new kit::QtCameraSource();
}
