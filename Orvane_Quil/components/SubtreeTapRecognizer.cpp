#include "SubtreeTapRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int slop = 10; // a press that wanders further than this is not a tap
}

SubtreeTapRecognizer::SubtreeTapRecognizer(std::function<void()> tapped, QObject *parent)
    : QObject(parent), action(std::move(tapped)) {}

SubtreeTapRecognizer::~SubtreeTapRecognizer() {
    detach();
}

// Mouse events go to the innermost widget under the pointer, so the parent's own event filter
// would never see a tap on a row: the application's filter sees every one first. It takes them
// where they enter the window, before the press moves the focus to the touched widget (which
// would end editing, and so detach the recogniser, before it saw the tap).
void SubtreeTapRecognizer::attach(QWidget *widget) {
    detach();
    root = widget;
    if (root)
        qApp->installEventFilter(this);
}

void SubtreeTapRecognizer::detach() {
    if (root && qApp)
        qApp->removeEventFilter(this);
    root = nullptr;
    pressed = false;
}

bool SubtreeTapRecognizer::isWatched(QObject *object) const {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !root || !(widget == root || root->isAncestorOf(widget)))
        return false;
    return !(excluded && (widget == excluded || excluded->isAncestorOf(widget)));
}

// The widget a window's mouse event is about to reach (the window's own widget on its margins).
QObject *SubtreeTapRecognizer::receiverOf(QObject *watched, QEvent *event) const {
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window || !root || window != root->window()->windowHandle())
        return watched;
    QWidget *top = root->window();
    const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
    QWidget *hit = top->childAt(point);
    return hit ? hit : top;
}

bool SubtreeTapRecognizer::eventFilter(QObject *object, QEvent *event) {
    const bool isMouse =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease;
    QObject *watched = isMouse ? receiverOf(object, event) : object;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!isWatched(watched))
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed = true;
        pressPoint = mouse->globalPosition().toPoint();
        return cancelsTouches;
    }
    case QEvent::MouseMove:
        // A press taken here never reached the child, so it must not see a drag either.
        return cancelsTouches && pressed && isWatched(watched);
    case QEvent::MouseButtonRelease: {
        if (!pressed || !isWatched(watched))
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        pressed = false;
        if ((mouse->globalPosition().toPoint() - pressPoint).manhattanLength() <= slop && action) {
            auto run = action;
            run();
        }
        return cancelsTouches;
    }
    default:
        break;
    }
    return QObject::eventFilter(object, event);
}
