/*
 * Turns left-button drags on one widget into a pan gesture. An event filter on the widget follows
 * the press, the moves and the release in global coordinates, and fire calls the action with
 * Began, then Changed, then Ended or Cancelled. Nothing fires until the pointer has moved the
 * platform's drag distance, so a plain click reports nothing.
 */
#include "PanGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kit {

PanGestureRecognizer::PanGestureRecognizer(QWidget *widget, Action pan)
    : QObject(widget), target(widget), action(std::move(pan)) {
    if (widget)
        widget->installEventFilter(this);
}

// The view argument is ignored: the value is simply the latest global position minus the origin.
QPoint PanGestureRecognizer::translation(const QWidget *) const {
    return last - origin;
}

void PanGestureRecognizer::setTranslation(QPoint translation, const QWidget *) {
    // Moves the origin so that translation() returns the given value from now on; e.g. last (100,
    // 50) and translation (0, 0) give origin (100, 50), so later movement is measured from here.
    origin = last - translation;
}

void PanGestureRecognizer::fire(State state) {
    current = state;
    // A copy, so the action may replace or drop itself while it runs.
    auto run = action;
    if (run)
        run(*this);
    // Reset only after the action has run, so the action still sees Ended or Cancelled.
    if (state == State::Ended || state == State::Cancelled)
        current = State::Possible;
}

bool PanGestureRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != target)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed = true;
        origin = last = mouse->globalPosition().toPoint();
        return true; // the moves and the release come here too
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!pressed)
            break;
        last = mouse->globalPosition().toPoint();
        // Like a finger, the drag starts only once it has moved.
        if (current == State::Possible) {
            // Below the threshold the move is swallowed without firing.
            if ((last - origin).manhattanLength() < QApplication::startDragDistance())
                return true;
            fire(State::Began);
        } else {
            fire(State::Changed);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!pressed || mouse->button() != Qt::LeftButton)
            break;
        pressed = false;
        last = mouse->globalPosition().toPoint();
        // A release before the drag began reports nothing.
        if (current != State::Possible)
            fire(State::Ended);
        return true;
    }
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // Losing the widget or the window in the middle of a drag cancels it, so the action is not
        // left waiting for an Ended.
        if (pressed && current != State::Possible) {
            pressed = false;
            fire(State::Cancelled);
        }
        pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kit
