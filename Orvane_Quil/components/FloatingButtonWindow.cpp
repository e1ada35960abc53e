#include "FloatingButtonWindow.h"

#include "FloatingButtonController.h"

#include <QChildEvent>
#include <QEvent>
#include <QPushButton>

FloatingButtonWindow::FloatingButtonWindow(QWidget *host) : QWidget(host) {
    setObjectName(QStringLiteral("floatingButtonWindow"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMask(QRegion()); // nothing to take until there is a button
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
        for (QObject *child : host->children())
            watchSibling(child);
    }
}

void FloatingButtonWindow::setWindowLevel(qreal newLevel) {
    level = newLevel;
    if (level >= FloatingButtonController::topLevel)
        raise();
    else
        lower();
}

void FloatingButtonWindow::setButton(QPushButton *button) {
    if (floating)
        floating->removeEventFilter(this);
    floating = button;
    if (floating)
        floating->installEventFilter(this);
    updateInputRegion();
}

void FloatingButtonWindow::updateInputRegion() {
    // The mask is what the window's hit test honours: outside it, touches go to the widgets
    // beneath. A region must not be empty, or Qt drops the mask and the layer takes everything.
    if (!floating || floating->isHidden())
        setMask(QRegion(-1, -1, 1, 1));
    else
        setMask(QRegion(floating->geometry()));
}

void FloatingButtonWindow::watchSibling(QObject *child) {
    if (child != this && child->isWidgetType())
        child->installEventFilter(this);
}

void FloatingButtonWindow::keepOnTop() {
    if (level < FloatingButtonController::topLevel || !parentWidget())
        return;
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
        if (!siblings.at(i)->isWidgetType())
            continue;
        if (siblings.at(i) != this)
            raise();
        return;
    }
}

bool FloatingButtonWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == floating) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show || event->type() == QEvent::Hide)
            updateInputRegion();
    } else if (parentWidget() && watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        if (event->type() == QEvent::ChildAdded) {
            watchSibling(static_cast<QChildEvent *>(event)->child());
            keepOnTop();
        }
    } else if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) {
        // A sibling that raises itself (a presentation, a new root screen) goes beneath again.
        keepOnTop();
    }
    return QWidget::eventFilter(watched, event);
}
