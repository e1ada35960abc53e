/*
 * Draws twelve spokes around the centre and turns them by moving a phase. While animating, each
 * timer tick advances the phase and repaints. The paint gives each spoke an alpha by how far it
 * trails the phase. startAnimating, stopAnimating and setHidesWhenStopped together decide
 * visibility.
 */
#include "ActivityIndicatorView.h"

#include <QEvent>
#include <QPainter>

namespace kit {

namespace {
constexpr int spokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent) : QWidget(parent) {
    ownName = qtTrId("str_kit_loading");
    setAccessibleName(ownName);
    // Starts out stopped, so by default the view is hidden until startAnimating.
    setHidden(hidesStopped);
}

// A name the screen gave is the screen's to translate; the generic one is ours.
void ActivityIndicatorView::changeEvent(QEvent *event) {
    // Comparing with ownName leaves alone any name the screen has set.
    if (event->type() == QEvent::LanguageChange && accessibleName() == ownName) {
        ownName = qtTrId("str_kit_loading");
        setAccessibleName(ownName);
    }
    QWidget::changeEvent(event);
}

void ActivityIndicatorView::startAnimating() {
    // A second start would restart the ticker and its callback, so it is ignored.
    if (animating)
        return;
    animating = true;
    setHidden(false);
    // 1000 / 12 is 83 ms after integer division, so one full turn takes about 996 ms.
    ticker.start(Duration(1000 / spokes), true, [this] {
        phase = (phase + 1) % spokes;
        update();
    });
    update();
}

void ActivityIndicatorView::stopAnimating() {
    animating = false;
    ticker.invalidate();
    if (hidesStopped)
        setHidden(true);
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesStopped = hides;
    // While spinning, the view stays visible; the new setting applies at stopAnimating.
    if (!animating)
        setHidden(hides);
}

void ActivityIndicatorView::setColor(const QColor &color) {
    tint = color;
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = tint.isValid() ? tint : palette().color(QPalette::Dark);
    for (int i = 0; i < spokes; ++i) {
        QColor c = base;
        // The spoke at the phase is darkest; the trail fades behind it.
        const int age = (phase - i + spokes) % spokes;
        c.setAlphaF(float(animating ? 1.0 - age / double(spokes) * 0.85 : 0.4));
        p.setPen(QPen(c, side / 12.0, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.rotate(i * 360.0 / spokes);
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        p.restore();
    }
}

} // namespace kit
