/*
 * Shows the latest camera frame scaled to fill the widget, cropping the overflow and painting
 * black wherever there is no frame. setFrame stores the image and schedules a repaint, and
 * paintEvent draws it into the rectangle from aspectFillRect.
 */
#include "CameraPreview.h"

#include <QPainter>

namespace kit {

CameraPreview::CameraPreview(QWidget *parent) : QWidget(parent) {
    // Opaque is right because paintEvent first fills the whole rect with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CameraPreview::~CameraPreview() = default;

void CameraPreview::setFrame(const QImage &frame) {
    current = frame;
    update();
}

QRect CameraPreview::aspectFillRect(QSize picture, const QRect &bounds) {
    // An empty picture or empty bounds just gives the bounds back, so the scaled size below never
    // divides by zero.
    if (picture.isEmpty() || bounds.isEmpty())
        return bounds;
    // For example, a 640x480 frame in 390x844 bounds scales to 1125x844, and the offset is
    // (390-1125)/2 = -367, so the picture starts at x -367.
    const QSize filled = picture.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    // Centred: the overflow is cropped evenly on both sides.
    const QPoint offset((bounds.width() - filled.width()) / 2,
                        (bounds.height() - filled.height()) / 2);
    return {bounds.topLeft() + offset, filled};
}

void CameraPreview::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (current.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFillRect(current.size(), rect()), current);
}

} // namespace kit
