/*
 * Draws a round picture button in three layers, each clipped to or traced along the largest
 * centred circle the widget holds: a filled disc, then the picture clipped to that circle, then an
 * optional border ring and, while focused, a dashed focus ring. Every setter stores its value and
 * calls update(), so nothing is drawn until the next paint event.
 */
#include "PhotoButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

PhotoButton::PhotoButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

PhotoButton::~PhotoButton() = default;

void PhotoButton::setImage(const QImage &image) {
    picture = image;
    update();
}

void PhotoButton::setContentMode(ContentMode contentMode) {
    mode = contentMode;
    update();
}

void PhotoButton::setRing(qreal width, const QColor &color) {
    ringWidth = width;
    ringColor = color;
    update();
}

void PhotoButton::setDisc(const QColor &color) {
    discColor = color;
    update();
}

// The largest circle the widget holds, centred; the corner radius is half the side.
QRectF PhotoButton::circle() const {
    // One pixel less than the shorter side leaves a half-pixel margin, so antialiased edges stay
    // inside the widget; for 200×180 this gives a 179 square at (10.5, 0.5).
    const qreal side = qMin(width(), height()) - 1;
    return {(width() - side) / 2.0, (height() - side) / 2.0, side, side};
}

void PhotoButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF round = circle();
    QPainterPath clip;
    clip.addEllipse(round);

    // The disc shows wherever the picture leaves the circle uncovered, as with a small Center icon
    // or a non-square AspectFit photo.
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor);
    painter.drawPath(clip);

    if (!picture.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        QSizeF size = picture.size();
        // Center keeps the picture's own size, so a picture larger than the circle is simply
        // cropped by the clip. AspectFit scales both ways: 400×300 into 179×179 becomes
        // 179×134.25.
        if (mode == ContentMode::AspectFit)
            size.scale(round.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(round.center());
        painter.drawImage(target, picture);
        painter.restore();
    }

    if (ringWidth > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ringColor, ringWidth));
        // The pen straddles the path, so insetting by half its width keeps the whole ring inside
        // the circle.
        painter.drawEllipse(
            round.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    }
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 2, Qt::DashLine);
        painter.setPen(focus);
        painter.drawEllipse(round.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}
