/*
 * Keeps three pictures: the current one, a fallback, and the previous one during a fade.
 * transition records a start time on the environment's clock and schedules frames until progress
 * reaches 1. Each paint draws the previous picture at 1 - progress opacity and the shown one at
 * progress. Without a clock, every change is immediate.
 */
#include "ImageView.h"

#include "kit/core/Environment.h"

#include <QPainter>

#include <algorithm>

namespace kit {
namespace {
// About sixty frames a second while a picture fades in.
constexpr Duration frameInterval{16};
} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent) {
    // Letterboxed modes and fades leave parts of the rect undrawn, so the parent must show
    // through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ImageView::~ImageView() {
    // A pending frame callback captures this, so it is cancelled before the view goes.
    nextFrame.cancel();
}

void ImageView::setImage(const QImage &image) {
    transition(image, 0);
}

void ImageView::setDefaultImage(const QImage &image) {
    fallback = image;
    update();
}

void ImageView::setContentMode(ContentMode contentMode) {
    mode = contentMode;
    update();
}

void ImageView::transition(const QImage &toImage, double animationDuration) {
    const qint64 durationMs = seconds(animationDuration).count();
    nextFrame.cancel();
    auto clock = env().clock;
    // With no clock there is nothing to drive frames, so the image is shown at once.
    if (durationMs <= 0 || !clock) {
        current = toImage;
        finishTransition();
        return;
    }
    // Blend from whatever is on screen now, which may itself be half-way through a blend.
    previous = current.isNull() ? fallback : current;
    current = toImage;
    transitionStart = clock->elapsed();
    transitionMs = durationMs;
    scheduleFrame();
    update();
}

double ImageView::transitionProgress() const {
    if (transitionMs <= 0)
        return 1.0;
    const auto clock = env().clock;
    // Without a clock, time is taken as the end, so the fade counts as done.
    const qint64 now = clock ? clock->elapsed() : transitionStart + transitionMs;
    // Example: start 1000, length 300, now 1150 gives 0.5. Results are clamped so late frames give
    // 1.
    return std::clamp(double(now - transitionStart) / double(transitionMs), 0.0, 1.0);
}

void ImageView::scheduleFrame() {
    // The last frame falls exactly on the end of the transition.
    const qint64 remaining = transitionStart + transitionMs - env().clock->elapsed();
    // Example: 40 ms left waits 16, 5 left waits 5, and past the end waits 1, never zero.
    const Duration delay{std::clamp<qint64>(remaining, 1, frameInterval.count())};
    nextFrame = env().clock->schedule(delay, [this] {
        if (transitionProgress() >= 1.0) {
            finishTransition();
            return;
        }
        update();
        scheduleFrame();
    });
}

void ImageView::finishTransition() {
    previous = QImage();
    // Zeroing the length makes transitionProgress report 1, which ends the fade drawing.
    transitionMs = 0;
    update();
}

QRectF ImageView::targetRect(QSizeF pictureSize) const {
    const QRectF bounds = rect();
    // An empty picture gets an empty rect, so nothing is drawn.
    if (pictureSize.isEmpty())
        return {};
    QSizeF drawn = pictureSize;
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::AspectFit:
        drawn = pictureSize.scaled(bounds.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::AspectFill:
        drawn = pictureSize.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        break;
    // Center keeps the natural size; the clip in paintEvent trims any overflow.
    case ContentMode::Center:
        break;
    }
    QRectF target(QPointF(), drawn);
    target.moveCenter(bounds.center());
    return target;
}

QSize ImageView::sizeHint() const {
    const QImage &shown = current.isNull() ? fallback : current;
    // A view with neither picture asks for 40 x 40.
    return shown.isNull() ? QSize(40, 40) : (shown.deviceIndependentSize().toSize());
}

void ImageView::drawPicture(QPainter &painter, const QImage &picture) const {
    if (picture.isNull())
        return;
    painter.drawImage(targetRect(picture.deviceIndependentSize()), picture);
}

void ImageView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    const QImage &shown = current.isNull() ? fallback : current;
    const double progress = transitionProgress();
    if (progress < 1.0) {
        painter.setOpacity(1.0 - progress);
        drawPicture(painter, previous);
        // This opacity stays set for the shown picture drawn below.
        painter.setOpacity(progress);
    }
    drawPicture(painter, shown);
}

} // namespace kit
