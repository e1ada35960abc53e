#include "PageScrollView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QWheelEvent>

PageScrollView::PageScrollView(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Taps reach the buttons at once; a drag still turns into a scroll.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    scroller->setScrollerProperties(properties);
    // Whatever takes the focus on the page comes into view, however it got it: Tab, a click, or
    // a screen reader moving there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, 0, focusMargin);
    });
}

PageScrollView::~PageScrollView() {
    QScroller::ungrabGesture(viewport());
}

void PageScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled = enabled;
    if (enabled)
        QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    else
        QScroller::ungrabGesture(viewport());
}

void PageScrollView::wheelEvent(QWheelEvent *event) {
    if (!scrollEnabled) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void PageScrollView::keyPressEvent(QKeyEvent *event) {
    if (!scrollEnabled) {
        event->ignore();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

bool PageScrollView::viewportEvent(QEvent *event) {
    if (!scrollEnabled && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QScrollArea::viewportEvent(event);
}
