#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class QScrollEvent;
class QScrollPrepareEvent;

namespace kit {

class ScrollView;

// Told about every change of a scroll view's content offset, whatever caused it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView) }
};

// A view that shows a window onto larger content, as a phone's scroll view does: the content
// offset is a model value that anyone can read or set, and every change of it is reported to the
// delegate. A drag (mouse or touch) scrolls kinetically through QScroller and may pull the
// content past its edges, so the offset can be briefly negative or beyond the end; the wheel and
// the keyboard scroll too. No scroll bars take space from the content.
class ScrollView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;
    Q_DISABLE_COPY_MOVE(ScrollView)

    // Held weakly when it is a QObject.
    void setDelegate(ScrollViewDelegate *delegate);
    [[nodiscard]] ScrollViewDelegate *delegate() const;

    [[nodiscard]] QPointF contentOffset() const { return offset; }
    // Not clamped, as on the phone: a screen may park the content anywhere. Reports the change.
    void setContentOffset(QPointF contentOffset);
    [[nodiscard]] QSizeF contentSize() const { return size; }
    // The size of the visible window onto the content.
    [[nodiscard]] QSizeF boundsSize() const;
    // The largest offset at which content still fills the window (never below zero).
    [[nodiscard]] QPointF maximumContentOffset() const;

    [[nodiscard]] bool isScrollEnabled() const { return scrollEnabled; }
    void setScrollEnabled(bool enabled);
    // Whether a scroll by the user may pull past the edges before settling back.
    [[nodiscard]] bool bounces() const { return bouncing; }
    void setBounces(bool bounces);

    // Scrolls as the user would, by `delta`: past the edges only as far as a bounce allows, and
    // then settled back inside (each step reported).
    void scrollBy(QPointF delta);

protected:
    void setContentSize(QSizeF contentSize);
    // The offset or the window's size changed: lay the content out again.
    virtual void layoutContent() {}

    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyOffset(QPointF contentOffset);
    void settleInside();
    [[nodiscard]] QPointF clampedOffset(QPointF contentOffset) const;
    void handleScrollPrepare(QScrollPrepareEvent *event);
    void handleScroll(QScrollEvent *event);

    ScrollViewDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
    bool delegateIsObject = false;
    QPointF offset;
    QSizeF size;
    bool scrollEnabled = true;
    bool bouncing = true;
    // Where the kinetic scroller last put the content, to turn its positions into steps: the
    // delegate may move the offset between two steps (a collapsing header takes the movement).
    QPointF scrollerPosition;
    QPointF scrollerOvershoot;
};

} // namespace kit
