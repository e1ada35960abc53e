#include "FileCameraSource.h"

#include "kit/core/Timer.h"
#include "kit/ui/QrDecoder.h"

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
            QImageReader reader(path);
            reader.setAutoTransform(true);
            picture = reader.read();
            inputCreated = !picture.isNull();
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
        // Show the picture at once, then keep delivering it as a camera delivers frames.
        showFrame(picture);
        frames.start(FileCameraSource::pictureFrameInterval, true, [this] { showFrame(picture); });
    }

    void stopCapture() override {
        frames.invalidate();
        if (player)
            player->pause();
    }

private:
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
