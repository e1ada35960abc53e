// The entry point of the camera module (orvane_camera.so), loaded by kit::ModuleCameraSource.
#include "FileCameraSource.h"
#include "QtCameraSource.h"
#include "kit/ui/camera/CameraModule.h"

// Picture and Video choices get a file source on choice.path. Device, or any other kind value,
// falls through to the default camera source. The caller owns the returned object.
extern "C" Q_DECL_EXPORT kit::CameraSource *
orvaneMakeCameraSource(const kit::CameraChoice &choice) {
    switch (choice.kind) {
    case kit::CameraChoice::Kind::Picture:
        return new kit::FileCameraSource(choice.path, kit::FileCameraSource::Kind::Picture);
    case kit::CameraChoice::Kind::Video:
        return new kit::FileCameraSource(choice.path, kit::FileCameraSource::Kind::Video);
    case kit::CameraChoice::Kind::Device:
        break;
    }
    return new kit::QtCameraSource();
}
