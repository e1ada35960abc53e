#pragma once

#include <QImage>
#include <QWidget>

namespace kit {

// The live camera picture: the latest frame scaled to fill the widget without distortion, the
// overflow cropped evenly on both sides; black before the first frame.
class CameraPreview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CameraPreview)

public:
    explicit CameraPreview(QWidget *parent = nullptr);
    ~CameraPreview() override;

    [[nodiscard]] QImage frame() const { return current; }
    void setFrame(const QImage &frame);

    // Where a picture of the given size is drawn to fill bounds: same aspect ratio, centred,
    // covering bounds entirely.
    [[nodiscard]] static QRect aspectFillRect(QSize picture, const QRect &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage current;
};

} // namespace kit
