#pragma once

#include "Appearance.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace kit {

class NavigationController;
class NavigationItem;
class PresentationController;
class TabBarController;
class ViewControllerTransitioningDelegate;
struct StoryboardSegue;

enum class ModalPresentationStyle {
    FullScreen,         // covers the window; the screens beneath disappear
    OverFullScreen,     // covers the window; the screens beneath stay loaded and drawn
    OverCurrentContext, // covers the presenting screen, which stays loaded and drawn beneath
    Custom              // frame and backdrop come from the transitioning delegate
};

enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// The appearance a screen is shown in.
struct TraitCollection {
    InterfaceStyle userInterfaceStyle = InterfaceStyle::Unspecified;
    friend bool operator==(const TraitCollection &, const TraitCollection &) = default;
};

// What a tab bar shows for a screen.
struct TabBarItem {
    QString title;
    QIcon image;
    QIcon selectedImage;
};

// A screen: owns one root widget, created on first use, and receives the lifecycle calls of the
// containers and presentations it takes part in. Containers own their children and a presenting
// screen owns the screen it presents (as QObject children); a screen that leaves its container
// or is dismissed is deleted once it has disappeared.
class ViewController : public QObject {
    Q_OBJECT

public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;
    Q_DISABLE_COPY_MOVE(ViewController)

    // The root widget; the first call runs loadView() and then viewDidLoad().
    QWidget *view();
    [[nodiscard]] bool isViewLoaded() const { return !rootView.isNull(); }
    void loadViewIfNeeded() { view(); }

    [[nodiscard]] QString title() const { return titleText; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    [[nodiscard]] const TabBarItem &tabBarItem() const { return tabItem; }
    void setTabBarItem(const TabBarItem &item);
    // What assistive technology calls the screen when it comes on screen: the name given here,
    // else the bar's title, the screen's title or its tab's title. A container answers for the
    // screen it shows.
    void setAccessibilityTitle(const QString &title) { spokenTitle = title; }
    [[nodiscard]] virtual QString accessibilityTitle() const;
    [[nodiscard]] bool hidesBottomBarWhenPushed() const { return hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar = hides; }

    // Containment.
    [[nodiscard]] ViewController *parentViewController() const { return parentController; }
    [[nodiscard]] QList<ViewController *> childViewControllers() const { return children; }
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    [[nodiscard]] NavigationController *navigationController() const;
    [[nodiscard]] TabBarController *tabBarController() const;

    // Presentation.
    [[nodiscard]] ViewController *presentingViewController() const;
    [[nodiscard]] ViewController *presentedViewController() const;
    void present(ViewController *controller, bool animated, std::function<void()> completion = {});
    void dismiss(bool animated, std::function<void()> completion = {});
    [[nodiscard]] bool isBeingPresented() const { return beingPresented; }
    [[nodiscard]] bool isBeingDismissed() const { return beingDismissed; }
    [[nodiscard]] ModalPresentationStyle modalPresentationStyle() const { return presentation; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentation = style; }
    [[nodiscard]] ModalTransitionStyle modalTransitionStyle() const { return transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle = style; }
    // Held weakly; consulted for the Custom presentation style.
    void setTransitioningDelegate(ViewControllerTransitioningDelegate *delegate);
    [[nodiscard]] ViewControllerTransitioningDelegate *transitioningDelegate() const;
    // The controller of the presentation that shows this screen, while it is presented.
    [[nodiscard]] PresentationController *presentationController() const;

    [[nodiscard]] TraitCollection traitCollection() const;

    // Storyboard identity and segues.
    [[nodiscard]] QString storyboardName() const { return storyboard; }
    [[nodiscard]] QString storyboardIdentifier() const { return identifier; }
    void setStoryboardIdentity(const QString &storyboardName, const QString &identifier);
    // Creates the destination registered for this screen's segue and pushes or presents it.
    // Returns false (and does nothing) when no such segue is registered.
    bool performSegue(const QString &segueIdentifier);

    // Called by containers and presentations around a screen's appearance; repeated calls for
    // the same transition are ignored, and visible children are told as well.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    [[nodiscard]] bool isAppeared() const { return state == AppearState::Appeared; }
    [[nodiscard]] bool isAppearing() const {
        return state == AppearState::Appearing || state == AppearState::Appeared;
    }

signals:
    void tabBarItemChanged();

protected:
    // Creates the root widget; the default is an empty widget filled with the window colour.
    virtual void loadView();
    void setView(QWidget *view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // The root widget was resized or asked for a new layout.
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const TraitCollection &previous) { Q_UNUSED(previous) }
    // Sets every text the screen shows or speaks, in the interface language. A screen calls it
    // where it first sets them; it runs again whenever the language changes while the view is
    // loaded.
    virtual void retranslate() {}
    // The segue's destination exists; set it up before it is shown.
    virtual void prepareForSegue(StoryboardSegue &segue) { Q_UNUSED(segue) }
    // The children that are on screen now and share this screen's appearance calls.
    [[nodiscard]] virtual QList<ViewController *> appearanceChildren() const { return {}; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Presentation;
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    [[nodiscard]] ViewController *rootAncestor();
    [[nodiscard]] const ViewController *rootAncestor() const;

    QPointer<QWidget> rootView;
    QString titleText;
    QString spokenTitle;
    NavigationItem *item = nullptr;
    TabBarItem tabItem;
    bool hidesBottomBar = false;
    ViewController *parentController = nullptr;
    QList<ViewController *> children;

    QPointer<ViewController> presenting;
    QPointer<ViewController> presented;
    PresentationController *presentationCtl = nullptr;
    bool beingPresented = false;
    bool beingDismissed = false;
    ModalPresentationStyle presentation = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle = ModalTransitionStyle::CoverVertical;
    ViewControllerTransitioningDelegate *transitioning = nullptr;
    QPointer<QObject> transitioningObject;
    bool transitioningIsObject = false;

    QString storyboard;
    QString identifier;

    AppearState state = AppearState::Disappeared;
    bool transitionAnimated = false;
    InterfaceStyle lastStyle = InterfaceStyle::Unspecified;
};

} // namespace kit
