#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace kit {

// Recognises a drag on a widget and runs its action on every step: when the drag begins, each
// time it moves, and when it ends. The translation is the movement since the drag began, or
// since the action last reset it.
class PanGestureRecognizer final : public QObject {
    Q_OBJECT

public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };
    using Action = std::function<void(PanGestureRecognizer &recognizer)>;

    PanGestureRecognizer(QWidget *widget, Action action);
    Q_DISABLE_COPY_MOVE(PanGestureRecognizer)

    [[nodiscard]] QWidget *view() const { return target; }
    [[nodiscard]] State state() const { return current; }
    // The movement in `view`'s coordinates (a translation is the same in every unrotated view).
    [[nodiscard]] QPoint translation(const QWidget *view = nullptr) const;
    void setTranslation(QPoint translation, const QWidget *view = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire(State state);

    QPointer<QWidget> target;
    Action action;
    State current = State::Possible;
    QPoint origin; // global position the translation is measured from
    QPoint last;   // latest global position
    bool pressed = false;
};

} // namespace kit
