#include "FileCameraSource.h"

#include "kit/core/Timer.h"
#include "kit/ui/camera/QrDecoder.h"
#include "kit/ui/views/PictureDecoding.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>

namespace kit {

namespace {

// A session on the file: a still picture re-delivered on the clock, or a looping video.
class FileCaptureSession final : public CaptureSession {
public:
    FileCaptureSession(QString path, FileCameraSource::Kind kind)
        : path(std::move(path)), kind(kind) {
        setCodeReader(&QrDecoder::decode);
    }

    ~FileCaptureSession() override {
        if (player)
            player->stop();
    }

    [[nodiscard]] bool hasVideoDevice() const override { return true; }

    bool createInput() override {
        if (kind == FileCameraSource::Kind::Picture) {
            // The header says whether there is a picture at all; its pixels are decoded on a
            // worker, so a large or slow file never holds up the window. Until they arrive the
            // camera delivers nothing, as one that is still starting.
            QImageReader reader(path);
            inputCreated = reader.canRead() && reader.size().isValid();
            if (inputCreated)
                decodePicture();
        } else {
            // Whether the file really plays shows only once it does; until then it is a camera
            // that delivers no frames, as a covered lens would.
            const QFileInfo file(path);
            inputCreated = file.isFile() && file.isReadable();
        }
        return inputCreated;
    }

    [[nodiscard]] bool canAddInput() const override { return inputCreated && !inputAdded; }

    void addInput() override {
        if (!canAddInput())
            return;
        inputAdded = true;
        if (kind == FileCameraSource::Kind::Video) {
            player = new QMediaPlayer(this);
            auto *sink = new QVideoSink(this);
            takeFramesFrom(sink);
            player->setVideoSink(sink);
            player->setLoops(QMediaPlayer::Infinite);
            player->setSource(QUrl::fromLocalFile(path));
        }
    }

protected:
    void startCapture() override {
        if (!inputAdded)
            return;
        if (player) {
            player->play();
            return;
        }
        deliverPicture();
    }

    void stopCapture() override {
        frames.invalidate();
        if (player)
            player->pause();
    }

private:
    void decodePicture() {
        PictureReading how;
        how.bounds = QSize(FileCameraSource::largestFrameSide, FileCameraSource::largestFrameSide);
        how.maximumPixels = FileCameraSource::largestPicturePixels;
        decodeInBackground(
            this,
            [file = path, how] {
                return decodePictureFile(file, FileCameraSource::largestPictureFileBytes, how);
            },
            [this](DecodedPicture decoded) {
                if (decoded.image.isNull()) {
                    qWarning("The camera picture is not used (%s)", qPrintable(decoded.refusal));
                    return;
                }
                picture = std::move(decoded.image);
                if (isRunning())
                    deliverPicture();
            });
    }

    // Shows the picture at once, then keeps delivering it as a camera delivers frames.
    void deliverPicture() {
        if (picture.isNull())
            return;
        showFrame(picture);
        frames.start(FileCameraSource::pictureFrameInterval, true, [this] { showFrame(picture); });
    }

    QString path;
    FileCameraSource::Kind kind;
    QImage picture;
    QMediaPlayer *player = nullptr;
    Timer frames;
    bool inputCreated = false;
    bool inputAdded = false;
};

} // namespace

FileCameraSource::FileCameraSource(QString path, Kind kind) : path(std::move(path)), kind(kind) {}

std::unique_ptr<CaptureSession> FileCameraSource::makeSession() {
    return std::make_unique<FileCaptureSession>(path, kind);
}

} // namespace kit
