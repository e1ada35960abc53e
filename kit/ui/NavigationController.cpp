/*
 * Keeps a stack of view controllers and shows only the top one's view, inside a content widget
 * under a navigation bar. Every stack change goes through replaceStack, which works out the
 * removed controllers, swaps the top views and drives appearance transitions. When animated, it
 * also runs a horizontal slide whose finish step hides the old view and releases the removed
 * controllers. Until the view loads, the bar waits in a hidden holder and stack changes only edit
 * the list; loadView then moves the bar in and places the current top.
 */
#include "NavigationController.h"

#include "NavigationBar.h"
#include "NavigationItem.h"
#include "Tween.h"

#include <QPointer>
#include <QWidget>

namespace kit {

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent), barHolder(std::make_unique<QWidget>()) {
    bar = new NavigationBar(barHolder.get());
    bar->show(); // only marks it shown: its holder never appears
    if (root) {
        addChildViewController(root);
        stack.append(root);
    }
}

NavigationController::~NavigationController() {
    // A slide still running holds a finish callback that captures this controller, so it is
    // abandoned here rather than left to run.
    if (slide)
        slide->abandon();
}

void NavigationController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    content = new QWidget(root);
    content->setObjectName(QStringLiteral("navigationContent"));
    // Read before setParent, because reparenting hides a widget; the next lines restore the bar's
    // earlier shown or hidden state.
    const bool hidden = bar->isHidden();
    bar->setParent(root);
    bar->setVisible(!hidden);
    // Must come after setParent: deleting the holder earlier would delete the bar with it, as its
    // child.
    barHolder.reset();
    // A bar that hides, shows or changes its layout moves the content's top edge, so both signals
    // rerun the layout.
    connect(bar, &NavigationBar::visibilityChanged, this, [this] { layoutContent(); });
    connect(bar, &NavigationBar::layoutChanged, this, [this] { layoutContent(); });
    setView(root);
    // Only the top controller's view is placed in the content; lower entries get their views
    // placed when they become the top again.
    if (ViewController *top = topViewController()) {
        top->view()->setParent(content);
        top->view()->show();
    }
    updateBar();
    layoutContent();
}

void NavigationController::viewDidLayoutSubviews() {
    layoutContent();
}

QList<ViewController *> NavigationController::appearanceChildren() const {
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

QRect NavigationController::contentRect() const {
    const QRect all = content ? content->parentWidget()->rect() : QRect();
    // A hidden or translucent bar lets the content run under it to the top edge; otherwise the top
    // edge moves down by the bar height and the content loses that much height.
    if (bar->isHidden() || bar->isTranslucent())
        return all;
    return all.adjusted(0, NavigationBar::height, 0, 0);
}

void NavigationController::layoutContent() {
    if (!isViewLoaded() || !content)
        return;
    QWidget *root = content->parentWidget();
    bar->setGeometry(0, 0, root->width(), NavigationBar::height);
    bar->raise();
    content->setGeometry(contentRect());
    // While a slide runs, the tween positions the top view, and resetting its geometry here would
    // snap it back mid-animation; the slide's finish step sizes it instead.
    if (slide && slide->isRunning())
        return;
    if (ViewController *top = topViewController())
        top->view()->setGeometry(content->rect());
}

void NavigationController::updateBar() {
    ViewController *top = topViewController();
    std::function<void()> back;
    // Only a stack with something under the top gets a back action; the root has none.
    if (stack.size() > 1)
        back = [self = QPointer<NavigationController>(this)] {
            if (self)
                self->popViewController(true);
        };
    bar->setContent(top ? top->navigationItem() : nullptr, std::move(back));
}

ViewController *NavigationController::topViewController() const {
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::visibleViewController() const {
    if (ViewController *shown = presentedViewController())
        return shown;
    return topViewController();
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers,
                                              bool animated) {
    Direction direction = Direction::Forward;
    if (!controllers.isEmpty() && !stack.isEmpty()) {
        // Returning to a controller already lower in the stack slides backward. From [A, B, C] to
        // [A, B], B sits at index 1, below the top at 2, so the direction is Backward; a new
        // controller (index -1) or the current top goes Forward.
        const qsizetype wasAt = stack.indexOf(controllers.last());
        if (wasAt >= 0 && wasAt < stack.size() - 1)
            direction = Direction::Backward;
    }
    replaceStack(controllers, direction, animated);
}

void NavigationController::pushViewController(ViewController *controller, bool animated) {
    if (!controller || stack.contains(controller))
        return;
    replaceStack(stack + QList<ViewController *>{controller}, Direction::Forward, animated);
}

ViewController *NavigationController::popViewController(bool animated) {
    // The root is never popped: with one entry or none, nothing changes and null is returned.
    if (stack.size() <= 1)
        return nullptr;
    ViewController *popped = stack.last();
    replaceStack(stack.mid(0, stack.size() - 1), Direction::Backward, animated);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated) {
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller,
                                                                  bool animated) {
    const qsizetype at = stack.indexOf(controller);
    // From [A, B, C, D], popping to B gives at = 1, returns [C, D] and leaves [A, B]; an absent
    // controller or the current top pops nothing.
    if (at < 0 || at == stack.size() - 1)
        return {};
    QList<ViewController *> popped = stack.mid(at + 1);
    replaceStack(stack.mid(0, at + 1), Direction::Backward, animated);
    return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    Q_UNUSED(animated)
    bar->setHidden(hidden);
}

bool NavigationController::isNavigationBarHidden() const {
    return bar->isHidden();
}

void NavigationController::release(const QList<ViewController *> &removed) {
    for (ViewController *gone : removed) {
        if (stack.contains(gone) || gone->parentViewController() != this)
            continue; // back in the stack, or adopted elsewhere meanwhile
        gone->removeFromParentViewController();
        // Deferred deletion, because the removal may have been started by code of the removed
        // controller that is still running.
        gone->deleteLater();
    }
}

void NavigationController::replaceStack(const QList<ViewController *> &controllers,
                                        Direction direction, bool animated) {
    if (slide)
        slide->finish(); // one slide at a time: the previous one jumps to its end

    QPointer<ViewController> oldTop = topViewController();
    QList<ViewController *> removed;
    for (ViewController *c : std::as_const(stack))
        if (!controllers.contains(c))
            removed.append(c);
    // Guarded, because the finish step may run after a slide, by which time some removed
    // controllers may already be deleted.
    QList<QPointer<ViewController>> guardedRemoved(removed.begin(), removed.end());
    for (ViewController *c : controllers)
        addChildViewController(c);
    stack = controllers;
    QPointer<ViewController> newTop = topViewController();
    emit viewControllersChanged();

    // Without a loaded view there are no widgets to move, so removed controllers are released at
    // once.
    if (!isViewLoaded()) {
        release(removed);
        return;
    }
    updateBar();
    // The top is unchanged, e.g. only a controller under it was dropped: there is no transition,
    // only release and layout, while the bar has been refreshed for its back action.
    if (oldTop == newTop) {
        release(removed);
        layoutContent();
        return;
    }

    // Appearance callbacks are sent only while this controller is itself appearing; off-screen
    // swaps only move widgets.
    const bool onScreen = isAppearing();
    const QRect area = content->rect();
    if (newTop) {
        QWidget *incoming = newTop->view();
        incoming->setParent(content);
        incoming->setGeometry(area);
        incoming->show();
        // Raised so a forward slide brings the incoming view over the outgoing one; for Backward
        // the outgoing view is raised further down instead.
        incoming->raise();
    }
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }

    // Runs once, either at once or when the slide ends. The old view is hidden and given the full
    // area again because the slide left it moved aside. The new view is resized because the
    // content may have changed size meanwhile.
    auto finish = [this, oldTop, newTop, onScreen, guardedRemoved, area](bool) {
        if (oldTop && oldTop != newTop && oldTop->isViewLoaded()) {
            oldTop->view()->hide();
            oldTop->view()->setGeometry(area);
        }
        if (newTop && newTop->isViewLoaded())
            newTop->view()->setGeometry(content->rect());
        if (onScreen) {
            if (oldTop)
                oldTop->endAppearanceTransition();
            if (newTop)
                newTop->endAppearanceTransition();
        }
        QList<ViewController *> gone;
        for (const auto &c : guardedRemoved)
            if (c)
                gone.append(c);
        release(gone);
    };

    // A slide needs both views, visible content and a nonzero width; otherwise everything jumps
    // straight to the end state.
    const bool slides = animated && oldTop && newTop && content->isVisible() &&
                        direction != Direction::None && area.width() > 0;
    if (!slides) {
        finish(true);
        return;
    }
    QWidget *in = newTop->view();
    QWidget *out = oldTop->view();
    const int w = area.width();
    if (direction == Direction::Backward)
        out->raise();
    slide = Tween::start(
        Duration(0), slideDuration, AnimationCurve::EaseInOut,
        [in = QPointer<QWidget>(in), out = QPointer<QWidget>(out), w, direction](double p) {
            const bool forward = direction == Direction::Forward;
            // Forward moves the incoming view from x = w to 0 and the outgoing one from 0 to -w/3;
            // Backward mirrors this. With w = 390 and p = 0.5, Forward gives inX 195 and outX -65,
            // and Backward gives inX -65 and outX 195.
            const int inX = forward ? qRound(w * (1.0 - p)) : qRound(-w / 3.0 * (1.0 - p));
            const int outX = forward ? qRound(-w / 3.0 * p) : qRound(w * p);
            if (in)
                in->move(inX, 0);
            if (out)
                out->move(outX, 0);
        },
        std::move(finish));
}

} // namespace kit
