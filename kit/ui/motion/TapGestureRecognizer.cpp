/*
 * Recognises a left-button tap on one widget through an event filter. A press is taken only if the
 * optional shouldReceive callback agrees. A release close enough to that press sets location() to
 * the release point and runs the action.
 */
#include "TapGestureRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

namespace kit {

namespace {
constexpr int slop = 10; // a press that wanders further than this is not a tap
}

TapGestureRecognizer::TapGestureRecognizer(QWidget *widget, Action tapped)
    : QObject(widget), target(widget), action(std::move(tapped)) {
    if (widget)
        widget->installEventFilter(this);
}

bool TapGestureRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != target || !enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        // The child under the point, or the recogniser's own widget when the press lands on no
        // child.
        QWidget *touched = target->childAt(point);
        pressed = mouse->button() == Qt::LeftButton &&
                  (!shouldReceive || shouldReceive(touched ? touched : target.data(), point));
        // Recorded even for a press that was not taken; pressed alone decides whether the release
        // counts.
        pressPoint = point;
        // Accept the press so that the release comes here too.
        if (pressed)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        // Manhattan distance: a press at (10, 10) and a release at (16, 14) differ by 10, which is
        // a tap; a release at (17, 14) differs by 11 and passes on.
        if (pressed && (point - pressPoint).manhattanLength() <= slop) {
            pressed = false;
            lastPoint = point;
            // Copied, so the action may replace itself while it runs.
            auto run = action;
            if (run)
                run(*this);
            return true;
        }
        pressed = false;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kit
