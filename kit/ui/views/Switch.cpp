/*
 * Paints a checkable button as a pill-shaped track with a white knob at one end. nextCheckState is
 * reached through a click or key activation, not through setChecked or setOn, so valueChanged
 * reports only toggles made by the person.
 */
#include "Switch.h"

#include <QPainter>

namespace kit {

Switch::Switch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switch::setOnTintColor(const std::optional<QColor> &color) {
    onTint = color;
    update();
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    emit valueChanged(isChecked());
}

void Switch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A radius of half the track height gives round ends. The default 51×31 size gives a 49×29
    // track and a 25-pixel knob inset by 2.
    const qreal radius = track.height() / 2.0;
    QColor off = palette().color(QPalette::Mid);
    QColor on = onTint.value_or(palette().color(QPalette::Highlight));
    if (!isEnabled()) {
        // A disabled switch draws both track colours at half opacity; the knob stays opaque white.
        on.setAlphaF(0.5f);
        off.setAlphaF(0.5f);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on : off);
    p.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }
}

} // namespace kit
