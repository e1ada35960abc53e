/*
 * Holds the crop as a centre in picture pixels plus a zoom factor. Every input (drag, arrow keys,
 * wheel, touch pinch, touchpad zoom) goes through setZoom or setCropCenter, which clamp the square
 * inside the picture and then repaint. Painting maps the picture to the screen with screenScale,
 * so the chosen square exactly fills the circle at any widget size. croppedImage cuts that square
 * out in whole pixels and scales it down when it is larger than maxOutputSide.
 */
#include "CropView.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

#include <cmath>

namespace {

// The wheel uses the same factor, so one notch equals one press of plus or minus.
constexpr qreal keyZoomStep = 1.25;
// movePicture converts this through screenScale, so a key press moves the picture the same visible
// distance at every zoom.
constexpr qreal keyMoveStep = 20.0; // screen pixels
// Gap between the circle and the shorter side of the view, on each side.
constexpr qreal circleMargin = 16.0;

} // namespace

CropView::CropView(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CropView::~CropView() = default;

void CropView::setImage(const QImage &image) {
    picture = image;
    zoomFactor = 1.0;
    // No clamping is needed here: at zoom 1 the picture's middle is always a valid centre.
    centre = QRectF(image.rect()).center();
    update();
}

void CropView::setZoom(qreal zoom) {
    // Below 1 the square would be larger than the picture's shorter side. Zooming out enlarges the
    // square, so the centre is clamped again.
    zoomFactor = std::clamp(zoom, 1.0, maxZoom);
    clampCentre();
    update();
}

void CropView::setCropCenter(QPointF point) {
    centre = point;
    clampCentre();
    update();
}

void CropView::movePicture(QPointF screenDistance) {
    // Dragging the picture right shows more of its left side: the square moves the other way.
    setCropCenter(centre - screenDistance / screenScale());
}

qreal CropView::cropSide() const {
    // Example: a 1200×800 picture at zoom 2 gives a square with a side of 400 picture pixels.
    return qMin(picture.width(), picture.height()) / zoomFactor;
}

QRectF CropView::cropRect() const {
    const qreal side = cropSide();
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

void CropView::clampCentre() {
    const qreal half = cropSide() / 2;
    // The centre stays at least half a side away from every edge. Example: 800×600 at zoom 1 gives
    // half = 300, so x may range over 300–500 and y is held at 300. qMax keeps the upper bound at
    // least as large as the lower one, which std::clamp requires.
    centre.setX(std::clamp(centre.x(), half, qMax(half, picture.width() - half)));
    centre.setY(std::clamp(centre.y(), half, qMax(half, picture.height() - half)));
}

QImage CropView::croppedImage() const {
    if (picture.isNull())
        return {};
    const QRectF square = cropRect();
    // Rounded to whole pixels with a side of at least 1, and the intersection trims any pixel that
    // rounding pushes past the picture.
    const QRect pixels(qRound(square.x()), qRound(square.y()), qMax(1, qRound(square.width())),
                       qMax(1, qRound(square.height())));
    QImage result = picture.copy(pixels.intersected(picture.rect()));
    // Only an oversized result is shrunk, with its aspect ratio kept: a 3000-pixel square becomes
    // 1024×1024.
    if (result.width() > maxOutputSide || result.height() > maxOutputSide)
        result = result.scaled(maxOutputSide, maxOutputSide, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    return result;
}

void CropView::setMaskColor(const QColor &color) {
    mask = color;
    update();
}

QRectF CropView::circle() const {
    // Example: a 390×500 view gives a circle side of 390 − 32 = 358, centred horizontally and
    // vertically.
    const qreal side = qMax(1.0, qMin(width(), height()) - 2 * circleMargin);
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

qreal CropView::screenScale() const {
    const qreal side = cropSide();
    // Example: a 358-pixel circle over a 600-pixel square gives about 0.597. With no picture the
    // side is 0, and 1 is returned instead of dividing by zero.
    return side > 0 ? circle().width() / side : 1.0;
}

void CropView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF round = circle();
    const qreal scale = screenScale();
    // The picture is placed so that the crop centre, scaled, lands on the circle's centre.
    const QRectF target(round.center().x() - centre.x() * scale,
                        round.center().y() - centre.y() * scale, picture.width() * scale,
                        picture.height() * scale);
    painter.drawImage(target, picture);

    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath window;
    window.addEllipse(round);
    // Only the area outside the circle is covered with the mask colour; the circle itself shows
    // the picture unmasked.
    painter.fillPath(outside.subtracted(window), mask);
    // With focus the ring is thicker and uses Highlight, which the crop screen sets to its
    // focus-ring colour.
    painter.setPen(QPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::WindowText),
                        hasFocus() ? 3 : 1.5));
    painter.drawEllipse(round);
}

bool CropView::event(QEvent *event) {
    if (event->type() == QEvent::Gesture) {
        gesture(static_cast<QGestureEvent *>(event));
        // Gesture events are always consumed, pinch or not.
        return true;
    }
    // A touchpad's pinch arrives as a native zoom gesture rather than a touch gesture.
    if (event->type() == QEvent::NativeGesture) {
        auto *native = static_cast<QNativeGestureEvent *>(event);
        if (native->gestureType() == Qt::ZoomNativeGesture) {
            // The value is taken as a relative change: 0.1 multiplies the zoom by 1.1, and a
            // negative value zooms out.
            setZoom(zoomFactor * (1.0 + native->value()));
            return true;
        }
    }
    return QWidget::event(event);
}

void CropView::gesture(QGestureEvent *event) {
    // The pinch is null when the event has no pinch, and only a scale change affects the zoom.
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
            setZoom(zoomFactor * pinch->scaleFactor());
        event->accept(pinch);
    }
}

void CropView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging = true;
    // The drag point is updated on every move, so each move adds only the distance since the last
    // event.
    lastDragPoint = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void CropView::mouseMoveEvent(QMouseEvent *event) {
    if (!dragging)
        return QWidget::mouseMoveEvent(event);
    movePicture(event->position() - lastDragPoint);
    lastDragPoint = event->position();
}

void CropView::mouseReleaseEvent(QMouseEvent *event) {
    if (!dragging)
        return QWidget::mouseReleaseEvent(event);
    dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void CropView::wheelEvent(QWheelEvent *event) {
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return QWidget::wheelEvent(event);
    // One notch (120) zooms by the same step as a key press.
    setZoom(zoomFactor * std::pow(keyZoomStep, steps / 120.0));
    event->accept();
}

void CropView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(zoomFactor * keyZoomStep);
        break;
    case Qt::Key_Minus:
        setZoom(zoomFactor / keyZoomStep);
        break;
    case Qt::Key_Left:
        // Left acts like dragging right, so the square moves left and more of the picture's left
        // side shows; the other arrows mirror this.
        movePicture({keyMoveStep, 0});
        break;
    case Qt::Key_Right:
        movePicture({-keyMoveStep, 0});
        break;
    case Qt::Key_Up:
        movePicture({0, keyMoveStep});
        break;
    case Qt::Key_Down:
        movePicture({0, -keyMoveStep});
        break;
    default:
        // Other keys go to the base class without being accepted here, so focus and shortcut keys
        // still work.
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}
