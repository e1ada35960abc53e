/*
 * Presents and dismisses screens inside their window. Each presentation gets a full-window
 * PresentationLayer on the host window, and the presented view goes into it at the
 * PresentationController's frame. The presenter and presented links change at once; the closing
 * work (ending the appearance transitions, naming the screen, moving the focus) runs in a `finish`
 * lambda, either right away or when the animation ends. Dismissal first unwinds nested
 * presentations, shows a covered presenter again, then deletes the controller and hands the focus
 * back through returnFocus.
 */
#include "Presentation.h"

#include "PresentationController.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

// The slide-up presentation uses presentDuration; dismissals and the cross-dissolve appearance
// both use dismissDuration.
constexpr Duration presentDuration{350};
constexpr Duration dismissDuration{300};

// The full-window layer holding one presented screen: follows the window's size, keeps the
// keyboard focus cycling inside itself, and places the screen where its presentation says.
class PresentationLayer final : public QWidget {
public:
    PresentationLayer(QWidget *host, PresentationController *controller)
        : QWidget(host), controller(controller) {
        setObjectName(QStringLiteral("presentationLayer"));
        setGeometry(host->rect());
        host->installEventFilter(this);
    }

    void placePresentedView() {
        if (!controller || !controller->presentedViewController())
            return;
        ViewController *shown = controller->presentedViewController();
        // While a presentation or dismissal animates, a resize leaves the frame to the animation
        // rather than jumping it to the end frame.
        if (shown->isViewLoaded() && !shown->isBeingPresented() && !shown->isBeingDismissed())
            setFrame(shown->view(), controller->frameOfPresentedViewInContainerView());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            placePresentedView();
        }
        return QWidget::eventFilter(watched, event);
    }

    bool focusNextPrevChild(bool next) override {
        QList<QWidget *> chain;
        // Tab cycles only through descendants of this layer that are visible, enabled and accept
        // Tab, in focus-chain order.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus))
                chain.append(w);
        if (chain.isEmpty())
            return false;
        const qsizetype at = chain.indexOf(focusWidget());
        const qsizetype n = chain.size();
        // Wraps both ways: with 3 controls, next from index 2 goes to 0 and previous from 0 goes
        // to 2; focus outside the chain starts at 0.
        const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n;
        chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Returning true keeps Qt from moving the focus to widgets outside the layer, such as the
        // screen underneath.
        return true;
    }

private:
    QPointer<PresentationController> controller;
};

// The first control of `root` that Tab can reach, in focus-chain order.
QWidget *firstControl(QWidget *root) {
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void focusFirstControl(QWidget *root) {
    // The focus is left alone when something inside `root` already has it.
    if (!root || (root->focusWidget() && root->isAncestorOf(root->focusWidget())))
        return;
    if (QWidget *first = firstControl(root))
        first->setFocus(Qt::OtherFocusReason);
}

} // namespace

void Presentation::present(ViewController *source, ViewController *controller, bool animated,
                           std::function<void()> completion) {
    // Present from the top of the source's hierarchy, or from whatever that already shows.
    ViewController *presenter = source->rootAncestor();
    // Presenting while something is already up stacks the new screen on the topmost one.
    while (presenter->presented)
        presenter = presenter->presented;
    QWidget *host = presenter->view()->window();

    // The controller leaves any container and is owned as a QObject child of its presenter.
    controller->removeFromParentViewController();
    controller->setParent(presenter);
    controller->presenting = presenter;
    presenter->presented = controller;

    PresentationController *pc = nullptr;
    if (controller->modalPresentationStyle() == ModalPresentationStyle::Custom) {
        if (auto *delegate = controller->transitioningDelegate())
            pc = delegate->presentationControllerFor(controller, presenter, source);
    }
    // The default controller is used for non-custom styles and whenever the delegate is missing or
    // returns null.
    if (!pc)
        pc = new PresentationController(controller, presenter);
    pc->setParent(controller);
    controller->presentationCtl = pc;
    // Recorded before the layer exists, so dismissal can give the focus back to it.
    pc->previousFocus = host->focusWidget();

    auto *layer = new PresentationLayer(host, pc);
    pc->container = layer;
    layer->show();
    layer->raise();

    QWidget *shown = controller->view();
    shown->setParent(layer);
    // Only FullScreen covers the presenter: it gets a disappear transition and is hidden when
    // done. Other styles leave it visible underneath.
    const bool coversPresenter =
        controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen;

    controller->beingPresented = true;
    controller->beginAppearanceTransition(true, animated);
    if (coversPresenter)
        presenter->beginAppearanceTransition(false, animated);
    pc->presentationTransitionWillBegin();

    const QRect target = pc->frameOfPresentedViewInContainerView();
    shown->show();
    shown->raise();

    // The animation can end after either controller has been deleted, so `finish` checks these
    // guards first.
    QPointer<ViewController> guardedController(controller);
    QPointer<ViewController> guardedPresenter(presenter);
    auto finish = [guardedController, guardedPresenter, coversPresenter,
                   completion = std::move(completion)](bool) {
        if (!guardedController)
            return;
        guardedController->beingPresented = false;
        guardedController->endAppearanceTransition();
        if (coversPresenter && guardedPresenter) {
            guardedPresenter->endAppearanceTransition();
            // The presenter is hidden only after the transition, so it stays drawn beneath the
            // incoming screen while it animates.
            guardedPresenter->view()->hide();
        }
        if (auto *pcNow = guardedController->presentationCtl)
            pcNow->presentationTransitionDidEnd(true);
        QWidget *root = guardedController->view();
        // Named first, then the focus moves in.
        Window::screenDidChange(root);
        focusFirstControl(root);
        QAccessibleEvent shownEvent(root, QAccessible::DialogStart);
        QAccessible::updateAccessibility(&shownEvent);
        if (completion)
            completion();
    };

    // Without animation, `finish` runs synchronously, so the completion runs before present
    // returns.
    if (!animated) {
        setFrame(shown, target);
        finish(true);
        return;
    }
    if (controller->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve) {
        setFrame(shown, target);
        setAlpha(shown, 0.0);
        animate(
            dismissDuration, Duration(0), {AnimationCurve::EaseInOut},
            [shown] { setAlpha(shown, 1.0); }, std::move(finish));
        return;
    }
    // The slide starts just below the layer: with a layer 800 high and a target y of 100, the view
    // starts at y 800 and rises to 100.
    shown->setGeometry(target.translated(0, layer->height() - target.y()));
    animate(
        presentDuration, Duration(0), {AnimationCurve::EaseOut},
        [shown, target] { setFrame(shown, target); }, std::move(finish));
}

void Presentation::dismissPresented(ViewController *presenter, bool animated,
                                    std::function<void()> completion) {
    ViewController *controller = presenter->presented;
    // With nothing presented, the completion is not called either.
    if (!controller)
        return;
    // A presentation on top of this one is taken down first, recursively and without animation.
    if (controller->presented)
        dismissPresented(controller, false, {});

    // The model changes at once: the presenter presents nothing from here on, while the old
    // screen is still drawn on its way out.
    presenter->presented = nullptr;
    // Marks the screen as leaving, so placePresentedView skips it and the top-of-stack walks in
    // other code pass over it.
    controller->beingDismissed = true;
    PresentationController *pc = controller->presentationCtl;
    const bool coversPresenter =
        controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen;
    // A covered presenter is shown before the animation, so it is visible under the outgoing
    // screen.
    if (coversPresenter)
        presenter->view()->show();

    controller->beginAppearanceTransition(false, animated);
    if (coversPresenter)
        presenter->beginAppearanceTransition(true, animated);
    if (pc)
        pc->dismissalTransitionWillBegin();

    QPointer<ViewController> guardedController(controller);
    QPointer<ViewController> guardedPresenter(presenter);
    auto finish = [guardedController, guardedPresenter, coversPresenter,
                   completion = std::move(completion)](bool) {
        // If the controller is already gone, only the completion runs.
        if (guardedController) {
            guardedController->endAppearanceTransition();
            if (coversPresenter && guardedPresenter)
                guardedPresenter->endAppearanceTransition();
            PresentationController *pcNow = guardedController->presentationCtl;
            if (guardedPresenter && guardedPresenter->isViewLoaded())
                Window::screenDidChange(guardedPresenter->view());
            if (pcNow) {
                pcNow->dismissalTransitionDidEnd(true);
                // The focus goes back only after the presentation controller has finished its
                // dismissal work.
                Presentation::returnFocus(pcNow->previousFocus, guardedPresenter);
                if (pcNow->container)
                    pcNow->container->hide();
            }
            guardedController->beingDismissed = false;
            guardedController->presenting = nullptr;
            // The presentation controller goes with it, being its child.
            guardedController->deleteLater();
        }
        if (completion)
            completion();
    };

    QWidget *shown = controller->isViewLoaded() ? controller->view() : nullptr;
    // A controller whose view never loaded has nothing to animate, so it finishes at once even
    // when animated.
    if (!animated || !shown) {
        finish(true);
        return;
    }
    if (controller->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve) {
        animate(
            dismissDuration, Duration(0), {AnimationCurve::EaseInOut},
            [shown] { setAlpha(shown, 0.0); }, std::move(finish));
        return;
    }
    const QRect from = frame(shown);
    // The view drops by the distance from its top to the parent's bottom: with a parent 800 high
    // and y 100, it moves 700 and ends fully below.
    const int down =
        shown->parentWidget() ? shown->parentWidget()->height() - from.y() : from.height();
    animate(
        dismissDuration, Duration(0), {AnimationCurve::EaseIn},
        [shown, from, down] { setFrame(shown, from.translated(0, down)); }, std::move(finish));
}

// Back to what had the focus before the presentation. When that is gone or out of sight (a screen
// was pushed while the alert was up, say), the focus goes to the first control of the screen now
// on show under the presenter, else of the nearest container around it (the bar's way back), so
// that the keyboard never ends up on a hidden screen or nowhere.
void Presentation::returnFocus(QWidget *previous, ViewController *presenter) {
    if (previous && previous->isVisible() && previous->isEnabled()) {
        previous->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!presenter || !presenter->isViewLoaded())
        return;
    ViewController *shown = presenter;
    // Descends through the last appearance child while its view is loaded, for a tab screen the
    // selected tab, to find the screen actually on show.
    while (!shown->appearanceChildren().isEmpty() &&
           shown->appearanceChildren().constLast()->isViewLoaded())
        shown = shown->appearanceChildren().constLast();
    // Walks outward through the containers, but stops at the presenter even if no control was
    // found.
    for (ViewController *at = shown; at; at = at->parentViewController()) {
        if (QWidget *first = firstControl(at->view())) {
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (at == presenter)
            return;
    }
}

} // namespace kit
