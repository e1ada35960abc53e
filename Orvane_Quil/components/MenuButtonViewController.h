#pragma once

#include "kit/ui/app/ViewController.h"

#include <functional>

namespace kit {
class BarButtonItem;
}

// The base of the main screens (the tabs and the screens pushed over them): a menu button at the
// right of the navigation bar. What the menu offers lives in its own room; the shell, which
// builds everything, says once how the menu opens (setMenuPresenter), so a screen of any room
// carries the button without depending on the room that holds the menu.
class MenuButtonViewController : public kit::ViewController {
    Q_OBJECT

public:
    // Opens the menu over the screen whose button was pressed.
    using MenuPresenter = std::function<void(MenuButtonViewController &screen)>;
    static void setMenuPresenter(MenuPresenter presenter);

    explicit MenuButtonViewController(QObject *parent = nullptr);
    ~MenuButtonViewController() override;
    Q_DISABLE_COPY_MOVE(MenuButtonViewController)

    // What the menu button does; nothing while no menu is installed.
    virtual void showActionSheet();
    // Dismisses what this screen presents and runs `completion` when it has gone; with nothing
    // presented, nothing happens and `completion` does not run.
    virtual void dismissPresentedController(std::function<void()> completion);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void retranslate() override;

private:
    [[nodiscard]] kit::BarButtonItem *makeMenuItem();
};
