#include "KeyboardConventions.h"

#include "kit/ui/app/Assets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A focus frame is left out of the accessibility tree by Qt, which is what a ring should be.
class Ring final : public QFocusFrame {
public:
    Ring() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = kit::Assets::color(u"OrvaneFocusRing"_s, this)
                                 .value_or(palette().color(QPalette::Highlight));
        painter.setPen(QPen(color, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

bool &installed() {
    static bool done = false;
    return done;
}

// The ring lives among the focused control's siblings, so it goes when their screen goes; the
// next focus change makes a new one.
Ring *ring() {
    static QPointer<Ring> instance;
    if (!instance)
        instance = new Ring;
    return instance;
}

// Controls a person reaches with Tab; a ring on anything else would only confuse.
bool wantsRing(QWidget *widget) {
    return widget && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) &&
           (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
            widget->property("focusRing").toBool());
}

// Qt presses a focused button with Space only (Enter too only inside dialogs).
class EnterPressesButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!button || !enter || modifiers != Qt::NoModifier || !button->hasFocus() ||
            !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

void follow(QWidget *now) {
    Ring *frame = ring();
    if (wantsRing(now)) {
        frame->setWidget(now);
        return;
    }
    frame->setWidget(nullptr);
    frame->hide();
}

} // namespace

void installKeyboardConventions() {
    if (installed() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    installed() = true;
    qApp->installEventFilter(new EnterPressesButtons(qApp));
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget *, QWidget *now) { follow(now); });
    follow(QApplication::focusWidget());
}

QWidget *focusRingTarget() {
    Ring *frame = ring();
    return frame->isVisible() ? frame->widget() : nullptr;
}
