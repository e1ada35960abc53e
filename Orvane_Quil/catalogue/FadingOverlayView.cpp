/*
 * Paints a vertical gradient of the overlay colour, each end's opacity being the colour's alpha
 * times that mask stop's alpha; changing the mask or colour schedules a repaint.
 */
#include "FadingOverlayView.h"

#include <QLinearGradient>
#include <QPainter>

FadingOverlayView::FadingOverlayView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FadingOverlayView::setMask(const Mask &mask) {
    current = mask;
    // Counts up even when the new mask equals the current one.
    ++generation;
    update();
}

void FadingOverlayView::setOverlayColor(const QColor &overlay) {
    color = overlay;
    update();
}

void FadingOverlayView::paintEvent(QPaintEvent *) {
    QColor top = color;
    // E.g. colour alpha 0.5 with the default stops: transparent top, 0.5 at the bottom.
    top.setAlphaF(color.alphaF() * current.top.alphaF());
    QColor bottom = color;
    bottom.setAlphaF(color.alphaF() * current.bottom.alphaF());
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
