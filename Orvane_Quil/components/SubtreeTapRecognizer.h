#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

// A tap recogniser for a whole view and everything inside it, as one attached to a parent view
// on a phone: it sees taps that land on any child, and by default it consumes them, so the tap
// that runs its action does not also reach the child (a table row is not selected by it). One
// that does not cancel touches runs its action and lets the tap through as well. Widgets named as
// excluded (and their children) keep their taps. It watches nothing until attached.
class SubtreeTapRecognizer final : public QObject {
    Q_OBJECT

public:
    explicit SubtreeTapRecognizer(std::function<void()> action, QObject *parent = nullptr);
    ~SubtreeTapRecognizer() override;
    Q_DISABLE_COPY_MOVE(SubtreeTapRecognizer)

    void attach(QWidget *root);
    void detach();
    [[nodiscard]] QWidget *view() const { return root; }
    void setExcluded(QWidget *widget) { excluded = widget; }
    void setCancelsTouches(bool cancels) { cancelsTouches = cancels; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool isWatched(QObject *object) const;
    [[nodiscard]] QObject *receiverOf(QObject *watched, QEvent *event) const;

    std::function<void()> action;
    QPointer<QWidget> root;
    QPointer<QWidget> excluded;
    QPoint pressPoint;
    bool pressed = false;
    bool cancelsTouches = true;
};
