#pragma once

#include "kit/ui/app/ViewController.h"

#include "kit/core/Clock.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QShortcut;

namespace kit {

class NavigationBar;
class Tween;

// A stack of screens with a navigation bar: push, pop, pop to root. The list changes at once;
// the slide is drawn on the clock and the screens' appearance calls end when it finishes.
class NavigationController : public ViewController {
    Q_OBJECT

public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;
    Q_DISABLE_COPY_MOVE(NavigationController)

    static constexpr Duration slideDuration{350};

    [[nodiscard]] QList<ViewController *> viewControllers() const { return stack; }
    // Screens left out of the new list are released once they are off screen.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    [[nodiscard]] ViewController *topViewController() const;
    // The top screen, or what it presents.
    [[nodiscard]] ViewController *visibleViewController() const;

    // The top screen's.
    [[nodiscard]] QString accessibilityTitle() const override;

    NavigationBar *navigationBar() const { return bar; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    [[nodiscard]] bool isNavigationBarHidden() const;

signals:
    void viewControllersChanged();

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    [[nodiscard]] QList<ViewController *> appearanceChildren() const override;

private:
    enum class Direction { Forward, Backward, None };
    void replaceStack(const QList<ViewController *> &controllers, Direction direction,
                      bool animated);
    void layoutContent();
    void updateBar();
    [[nodiscard]] QRect contentRect() const;
    void release(const QList<ViewController *> &removed);
    void goBack();
    void updateBackKeys();
    void placeFocus(ViewController *shown, bool returning);

    // Esc and Alt+Left: back, wherever the focus is in the stack.
    QList<QShortcut *> backKeys;
    // What had the focus in a screen when another was pushed over it, given back on return.
    QHash<const ViewController *, QPointer<QWidget>> focusOnReturn;

    QList<ViewController *> stack;
    NavigationBar *bar = nullptr;
    std::unique_ptr<QWidget> barHolder; // keeps the bar until the view exists
    QWidget *content = nullptr;
    std::shared_ptr<Tween> slide;
};

} // namespace kit
