#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

class QGestureEvent;

// Chooses a square of a picture under a circular window: the picture moves under the circle
// (drag, arrow keys) and zooms (wheel, pinch, + and - keys); it always covers the circle.
//
// The choice is kept in picture coordinates (the square's centre and a zoom factor), so the
// result does not depend on the size the view happens to have.
class CropView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CropView)

public:
    static constexpr qreal maxZoom = 8.0;
    // The side of the result, at most; a smaller square of the picture keeps its own size.
    static constexpr int maxOutputSide = 1024;

    explicit CropView(QWidget *parent = nullptr);
    ~CropView() override;

    void setImage(const QImage &image);
    [[nodiscard]] QImage image() const { return picture; }

    // 1 shows the whole shorter side of the picture in the circle.
    [[nodiscard]] qreal zoom() const { return zoomFactor; }
    void setZoom(qreal zoom);
    // Centres the chosen square on this point of the picture, in picture pixels.
    void setCropCenter(QPointF centre);
    // Moves the picture by a distance on screen, as a drag does.
    void movePicture(QPointF screenDistance);

    // The chosen square of the picture, in picture pixels.
    [[nodiscard]] QRectF cropRect() const;
    [[nodiscard]] QImage croppedImage() const;

    void setMaskColor(const QColor &color);

    [[nodiscard]] QSize sizeHint() const override { return {390, 390}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QRectF circle() const;
    // Screen pixels per picture pixel.
    [[nodiscard]] qreal screenScale() const;
    [[nodiscard]] qreal cropSide() const;
    void clampCentre();
    void gesture(QGestureEvent *event);

    QImage picture;
    qreal zoomFactor = 1.0;
    QPointF centre;
    QPointF lastDragPoint;
    bool dragging = false;
    QColor mask;
};
