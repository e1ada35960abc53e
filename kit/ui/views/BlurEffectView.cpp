/*
 * Makes a frosted backdrop. It grabs a source widget once, shrinks the grab to a quarter, blurs it
 * through a one-item graphics scene, and stores the result. Each paint stretches that image over
 * the view and lays the tint on top. An event filter on the parent keeps the view covering the
 * parent as it is resized.
 */
#include "BlurEffectView.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace kit {

namespace {

QImage blurred(const QPixmap &source, qreal radius) {
    // Blurring at a quarter of the size looks the same under a heavy blur and costs a sixteenth.
    const QSize small = (source.deviceIndependentSize() / 4).toSize().expandedTo({1, 1});
    const QPixmap reduced = source.scaled(small * source.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(reduced);
    auto *blur = new QGraphicsBlurEffect;
    // The radius shrinks with the picture and is given in device pixels. Example: 24 at ratio 2
    // becomes 24 / 4 * 2 = 12.
    blur->setBlurRadius(radius / 4 * source.devicePixelRatio());
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage out(reduced.size(), QImage::Format_ARGB32_Premultiplied);
    // The edges blur into what lies around the picture: repeat the picture's own average there
    // rather than transparency, so the borders do not darken.
    const QImage average =
        reduced.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.fill(average.pixelColor(0, 0));
    QPainter painter(&out);
    scene.render(&painter, QRectF(QPointF(0, 0), reduced.size()),
                 QRectF(QPointF(0, 0), reduced.size()));
    return out;
}

} // namespace

BlurEffectView::BlurEffectView(Style style, QWidget *parent)
    : QWidget(parent), effectStyle(style), tint(0, 0, 0, 140) {
    // Every paint covers the whole rect, with the picture or with black, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        setGeometry(parent->rect());
        // Filling the parent at construction and on each parent resize keeps the blur layer
        // full-window.
        parent->installEventFilter(this);
    }
}

void BlurEffectView::captureBackdrop(QWidget *source) {
    // With no source or an empty one, the old picture is dropped and the black fallback is painted
    // instead.
    if (!source || source->size().isEmpty()) {
        picture = QImage();
        return;
    }
    picture = blurred(source->grab(), blurRadius);
    update();
}

void BlurEffectView::setTintColor(const QColor &color) {
    tint = color;
    update();
}

void BlurEffectView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull())
        painter.drawImage(rect(), picture);
    else
        painter.fillRect(rect(), Qt::black);
    // The tint goes over either branch, so its alpha governs how much blur or black shows.
    painter.fillRect(rect(), tint);
}

bool BlurEffectView::eventFilter(QObject *watched, QEvent *event) {
    // Only the parent's resizes matter, and the event still passes on unchanged.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
