/*
 * Keeps a content offset as a model value and moves it from QScroller drags, the wheel and direct
 * calls, passing every change through applyOffset. applyOffset ignores an unchanged offset, then
 * calls layoutContent and then the delegate. For kinetic scrolling, handleScrollPrepare gives the
 * scroller its range and start position, and handleScroll turns each new scroller position into a
 * step added to the current offset. Because only steps are applied, a delegate that moves the
 * offset between two events keeps its change. Overshoot is tracked separately, so a pull past an
 * edge can grow freely but stops at the edge while it shrinks.
 */
#include "ScrollView.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// How far one notch of a wheel without pixel deltas moves the content, per scrolled line.
constexpr qreal wheelLineStep = 20.0;

// One axis of a kinetic step while the scroller's overshoot shrinks: the content is on its way
// back to the edge, and must stop there rather than carry on into the content.
qreal relax(qreal value, qreal step, qreal lowest, qreal highest) {
    // Below the range the step moves the value up but never past lowest. At -30 with a step of 10
    // the result is -20; at -5 it is 0, not 5. Above the range it works the same way downward.
    // Inside the range the step is dropped.
    if (value < lowest)
        return std::min(value + step, lowest);
    if (value > highest)
        return std::max(value + step, highest);
    return value;
}
} // namespace

ScrollView::ScrollView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);

    // Grabbing the left-mouse gesture on the viewport lets mouse drags, not just touches, drive
    // the kinetic scroller.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Taps reach the cells at once; a drag still turns into a scroll.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    // The content can be pulled past an edge only on an axis where it is larger than the window.
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
}

ScrollView::~ScrollView() {
    // Releases the gesture grab on the viewport before the widget goes away.
    QScroller::ungrabGesture(viewport());
}

void ScrollView::setDelegate(ScrollViewDelegate *delegate) {
    delegatePointer = delegate;
    // A delegate that is a QObject is watched through a QPointer, so its destruction reads as no
    // delegate. Any other delegate is kept as a raw pointer and must outlive the view.
    auto *object = dynamic_cast<QObject *>(delegate);
    delegateObject = object;
    delegateIsObject = object != nullptr;
}

ScrollViewDelegate *ScrollView::delegate() const {
    // A QObject delegate that has been destroyed returns null, not the stale raw pointer.
    if (delegateIsObject && delegateObject.isNull())
        return nullptr;
    return delegatePointer;
}

void ScrollView::setContentOffset(QPointF contentOffset) {
    applyOffset(contentOffset);
}

QSizeF ScrollView::boundsSize() const {
    // The viewport fills the widget inside its frame (there are no scroll bars); worked out from
    // the widget's own size, which is right even before the view is first shown.
    const int frame = frameWidth();
    // For example, a 300×200 widget with a 1-pixel frame gives 298×198; a widget smaller than its
    // frame gives 0, never a negative size.
    return {std::max(0.0, qreal(width() - 2 * frame)), std::max(0.0, qreal(height() - 2 * frame))};
}

QPointF ScrollView::maximumContentOffset() const {
    const QSizeF window = boundsSize();
    // Content 500 high in a 198-high window gives 302. Content that fits gives 0 on that axis.
    return {std::max(0.0, size.width() - window.width()),
            std::max(0.0, size.height() - window.height())};
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled = enabled;
    // Halts any kinetic scroll that is in flight, so the content stops where it is.
    if (!enabled)
        QScroller::scroller(viewport())->stop();
}

void ScrollView::setBounces(bool bounces) {
    bouncing = bounces;
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // The same policy goes to both axes. It governs the kinetic scroller, while `bouncing` governs
    // scrollBy.
    const auto policy = bounces ? QScrollerProperties::OvershootWhenScrollable
                                : QScrollerProperties::OvershootAlwaysOff;
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(policy));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(policy));
    scroller->setScrollerProperties(properties);
}

void ScrollView::scrollBy(QPointF delta) {
    // A null delta returns early, so a zero scroll reports nothing.
    if (!scrollEnabled || delta.isNull())
        return;
    if (!bouncing) {
        // Without bouncing the target is clamped first, so the offset never leaves the range and
        // at most one change is reported.
        applyOffset(clampedOffset(offset + delta));
        return;
    }
    // The delegate sees the pull past the edge (a collapsing header grows on it); whatever is
    // left outside then settles back.
    applyOffset(offset + delta);
    // With bouncing, a scroll of -40 from y = 0 reports -40 first and then 0 as it settles.
    settleInside();
}

void ScrollView::setContentSize(QSizeF contentSize) {
    // Only stores the size: the current offset is neither clamped nor laid out again here.
    size = contentSize;
}

void ScrollView::applyOffset(QPointF contentOffset) {
    // An equal offset returns before layout or delegate, so repeated settles cost nothing and
    // report nothing.
    if (contentOffset == offset)
        return;
    offset = contentOffset;
    // Layout runs before the delegate is told, so the delegate sees content already placed for the
    // new offset.
    layoutContent();
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewDidScroll(this);
}

void ScrollView::settleInside() {
    // Pulls an offset outside [0, maximum] back to the nearest edge in one reported step.
    applyOffset(clampedOffset(offset));
}

QPointF ScrollView::clampedOffset(QPointF contentOffset) const {
    const QPointF highest = maximumContentOffset();
    // maximumContentOffset is never negative, so the lower bound never exceeds the upper one as
    // std::clamp requires.
    return {std::clamp(contentOffset.x(), 0.0, highest.x()),
            std::clamp(contentOffset.y(), 0.0, highest.y())};
}

bool ScrollView::viewportEvent(QEvent *event) {
    switch (event->type()) {
    // Both events come from QScroller and are consumed here rather than passed to the base class.
    case QEvent::ScrollPrepare:
        handleScrollPrepare(static_cast<QScrollPrepareEvent *>(event));
        return true;
    case QEvent::Scroll:
        handleScroll(static_cast<QScrollEvent *>(event));
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void ScrollView::handleScrollPrepare(QScrollPrepareEvent *event) {
    if (!scrollEnabled) {
        // An ignored prepare event keeps the scroller from starting a scroll.
        event->ignore();
        return;
    }
    event->setViewportSize(boundsSize());
    event->setContentPosRange(QRectF(QPointF(0, 0), maximumContentOffset()));
    // An offset parked outside the range makes the scroller start from the nearest edge.
    event->setContentPos(clampedOffset(offset));
    // Positions are turned into differences, so the starting point and a zero overshoot are
    // recorded afresh for each gesture.
    scrollerPosition = event->contentPos();
    scrollerOvershoot = {};
    event->accept();
}

void ScrollView::handleScroll(QScrollEvent *event) {
    const QPointF position = event->contentPos();
    const QPointF overshoot = event->overshootDistance();
    // The scroller reports the position inside the range and the overshoot beyond it separately;
    // each is turned into a step of its own.
    const QPointF step = position - scrollerPosition;
    const QPointF overshootStep = overshoot - scrollerOvershoot;
    const QPointF previousOvershoot = scrollerOvershoot;
    scrollerPosition = position;
    scrollerOvershoot = overshoot;

    QPointF next = offset + step;
    const QPointF highest = maximumContentOffset();
    // An overshoot that grows or holds is added in full. When it shrinks (say from -30 to -20, a
    // step of +10), relax moves an offset of -30 to -20 but stops at 0 if the delegate has
    // meanwhile moved it to -5.
    if (std::abs(overshoot.x()) >= std::abs(previousOvershoot.x()))
        next.rx() += overshootStep.x();
    else
        next.rx() = relax(next.x(), overshootStep.x(), 0.0, highest.x());
    if (std::abs(overshoot.y()) >= std::abs(previousOvershoot.y()))
        next.ry() += overshootStep.y();
    else
        next.ry() = relax(next.y(), overshootStep.y(), 0.0, highest.y());
    applyOffset(next);
    // When the scroller finishes, any offset still outside the range is settled back inside.
    if (event->scrollState() == QScrollEvent::ScrollFinished)
        settleInside();
}

void ScrollView::wheelEvent(QWheelEvent *event) {
    if (!scrollEnabled) {
        event->ignore();
        return;
    }
    // Pixel deltas are used as given. Otherwise angleDelta is in eighths of a degree, with 120 per
    // notch, so one notch at three lines per notch moves 60 pixels.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta =
            QPointF(event->angleDelta()) / 120.0 * QApplication::wheelScrollLines() * wheelLineStep;
    // When the content fits across, a sideways wheel component is dropped instead of making the
    // content bounce.
    if (maximumContentOffset().x() <= 0)
        delta.setX(0);
    // A positive wheel delta moves toward the start of the content, which lowers the offset, hence
    // the negation.
    scrollBy(-delta);
    event->accept();
}

void ScrollView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // The window's size changed, so the content is laid out again; the offset itself is left
    // unclamped.
    layoutContent();
}

void ScrollView::scrollContentsBy(int dx, int dy) {
    // The scroll bars are never shown; the content offset alone places the content.
    Q_UNUSED(dx)
    Q_UNUSED(dy)
}

} // namespace kit
