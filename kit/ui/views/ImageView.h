#pragma once

#include "kit/core/Clock.h"

#include <QImage>
#include <QWidget>

namespace kit {

// Shows one picture, scaled by a content mode, and can cross-dissolve to the next one on the
// environment's clock.
class ImageView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageView)
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(ContentMode contentMode READ contentMode WRITE setContentMode)

public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };
    Q_ENUM(ContentMode)

    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    // The model value: the picture the view shows once any transition has finished.
    [[nodiscard]] QImage image() const { return current; }
    void setImage(const QImage &image);
    // Drawn while there is no image (for example before a remote picture arrives).
    [[nodiscard]] QImage defaultImage() const { return fallback; }
    void setDefaultImage(const QImage &image);

    [[nodiscard]] ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode contentMode);

    // Sets the image at once and blends what is drawn from the previous picture to the new one
    // over the duration, following the clock. A duration of 0 (or less) shows it at once.
    void transition(const QImage &toImage, double animationDuration);
    [[nodiscard]] bool isTransitioning() const { return transitionProgress() < 1.0; }
    // How far the blend has come, 0 (previous picture) to 1 (new picture).
    [[nodiscard]] double transitionProgress() const;

    // Where a picture of the given size is drawn inside the view for the content mode.
    [[nodiscard]] QRectF targetRect(QSizeF pictureSize) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPicture(QPainter &painter, const QImage &picture) const;
    void scheduleFrame();
    void finishTransition();

    QImage current;
    QImage fallback;
    QImage previous;
    ContentMode mode = ContentMode::AspectFit;
    qint64 transitionStart = 0;
    qint64 transitionMs = 0;
    ScheduledCall nextFrame;
};

} // namespace kit
