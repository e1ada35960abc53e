#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kit {

class ViewController;

// Decides where a presented screen sits and what lies around it (backdrop, dimming) for one
// presentation. The default covers the whole container; subclasses give other frames.
class PresentationController : public QObject {
    Q_OBJECT

public:
    PresentationController(ViewController *presented, ViewController *presenting);
    ~PresentationController() override;
    Q_DISABLE_COPY_MOVE(PresentationController)

    [[nodiscard]] ViewController *presentedViewController() const { return presentedCtl; }
    [[nodiscard]] ViewController *presentingViewController() const { return presentingCtl; }
    // The full-window layer that holds the presented screen (and a subclass's backdrop).
    [[nodiscard]] QWidget *containerView() const { return container; }

    [[nodiscard]] virtual QRect frameOfPresentedViewInContainerView() const;
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool completed) { Q_UNUSED(completed) }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { Q_UNUSED(completed) }

private:
    friend class Presentation;
    QPointer<ViewController> presentedCtl;
    QPointer<ViewController> presentingCtl;
    QPointer<QWidget> container;
    QPointer<QWidget> previousFocus;
};

// Supplies the presentation controller for screens presented with the Custom style.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    [[nodiscard]] virtual PresentationController *
    presentationControllerFor(ViewController *presented, ViewController *presenting,
                              ViewController *source) = 0;
};

} // namespace kit
