/*
 * Implements the screen base class: lazy creation of the root widget, parent and child links,
 * presentation lookups, segues and the appearance state machine. Containment is kept in two places
 * at once, the parentController and children lists and QObject parenting, and each method that
 * changes one updates the other. Presentation state (presenting, presented, presentationCtl) is
 * written by Presentation and read here by walking up to the root ancestor. The root widget's
 * events reach the screen through an event filter that turns them into layout, language and style
 * callbacks. An accessibility factory names plain screen views after their screen's title.
 */
#include "ViewController.h"

#include "Storyboard.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/navigation/TabBarController.h"
#include "kit/ui/presentation/Presentation.h"
#include "kit/ui/presentation/PresentationController.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

// Dynamic property set on each root view so the accessibility factory can find the screen that
// owns a widget.
const char *const screenProperty = "kitScreenController";

// A screen's own view reads as a panel named by the screen's title. A screen reader names the
// panels it enters when the focus moves into another one ("Sign in panel, Company e-mail"), so a
// new screen is told with its first control. Containers (a stack, tabs) are not named themselves:
// they would repeat the title of the screen they show.
class ScreenAccessible final : public QAccessibleWidget {
public:
    ScreenAccessible(QWidget *view, ViewController *controller)
        : QAccessibleWidget(view, QAccessible::Pane), controller(controller) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && controller) {
            // The qualified call skips any override and always uses the base rule: spoken title,
            // bar title, title, then tab title.
            const QString title = controller->ViewController::accessibilityTitle();
            if (!title.isEmpty())
                return title;
        }
        return QAccessibleWidget::text(t);
    }

private:
    // Weak, so a screen deleted before its view falls back to Qt's own name.
    QPointer<ViewController> controller;
};

QAccessibleInterface *screenAccessible(const QString &, QObject *object) {
    // Plain container views only: a view of its own kind (a scroll area, a label) keeps what Qt
    // says of it.
    if (!object || object->metaObject() != &QWidget::staticMetaObject)
        return nullptr;
    auto *controller =
        qobject_cast<ViewController *>(object->property(screenProperty).value<QObject *>());
    // Stack and tab containers are skipped so the screen they show is not announced twice.
    if (!controller || qobject_cast<NavigationController *>(controller) ||
        qobject_cast<TabBarController *>(controller))
        return nullptr;
    return new ScreenAccessible(static_cast<QWidget *>(object), controller);
}

} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) {
    // The static's initialiser runs once per process, so the factory is installed by the first
    // screen only.
    static const bool installed = [] {
        QAccessible::installFactory(screenAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// Unlinks this screen from its parent and its children so neither side is left holding a dangling
// pointer, then deletes the root view, which is not a QObject child of the screen.
ViewController::~ViewController() {
    if (parentController)
        parentController->children.removeAll(this);
    for (ViewController *child : std::as_const(children))
        child->parentController = nullptr;
    delete rootView.data();
}

QWidget *ViewController::view() {
    if (!rootView) {
        loadView();
        // An overridden loadView that never calls setView still gets an empty widget, so view()
        // never returns null.
        if (!rootView)
            setView(new QWidget);
        // Records the starting style so the event filter reports only real changes later.
        lastStyle = effectiveInterfaceStyle(rootView);
        viewDidLoad();
    }
    return rootView;
}

void ViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    setView(root);
}

void ViewController::setView(QWidget *newView) {
    if (rootView == newView)
        return;
    if (rootView)
        rootView->removeEventFilter(this);
    rootView = newView;
    if (rootView) {
        rootView->installEventFilter(this);
        // Ties the widget to this screen for screenAccessible; the filter feeds the lifecycle
        // callbacks.
        rootView->setProperty(screenProperty, QVariant::fromValue<QObject *>(this));
    }
}

bool ViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == rootView) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            viewDidLayoutSubviews();
            break;
        case QEvent::LanguageChange:
            retranslate();
            break;
        case QEvent::PaletteChange:
        // Reparenting can move the view under a window with another style override, so it is
        // checked like a palette change.
        case QEvent::ParentChange: {
            const InterfaceStyle now = effectiveInterfaceStyle(rootView);
            if (now != lastStyle) {
                const TraitCollection previous{lastStyle};
                lastStyle = now;
                traitCollectionDidChange(previous);
            }
            break;
        }
        default:
            break;
        }
    }
    // Events always pass through; the screen only observes them.
    return QObject::eventFilter(watched, event);
}

void ViewController::setTitle(const QString &title) {
    titleText = title;
    navigationItem()->setTitle(title);
}

QString ViewController::accessibilityTitle() const {
    if (!spokenTitle.isEmpty())
        return spokenTitle;
    if (item && !item->title().isEmpty())
        return item->title();
    // With no spoken or bar title, the screen's own title wins and the tab title is the last
    // resort.
    return titleText.isEmpty() ? tabItem.title : titleText;
}

NavigationItem *ViewController::navigationItem() {
    if (!item)
        item = new NavigationItem(this);
    return item;
}

void ViewController::setTabBarItem(const TabBarItem &newItem) {
    tabItem = newItem;
    emit tabBarItemChanged();
}

void ViewController::addChildViewController(ViewController *child) {
    // Adding an existing child again does nothing; a child of another screen is first detached
    // from it.
    if (!child || child->parentController == this)
        return;
    child->removeFromParentViewController();
    child->parentController = this;
    child->setParent(this);
    children.append(child);
}

void ViewController::removeFromParentViewController() {
    if (!parentController)
        return;
    parentController->children.removeAll(this);
    parentController = nullptr;
    setParent(nullptr);
}

NavigationController *ViewController::navigationController() const {
    for (ViewController *p = parentController; p; p = p->parentController)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const {
    for (ViewController *p = parentController; p; p = p->parentController)
        if (auto *tabs = qobject_cast<TabBarController *>(p))
            return tabs;
    return nullptr;
}

ViewController *ViewController::rootAncestor() {
    ViewController *top = this;
    while (top->parentController)
        top = top->parentController;
    return top;
}

const ViewController *ViewController::rootAncestor() const {
    const ViewController *top = this;
    while (top->parentController)
        top = top->parentController;
    return top;
}

ViewController *ViewController::presentingViewController() const {
    // Starts at this screen, so a child inside a presented screen finds the presenter through its
    // ancestors.
    for (const ViewController *p = this; p; p = p->parentController)
        if (p->presenting)
            return p->presenting;
    return nullptr;
}

ViewController *ViewController::presentedViewController() const {
    // Presentation state is kept on the topmost ancestor, so every screen in the tree reports the
    // same presented screen.
    return rootAncestor()->presented;
}

void ViewController::present(ViewController *controller, bool animated,
                             std::function<void()> completion) {
    if (!controller || controller == this)
        return;
    Presentation::present(this, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // As on the phone: a screen that presents something dismisses that; a presented screen (or
    // a screen inside one) asks its presenter to dismiss it.
    ViewController *top = rootAncestor();
    if (top->presented) {
        Presentation::dismissPresented(top, animated, std::move(completion));
        return;
    }
    if (top->presenting)
        Presentation::dismissPresented(top->presenting, animated, std::move(completion));
}

void ViewController::setTransitioningDelegate(ViewControllerTransitioningDelegate *delegate) {
    transitioning = delegate;
    // A delegate that is also a QObject is tracked by QPointer; the flag tells a destroyed QObject
    // apart from a plain delegate that is held raw.
    transitioningObject = dynamic_cast<QObject *>(delegate);
    transitioningIsObject = transitioningObject != nullptr;
}

ViewControllerTransitioningDelegate *ViewController::transitioningDelegate() const {
    // A delegate that is a QObject is held weakly: once destroyed it is simply gone.
    if (transitioningIsObject && !transitioningObject)
        return nullptr;
    return transitioning;
}

PresentationController *ViewController::presentationController() const {
    for (const ViewController *p = this; p; p = p->parentController)
        if (p->presentationCtl)
            return p->presentationCtl;
    return nullptr;
}

TraitCollection ViewController::traitCollection() const {
    return TraitCollection{effectiveInterfaceStyle(rootView)};
}

void ViewController::setStoryboardIdentity(const QString &storyboardName,
                                           const QString &screenIdentifier) {
    storyboard = storyboardName;
    identifier = screenIdentifier;
}

bool ViewController::performSegue(const QString &segueIdentifier) {
    const auto route = Storyboard::segue(storyboard, identifier, segueIdentifier);
    if (!route)
        return false;
    // A temporary Storyboard is enough because the factories live in the shared registry.
    ViewController *destination =
        Storyboard(route->destinationStoryboard).instantiateViewController(route->destination);
    if (!destination)
        return false;
    StoryboardSegue segue{segueIdentifier, this, destination, route->kind};
    prepareForSegue(segue);
    // A Push segue from a screen outside any navigation stack falls back to presenting the
    // destination.
    if (route->kind == SegueKind::Push && navigationController()) {
        navigationController()->pushViewController(destination, true);
        return true;
    }
    present(destination, true);
    return true;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // Beginning the same direction twice is ignored, so children are not told twice either.
        if (state == AppearState::Appearing || state == AppearState::Appeared)
            return;
        // The view is loaded before viewWillAppear so overrides can touch their widgets.
        loadViewIfNeeded();
        state = AppearState::Appearing;
        transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (state == AppearState::Disappearing || state == AppearState::Disappeared)
            return;
        state = AppearState::Disappearing;
        transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children hear each step after their parent, which runs viewWillAppear top-down.
    for (ViewController *child : appearanceChildren())
        child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (state == AppearState::Appearing) {
        state = AppearState::Appeared;
        viewDidAppear(transitionAnimated);
    } else if (state == AppearState::Disappearing) {
        state = AppearState::Disappeared;
        viewDidDisappear(transitionAnimated);
    } else {
        // Ending with no transition in progress does nothing and is not passed to the children.
        return;
    }
    for (ViewController *child : appearanceChildren())
        child->endAppearanceTransition();
}

} // namespace kit
