#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace kit {

// Recognises a tap (press and release without moving away) on a widget or on the parts of it
// that do not handle clicks themselves, and runs an action.
class TapGestureRecognizer final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void(TapGestureRecognizer &recognizer)>;
    // Asked before a touch is taken: the widget that was touched and the point in the
    // recogniser's widget. Returning false lets the touch pass.
    using ShouldReceiveTouch = std::function<bool(QWidget *touched, QPoint point)>;

    TapGestureRecognizer(QWidget *widget, Action action);
    Q_DISABLE_COPY_MOVE(TapGestureRecognizer)

    void setShouldReceiveTouch(ShouldReceiveTouch delegate) { shouldReceive = std::move(delegate); }
    [[nodiscard]] QWidget *view() const { return target; }
    [[nodiscard]] QPoint location() const { return lastPoint; }
    void setEnabled(bool on) { enabled = on; }
    [[nodiscard]] bool isEnabled() const { return enabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> target;
    Action action;
    ShouldReceiveTouch shouldReceive;
    QPoint pressPoint;
    QPoint lastPoint;
    bool pressed = false;
    bool enabled = true;
};

} // namespace kit
