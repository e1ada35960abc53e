/*
 * Keeps a stack of screens as child controllers and shows the top one's view inside a content
 * widget below a NavigationBar. Every push, pop and setViewControllers call goes through
 * replaceStack, which changes the list and the bar at once, then runs a finish step either
 * directly or at the end of a Tween that slides the two views. The finish step ends the appearance
 * transitions, hides the old view, places the focus and releases the screens that left the stack.
 * Before loadView the bar lives in a hidden holder widget, and stack changes only update the list.
 * Esc and Alt+Left shortcuts on the root view call goBack, and updateBackKeys switches them on or
 * off.
 */
#include "NavigationController.h"

#include "BarButtonItem.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/motion/Tween.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace kit {

namespace {

// Built once on first use and shared by every controller.
const QList<QKeySequence> &backKeySequences() {
    static const QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape),
                                          QKeySequence(Qt::ALT | Qt::Key_Left)};
    return keys;
}

// A widget counts only if it lies inside root, would be visible whenever root is, is enabled and
// accepts Tab focus; used for screens and for the bar alike.
bool takesTabFocus(const QWidget *root, const QWidget *w) {
    return root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
}

// The first control of `root` in the focus chain; false when it has none.
bool focusFirstControl(QWidget *root) {
    // Starts after root and stops when the chain wraps back to root or ends in null.
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (takesTabFocus(root, w)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent), barHolder(std::make_unique<QWidget>()) {
    // The bar exists before the view so screens can set it up or hide it early; its hidden flag is
    // carried into the view in loadView.
    bar = new NavigationBar(barHolder.get());
    bar->show(); // only marks it shown: its holder never appears
    // A null root leaves the stack empty, so topViewController returns null and the bar is given
    // no item.
    if (root) {
        addChildViewController(root);
        stack.append(root);
    }
}

NavigationController::~NavigationController() {
    if (slide)
        slide->abandon();
}

void NavigationController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    content = new QWidget(root);
    content->setObjectName(QStringLiteral("navigationContent"));
    // Read before reparenting: setParent hides a widget, so the screens' setting is put back with
    // setVisible right after.
    const bool hidden = bar->isHidden();
    bar->setParent(root);
    bar->setVisible(!hidden);
    // Deleted only after the bar has a new parent; resetting earlier would delete the bar with its
    // holder.
    barHolder.reset();
    connect(bar, &NavigationBar::visibilityChanged, this, [this] { layoutContent(); });
    connect(bar, &NavigationBar::layoutChanged, this, [this] { layoutContent(); });
    setView(root);
    // Each shortcut fires wherever the focus is inside the root view, and starts off until
    // updateBackKeys decides.
    for (const QKeySequence &keys : backKeySequences()) {
        auto *key = new QShortcut(keys, root);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        key->setEnabled(false);
        connect(key, &QShortcut::activated, this, [this] { goBack(); });
        backKeys.append(key);
    }
    // Screens pushed before the view existed only changed the list, so the top view is placed
    // here.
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
    // The content widget's parent is the root view; before loadView the rect is empty.
    const QRect all = content ? content->parentWidget()->rect() : QRect();
    if (bar->isHidden() || bar->isTranslucent())
        return all;
    // A hidden or translucent bar lets the content fill the root; otherwise it starts below the
    // bar, e.g. a 390×844 root gives content at y 44, 800 high.
    return all.adjusted(0, NavigationBar::height, 0, 0);
}

void NavigationController::layoutContent() {
    if (!isViewLoaded() || !content)
        return;
    QWidget *root = content->parentWidget();
    bar->setGeometry(0, 0, root->width(), NavigationBar::height);
    // Keeps the bar above the content and the screen views inside it.
    bar->raise();
    content->setGeometry(contentRect());
    // While a slide runs the tween moves the views; the finish step sets the top view's geometry
    // afterwards.
    if (slide && slide->isRunning())
        return;
    if (ViewController *top = topViewController())
        top->view()->setGeometry(content->rect());
}

void NavigationController::updateBar() {
    ViewController *top = topViewController();
    std::function<void()> back;
    // A back action only when a screen lies below; the QPointer keeps a destroyed controller from
    // being called.
    if (stack.size() > 1)
        back = [self = QPointer<NavigationController>(this)] {
            if (self)
                self->popViewController(true);
        };
    bar->setContent(top ? top->navigationItem() : nullptr, std::move(back));
    // UniqueConnection keeps repeated updates for the same top from connecting twice; changes to
    // its item's left button or back flag re-evaluate the keys.
    if (top)
        connect(top->navigationItem(), &NavigationItem::changed, this,
                &NavigationController::updateBackKeys, Qt::UniqueConnection);
    updateBackKeys();
}

// Esc and Alt+Left take the way back the bar shows on a pushed screen: the screen's own left item
// (its back button) or the automatic one.
void NavigationController::goBack() {
    ViewController *top = topViewController();
    // Nothing on the root screen, on an empty stack, or while a screen is presented over the
    // stack.
    if (stack.size() <= 1 || !top || presentedViewController())
        return;
    if (BarButtonItem *own = top->navigationItem()->leftBarButtonItem())
        own->trigger();
    else if (!top->navigationItem()->hidesBackButton())
        popViewController(true);
}

// The keys are on while a pushed screen shows a way back. A screen that binds one of these keys
// itself keeps it: two bindings of one key would cancel each other out.
void NavigationController::updateBackKeys() {
    ViewController *top = topViewController();
    // The same test goBack uses, so the keys are only on when goBack would act.
    const bool canGoBack =
        stack.size() > 1 && top &&
        (top->navigationItem()->leftBarButtonItem() || !top->navigationItem()->hidesBackButton());
    // A shortcut belongs to the top screen when its parent widget is the top view or the bar, or
    // lies inside either; an unloaded top view owns none.
    const auto ownedByTop = [this, top](const QShortcut *other) {
        const auto *owner = qobject_cast<const QWidget *>(other->parent());
        if (!owner || !top->isViewLoaded())
            return false;
        return owner == top->view() || top->view()->isAncestorOf(owner) || owner == bar ||
               bar->isAncestorOf(owner);
    };
    // The search also finds the back keys themselves, hence the other != key test below.
    const QList<QShortcut *> others =
        isViewLoaded() ? view()->findChildren<QShortcut *>() : QList<QShortcut *>();
    for (QShortcut *key : std::as_const(backKeys)) {
        bool taken = false;
        for (const QShortcut *other : others)
            if (other != key && other->isEnabled() && other->keys().contains(key->keys().first()) &&
                ownedByTop(other))
                taken = true;
        // E.g. a pushed screen with its own enabled Esc shortcut keeps Esc, while Alt+Left still
        // goes back.
        key->setEnabled(canGoBack && !taken);
    }
}

QString NavigationController::accessibilityTitle() const {
    if (ViewController *top = topViewController())
        return top->accessibilityTitle();
    return ViewController::accessibilityTitle();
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
    // Backward when the new top already sits below the old top: [A,B,C] to [A,B] finds B at 1,
    // below 2. A new top not yet in the stack is Forward.
    Direction direction = Direction::Forward;
    if (!controllers.isEmpty() && !stack.isEmpty()) {
        const qsizetype wasAt = stack.indexOf(controllers.last());
        if (wasAt >= 0 && wasAt < stack.size() - 1)
            direction = Direction::Backward;
    }
    replaceStack(controllers, direction, animated);
}

void NavigationController::pushViewController(ViewController *controller, bool animated) {
    // Null or already stacked controllers are ignored, so push never lists a screen twice.
    if (!controller || stack.contains(controller))
        return;
    replaceStack(stack + QList<ViewController *>{controller}, Direction::Forward, animated);
}

ViewController *NavigationController::popViewController(bool animated) {
    // The root is never popped.
    if (stack.size() <= 1)
        return nullptr;
    ViewController *popped = stack.last();
    // The popped screen is scheduled for deletion once its transition finishes, unless it was put
    // back in the stack meanwhile.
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
    // Not in the stack, or already the top: nothing is popped.
    if (at < 0 || at == stack.size() - 1)
        return {};
    // E.g. [A,B,C,D] popped to B: returns [C,D] and keeps [A,B].
    QList<ViewController *> popped = stack.mid(at + 1);
    replaceStack(stack.mid(0, at + 1), Direction::Backward, animated);
    return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Changes at once; after loadView the layout follows through the bar's signals connected
    // there.
    Q_UNUSED(animated)
    bar->setHidden(hidden);
}

bool NavigationController::isNavigationBarHidden() const {
    return bar->isHidden();
}

// After the screen's own appearance calls, which may have placed the focus themselves: back on a
// screen, the focus returns to what had it when the next one was pushed (a list keeps its current
// row); otherwise it goes to the screen's first control, or the bar's way back when it has none.
void NavigationController::placeFocus(ViewController *shown, bool returning) {
    // An existing focus, e.g. set by the screen's appearance calls, is left alone.
    QWidget *window = view()->window();
    if (window->focusWidget() || !shown->isViewLoaded())
        return;
    QWidget *screen = shown->view();
    // take removes the entry, so a saved widget is used once; a deleted widget reads as null.
    const QPointer<QWidget> previous = focusOnReturn.take(shown);
    if (returning && previous && takesTabFocus(screen, previous)) {
        previous->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With no control of its own, the screen's focus falls to the bar, e.g. its back button.
    if (!focusFirstControl(screen))
        focusFirstControl(bar);
}

void NavigationController::release(const QList<ViewController *> &removed) {
    for (ViewController *gone : removed) {
        if (stack.contains(gone) || gone->parentViewController() != this)
            continue; // back in the stack, or adopted elsewhere meanwhile
        focusOnReturn.remove(gone);
        // Deferred deletion lets callers still use the pointer popViewController returned until
        // the event loop deletes it.
        gone->removeFromParentViewController();
        gone->deleteLater();
    }
}

void NavigationController::replaceStack(const QList<ViewController *> &controllers,
                                        Direction direction, bool animated) {
    if (slide)
        slide->finish(); // one slide at a time: the previous one jumps to its end

    QPointer<ViewController> oldTop = topViewController();
    QList<ViewController *> removed;
    // Screens of the old stack that are missing from the new list.
    for (ViewController *c : std::as_const(stack))
        if (!controllers.contains(c))
            removed.append(c);
    // Guarded because a removed screen may be destroyed before a slide ends.
    QList<QPointer<ViewController>> guardedRemoved(removed.begin(), removed.end());
    // Set when the new top was already in the stack, i.e. a return to it; placeFocus then restores
    // its saved focus.
    const bool wasInStack = !controllers.isEmpty() && stack.contains(controllers.last());
    for (ViewController *c : controllers)
        addChildViewController(c);
    stack = controllers;
    QPointer<ViewController> newTop = topViewController();
    emit viewControllersChanged();

    // Without a view there are no appearance calls or layout, so removed screens go at once.
    if (!isViewLoaded()) {
        release(removed);
        return;
    }
    const bool onScreen = isAppearing();
    // Pushed over the old top, or back to a screen of the stack: the keyboard's place is set by
    // the stack. A whole new stack leaves it to its screens.
    const bool covered = oldTop && oldTop != newTop && controllers.contains(oldTop);
    // Push B over A: A stays listed, so covered. Pop back to A: wasInStack. Replacing [A] with
    // [X]: neither, so the screens place focus themselves.
    const bool placesFocus = onScreen && oldTop != newTop && (covered || wasInStack);
    // The focus leaves with the screen going away, without resting on whatever follows in the
    // chain meanwhile (the bar's buttons are replaced at once); the screen left beneath gets it
    // back on return.
    if (onScreen && oldTop != newTop) {
        QWidget *focused = view()->window()->focusWidget();
        if (focused && view()->isAncestorOf(focused)) {
            // The focus is saved only when the old top stays beneath the new one.
            if (covered && oldTop->isViewLoaded() && oldTop->view()->isAncestorOf(focused))
                focusOnReturn.insert(oldTop, focused);
            focused->clearFocus();
        }
    }
    updateBar();
    // Same top, e.g. screens removed below it: no transition, only release and relayout.
    if (oldTop == newTop) {
        release(removed);
        layoutContent();
        return;
    }

    const QRect area = content->rect();
    if (newTop) {
        // The incoming view fills the content area and lies above the old one.
        QWidget *incoming = newTop->view();
        incoming->setParent(content);
        incoming->setGeometry(area);
        incoming->show();
        incoming->raise();
    }
    // Appearance transitions run only while the controller itself is on screen.
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }

    // Runs at once or at the tween's end; the captured QPointers guard against screens destroyed
    // meanwhile, and the bool argument is ignored.
    auto finish = [this, oldTop, newTop, onScreen, placesFocus, wasInStack, guardedRemoved,
                   area](bool) {
        // The new screen's name is told before anything in it takes the focus.
        if (onScreen)
            Window::screenDidChange(view());
        if (oldTop && oldTop != newTop && oldTop->isViewLoaded()) {
            oldTop->view()->hide();
            // Resetting the geometry removes the slide's offset from the hidden view.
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
        // After the appearance calls, so shortcuts the screen made during them are counted.
        updateBackKeys();
        if (placesFocus && newTop)
            placeFocus(newTop, wasInStack);
        QList<ViewController *> gone;
        // Screens destroyed during the slide are skipped.
        for (const auto &c : guardedRemoved)
            if (c)
                gone.append(c);
        release(gone);
    };

    // A slide needs animation asked for, both screens, visible content, a direction and a nonzero
    // width; otherwise finish runs at once.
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
    // Kept so the next replaceStack can finish it and the destructor can abandon it.
    slide = Tween::start(
        Duration(0), slideDuration, AnimationCurve::EaseInOut,
        [in = QPointer<QWidget>(in), out = QPointer<QWidget>(out), w, direction](double p) {
            const bool forward = direction == Direction::Forward;
            // With w 390, forward: in goes 390→0 and out 0→−130 (at p 0.5, 195 and −65); backward:
            // in goes −130→0 and out 0→390.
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
